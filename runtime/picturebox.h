// The picture box control: a bordered picture that may hold controls, and Click.
#pragma once

#include "runtime/form.h"

namespace runtime {

// A box with a border that shows a picture from the top-left corner of its inside and can
// hold controls of its own, measured from that corner too.
class PictureBox : public BoxedControl {
public:
    PictureBox(Form& form, std::string_view name)
        : BoxedControl(form, name, ControlKind::PictureBox, BorderStyle::FixedSingle) {}

    // The border is where the inside begins: the controls the box holds move with it.
    void setBorderStyle(BorderStyle style) {
        if (style == borderStyle()) return;
        BoxedControl::setBorderStyle(style);
        for (const Control* control : form().controls()) {
            if (control->container() == this) control->containerMoved();
        }
    }

    Picture picture() const { return picture_; }
    void setPicture(Picture picture) { assign(picture_, picture, Property::Picture); }
    Align align() const { return align_; }
    void setAlign(Align align) { assign(align_, align, Property::Align); }

    Handler onClick;
    void raiseClick() const { raise(onClick); }

private:
    Picture picture_;
    Align align_ = Align::None;
};

}  // namespace runtime
