// Twips to whole pixels, and where each control lies in its container and its window.
#include "runtime/geometry.h"

#include <cmath>

#include "runtime/form.h"
#include "runtime/picturebox.h"

namespace runtime {

int toWholePixels(double twips) {
    // floor, not a bare cast, which would cut towards zero and round negative positions the other
    // way. 22 twips give 1 and 23 give 2; -22.5 gives -1.
    return static_cast<int>(std::floor(twips / kTwipsPerPixel + 0.5));
}

PixelRect toPixelRect(double left, double top, double width, double height) {
    const int x = toWholePixels(left);
    const int y = toWholePixels(top);
    // The size is the distance between rounded edges, not the rounded size. Left 7 and width 16
    // give edges 0 and 2, so width 2, though 16 twips alone round to 1. A neighbour starting at 23
    // then starts at pixel 2, with no gap.
    return {x, y, toWholePixels(left + width) - x, toWholePixels(top + height) - y};
}

int borderPixels(const PictureBox& box) {
    return box.borderStyle() == BorderStyle::FixedSingle ? 2 : 0;
}

PixelRect placeInContainer(const Control& control) {
    // A docked box's own left, top and width are ignored; only its height counts.
    if (control.kind() == ControlKind::PictureBox &&
        static_cast<const PictureBox&>(control).align() == Align::Top) {
        // Docked to the top edge, the whole width of the form.
        return {0, 0, toWholePixels(control.form().clientWidth()), toWholePixels(control.height())};
    }
    PixelRect rect = toPixelRect(control.left(), control.top(), control.width(), control.height());
    if (const Control* container = control.container();
        container != nullptr && container->kind() == ControlKind::PictureBox) {
        // Only a picture box shifts what it holds, and only the position moves, not the size.
        const int inset = borderPixels(static_cast<const PictureBox&>(*container));
        rect.x += inset;
        rect.y += inset;
    }
    return rect;
}

PixelRect placeInWindow(const Control& control) {
    PixelRect rect = placeInContainer(control);
    // Each container's place already includes its inset in the next one out. A control at 150
    // twips in a bordered box at 300 lies at 10 + 2 + 20 = 32 pixels.
    for (const Control* c = control.container(); c != nullptr; c = c->container()) {
        const PixelRect outer = placeInContainer(*c);
        rect.x += outer.x;
        rect.y += outer.y;
    }
    return rect;
}

PixelRect clientRect(const Form& form) {
    return toPixelRect(form.clientLeft(), form.clientTop(), form.clientWidth(),
                       form.clientHeight());
}

}  // namespace runtime
