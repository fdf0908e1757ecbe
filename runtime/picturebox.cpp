// A picture box's border, which moves the controls it holds.
#include "runtime/picturebox.h"

#include "runtime/form.h"

namespace runtime {

void PictureBox::setBorderStyle(BorderStyle style) {
    if (style == borderStyle()) return;
    BoxedControl::setBorderStyle(style);
    for (const Control* control : form().controls()) {
        if (control->container() == this) control->containerMoved();
    }
}

}  // namespace runtime
