// The game's name and its maker's: names, shown as they are in every language.
#pragma once

#include <string>

namespace velmora {

inline constexpr const char* kName = "VelMora";
inline constexpr const char* kMaker = "Kivra";

// The board's caption, and the title of the thank-you and about boxes: the maker's name, then
// the game's.
inline std::string title() {
    return std::string(kMaker) + " " + kName;
}

}  // namespace velmora
