// The image control: a transparent picture.
#pragma once

#include "runtime/control.h"

namespace runtime {

// A transparent picture, drawn at its own size; it takes no input.
class Image : public Control {
public:
    Image(Form& form, std::string_view name) : Control(form, name, ControlKind::Image) {}

    Picture picture() const { return picture_; }
    void setPicture(Picture picture) { assign(picture_, picture, Property::Picture); }

private:
    Picture picture_;
};

}  // namespace runtime
