// Where the layouts put things on a screen of 15 twips to the pixel, and every conversion
// between the two. The binding places its widgets by these, and the layout file the end-to-end
// test and the benchmark read is written from them: one source for where every control is.
#pragma once

#include "runtime/types.h"

namespace runtime {

class Control;
class Form;
class PictureBox;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Every position and size of the model is in twips; the layouts are drawn for 15 twips to the
// pixel. Every conversion between the two is here.
inline constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel, halves upwards.
int toWholePixels(double twips);

// Twips to logical pixels, exact: for painting vectors.
inline constexpr double toPixels(double twips) {
    return twips / kTwipsPerPixel;
}

// Whole pixels to twips.
inline constexpr int toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// How far a window manager's frame reaches beyond each edge of a window's inside, in pixels.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A box whose edges are each at the nearest pixel, so that boxes that share an edge in twips
// share it on screen.
PixelRect toPixelRect(double left, double top, double width, double height);

// The width of a picture box's border, in pixels: its controls and its picture start inside it.
int borderPixels(const PictureBox& box);

// The control's box in its container (the window's inside, a frame's outer edge or a picture
// box's inside), and in the window's inside.
PixelRect placeInContainer(const Control& control);
PixelRect placeInWindow(const Control& control);

// The window's inside on the screen, as the layout places it.
PixelRect clientRect(const Form& form);

}  // namespace runtime
