// The dart's picture from its XPM, and whether a grab of the board shows it or not.
#include "dart.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "assets/dart32.xpm"

namespace bench {

// The XPM is an array of strings: the header, one line for each colour, then the rows, in which
// perPixel characters make one pixel's key.
Sprite readDart() {
    Sprite s;
    const char* const* xpm = dart32_xpm;
    int colours = 0;
    int perPixel = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &s.width, &s.height, &colours, &perPixel);
    std::map<std::string, long> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string key = line.substr(0, static_cast<std::size_t>(perPixel));
        const auto c = line.find(" c ", static_cast<std::size_t>(perPixel));
        const std::string value = line.substr(c + 3);
        // "#FF8000" becomes 0xFF8000; a value without '#', such as None, becomes -1.
        table[key] = value[0] == '#' ? std::strtol(value.c_str() + 1, nullptr, 16) : -1;
    }
    for (int y = 0; y < s.height; ++y) {
        const std::string row = xpm[1 + colours + y];
        for (int x = 0; x < s.width; ++x) {
            s.pixels.push_back(
                table[row.substr(static_cast<std::size_t>(x) * static_cast<std::size_t>(perPixel),
                                 static_cast<std::size_t>(perPixel))]);
        }
    }
    return s;
}

// The shot needs at least as many pixels as the dart, row by row, each 0xRRGGBB with a zero top
// byte, or no pixel would compare equal.
bool dartShows(const Sprite& dart, const std::vector<std::uint32_t>& shot) {
    for (std::size_t i = 0; i < dart.pixels.size(); ++i) {
        if (dart.pixels[i] >= 0 && static_cast<long>(shot[i]) != dart.pixels[i]) return false;
    }
    return true;
}

// Not the opposite of dartShows: a half-painted dart neither shows nor is gone.
bool dartGone(const Sprite& dart, const std::vector<std::uint32_t>& shot) {
    for (std::size_t i = 0; i < dart.pixels.size(); ++i) {
        const long p = dart.pixels[i];
        if ((p == 0xFFFFFF || p == 0xFFFF00) && static_cast<long>(shot[i]) == p) return false;
    }
    return true;
}

}  // namespace bench
