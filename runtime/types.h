// The model's values: colours, pictures, fonts, the layouts' named codes, and the names of the
// properties a view is told of.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace runtime {

// Colours are 0x00BBGGRR; 0x800000nn names a system colour.
using Color = std::uint32_t;
inline constexpr Color kWindowBackground = 0x80000005;
inline constexpr Color kWindowText = 0x80000008;
inline constexpr Color kBlack = 0x00000000;

inline constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

using Handler = std::function<void()>;

// A property write: stores a changed value and says whether it changed, for the caller to
// tell its view; an equal value changes nothing.
template <class T>
bool store(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

// A picture as compiled-in XPM data: the large image is the one shown, the small one serves
// where a window system asks for a small icon. The large one also comes drawn for screens of
// two and three device pixels to the layout's pixel, at twice and three times its size.
struct Picture {
    const char* const* large = nullptr;
    const char* const* small = nullptr;
    const char* const* large2x = nullptr;
    const char* const* large3x = nullptr;
    explicit operator bool() const { return large != nullptr; }
    bool operator==(const Picture&) const = default;
};

// An empty name means the run time's default face; a size of 0 its default size.
struct Font {
    std::string name;
    int points = 0;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// The codes of the layouts keep their numbers, so a table reads as the layout is written.
enum class Alignment { Left = 0, Right = 1, Center = 2 };
// A window's border: none (and no title bar), a fixed single line, or sizable. A label or a
// picture box has none or a fixed single one.
enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2 };
enum class BackStyle { Transparent = 0, Opaque = 1 };
enum class FillStyle { Solid = 0, Transparent = 1 };
// A picture box docked to an edge of its form, the whole width.
enum class Align { None = 0, Top = 1 };
enum class ShapeKind { Rectangle = 0, Circle = 3 };
enum class CheckValue { Unchecked = 0, Checked = 1 };
// A message box with the information icon and a single OK button.
enum class MsgBoxStyle { Information = 64 };

// What a view is told has changed: one name for each property a write may change.
enum class Property {
    // Every control
    Geometry,
    Left,
    Top,
    Visible,
    Enabled,
    AccessibleName,
    AccessibleAction,
    // Captions and texts
    Caption,
    Text,
    MaxLength,
    Locked,
    Value,
    // Looks
    Alignment,
    BorderStyle,
    BackStyle,
    BackColor,
    ForeColor,
    Font,
    Picture,
    Align,
    Shape,
    FillStyle,
    FillColor,
    BorderWidth,
    BorderColor,
    Interval,
    Icon,
    Count  // not a property: how many there are, so a view built fresh can show every one
};
inline constexpr int kPropertyCount = static_cast<int>(Property::Count);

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

}  // namespace runtime
