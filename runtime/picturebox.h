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
    void setPicture(Picture picture) { picture_ = picture; }
    // 1: docked to the top edge of the form, full width.
    int align() const { return align_; }
    void setAlign(int align) { align_ = align; }
    // 0 none, 1 a fixed border.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style) { borderStyle_ = style; }
    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color) { backColor_ = color; }
    std::optional<Color> foreColor() const { return foreColor_; }
    void setForeColor(Color color) { foreColor_ = color; }

    Handler onClick;
    void raiseClick() const { raise(onClick); }

private:
    Picture picture_;
    int align_ = 0;
    int borderStyle_ = 1;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
};

}  // namespace forms
