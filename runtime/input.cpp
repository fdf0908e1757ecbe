// The user's input as the model takes it: typing, edits, clicks, double clicks.
#include "runtime/input.h"

#include "runtime/application.h"
#include "runtime/commandbutton.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/picturebox.h"
#include "runtime/textbox.h"

namespace runtime::input {

namespace {

bool isContinuation(char c) {
    // UTF-8 bytes after a character's first have the top bits 10. In C3 A9, one character, C3 is
    // the lead and A9 the continuation.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += isContinuation(c) ? 0 : 1;
    return count;
}

// Cuts just before the lead byte of the first character too many, so no character is split. The
// result is a view into the caller's text, which must outlive it.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

bool acceptsInput(const Control& control) {
    const Form& form = control.form();
    if (form.app().ended() || form.app().boxOpen() || !form.loaded() || !form.visible() ||
        !form.enabled())
        return false;
    // Starts at the control itself and climbs, so one hidden or disabled container blocks
    // everything inside it.
    for (const Control* c = &control; c != nullptr; c = c->container()) {
        if (!c->visible() || !c->enabled()) return false;
    }
    return true;
}

bool type(TextBox& box, std::string_view text) {
    if (!acceptsInput(box) || box.locked()) return false;
    bool tookAll = true;
    while (!text.empty()) {
        const std::string_view character = firstCharacters(text, 1);
        text.remove_prefix(character.size());
        // Read afresh for each character, since a handler may have changed the text or the limit.
        // With a limit of 3 and "ab" in the box, typing "cd" takes the c, then refuses the d and
        // returns false: false does not mean that nothing was taken.
        const bool full = box.maxLength() > 0 &&
                          characterCount(box.text()) >= static_cast<std::size_t>(box.maxLength());
        // A Change handler may have ended the program or disabled the form.
        if (full || !acceptsInput(box)) {
            tookAll = false;
            break;
        }
        box.setText(box.text() + std::string(character));
    }
    return tookAll;
}

bool edit(TextBox& box, std::string_view text) {
    if (!acceptsInput(box) || box.locked()) return false;
    // Zero sets no limit. A cut text still returns true, so a caller that needs to know what was
    // kept must read the box's text afterwards.
    if (box.maxLength() > 0)
        text = firstCharacters(text, static_cast<std::size_t>(box.maxLength()));
    box.setText(std::string(text));
    return true;
}

bool click(CommandButton& button) {
    // The check comes before the raise, so a refused click never reaches the handler.
    if (!acceptsInput(button)) return false;
    button.raiseClick();
    return true;
}

bool click(PictureBox& picture) {
    if (!acceptsInput(picture)) return false;
    picture.raiseClick();
    return true;
}

bool doubleClick(Label& label) {
    if (!acceptsInput(label)) return false;
    label.raiseDblClick();
    return true;
}

}  // namespace runtime::input
