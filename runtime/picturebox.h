#pragma once

#include <optional>

#include "runtime/control.h"

namespace forms {

// A box with a border that shows a picture from the top-left corner of its inside and can
// hold controls of its own, measured from that corner too.
class PictureBox : public Control {
public:
    PictureBox(Form& form, std::string_view name) : Control(form, name, ControlKind::PictureBox) {}

    Picture picture() const { return picture_; }
    void setPicture(Picture picture) { assign(picture_, picture, Property::Picture); }
    Align align() const { return align_; }
    void setAlign(Align align) { assign(align_, align, Property::Align); }
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { assign(borderStyle_, style, Property::BorderStyle); }
    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color) {
        assign(backColor_, std::optional<Color>(color), Property::BackColor);
    }
    std::optional<Color> foreColor() const { return foreColor_; }
    void setForeColor(Color color) {
        assign(foreColor_, std::optional<Color>(color), Property::ForeColor);
    }

    Handler onClick;
    void raiseClick() const { raise(onClick); }

private:
    Picture picture_;
    Align align_ = Align::None;
    BorderStyle borderStyle_ = BorderStyle::FixedSingle;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
};

}  // namespace forms
