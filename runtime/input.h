// The one road by which a user's input reaches the model, and counting characters.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

class Control;
class TextBox;
class CommandButton;
class PictureBox;
class Label;

// The one road by which a user's input reaches the model. Each call returns whether the
// input was taken: a control takes none while the program has ended or a message box is open,
// its form is not shown or disabled, or it or a container of it is hidden or disabled.
namespace input {

bool acceptsInput(const Control& control);

// Keystrokes at the end of the text, one character at a time; each character taken raises
// Change. A locked box refuses them all; past MaxLength the rest are refused.
bool type(TextBox& box, std::string_view text);
// The whole text as a user's edit made it (a paste, a deletion): cut to MaxLength characters.
bool edit(TextBox& box, std::string_view text);

bool click(CommandButton& button);
bool click(PictureBox& picture);
bool doubleClick(Label& label);

// Characters (UTF-8 code points) in a text, and the text cut to at most that many.
std::size_t characterCount(std::string_view text);
std::string_view firstCharacters(std::string_view text, std::size_t count);

}  // namespace input
}  // namespace runtime
