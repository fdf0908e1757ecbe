#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// Colours are 0x00BBGGRR; 0x800000nn names a system colour.
using Color = std::uint32_t;
inline constexpr Color kWindowBackground = 0x80000005;
inline constexpr Color kWindowText = 0x80000008;
inline constexpr Color kBlack = 0x00000000;

inline constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

// Every position and size is in twips; the layouts are drawn for 15 twips to the pixel.
inline constexpr int kTwipsPerPixel = 15;

using Handler = std::function<void()>;

// A picture as compiled-in XPM data: the large image is the one shown, the small one serves
// where a window system asks for a small icon.
struct Picture {
    const char* const* large = nullptr;
    const char* const* small = nullptr;
    explicit operator bool() const { return large != nullptr; }
};

// An empty name means the run time's default face; a size of 0 its default size.
struct Font {
    std::string name;
    int points = 0;
    bool bold = false;
};

// What a view is told has changed; layout-only properties are read once when the view is built.
enum class Property { Caption, Text, Value, Enabled, Visible, Left, Top, Geometry };

enum class ControlKind {
    Frame,
    Label,
    TextBox,
    CheckBox,
    CommandButton,
    PictureBox,
    Image,
    Shape,
    Timer
};

}  // namespace forms
