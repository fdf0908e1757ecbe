#include "runtime/textbox.h"

namespace forms {

void TextBox::setText(std::string text) {
    if (assign(text_, std::move(text), Property::Text)) raise(onChange);
}

}  // namespace forms
