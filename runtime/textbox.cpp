// A text box's text: a changed one raises Change inside the write.
#include "runtime/textbox.h"

namespace runtime {

void TextBox::setText(std::string text) {
    if (assign(text_, std::move(text), Property::Text)) raise(onChange);
}

}  // namespace runtime
