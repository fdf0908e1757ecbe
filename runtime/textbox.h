// The text box control: its text, MaxLength, Locked, and Change.
#pragma once

#include "runtime/control.h"

namespace runtime {

class TextBox : public Control {
public:
    TextBox(Form& form, std::string_view name) : Control(form, name, ControlKind::TextBox) {}

    const std::string& text() const { return text_; }
    // A write that changes the text raises Change before it returns; an equal write raises
    // nothing. The program's own writes are not bound by MaxLength or Locked.
    void setText(std::string text) {
        if (assign(text_, std::move(text), Property::Text)) raise(onChange);
    }

    // The most characters a user may type; 0 for no limit.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { assign(maxLength_, length, Property::MaxLength); }
    // A locked box takes the focus but refuses typing.
    bool locked() const { return locked_; }
    void setLocked(bool locked) { assign(locked_, locked, Property::Locked); }

    Handler onChange;

private:
    std::string text_;
    int maxLength_ = 0;
    bool locked_ = false;
};

}  // namespace runtime
