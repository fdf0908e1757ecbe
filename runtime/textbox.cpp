#include "runtime/textbox.h"

namespace forms {

void TextBox::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed(Property::Text);
    raise(onChange);
}

}  // namespace forms
