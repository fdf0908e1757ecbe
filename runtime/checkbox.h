// The check box control: a caption and a value.
#pragma once

#include "runtime/control.h"

namespace runtime {

// Keeps a caption and a value that change only through Control::assign, so the view hears of a
// write only when it differs from what is stored.
class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string_view name) : Control(form, name, ControlKind::CheckBox) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        assign(caption_, std::move(caption), Property::Caption);
    }

    CheckValue value() const { return value_; }
    // A user's click does not arrive here; CheckBoxWidget answers it by restoring this value,
    // ticked only for Checked.
    void setValue(CheckValue value) { assign(value_, value, Property::Value); }

private:
    std::string caption_;
    CheckValue value_ = CheckValue::Unchecked;
};

}  // namespace runtime
