#pragma once

#include "runtime/control.h"

namespace forms {

class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string_view name) : Control(form, name, ControlKind::CheckBox) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    // 0 clear, 1 checked.
    int value() const { return value_; }
    void setValue(int value) {
        if (value == value_) return;
        value_ = value;
        changed(Property::Value);
    }

private:
    std::string caption_;
    int value_ = 0;
};

}  // namespace forms
