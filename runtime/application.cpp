// Loading, unloading and ending, and every handler run through one guard.
#include "runtime/application.h"

#include <algorithm>

#include "runtime/form.h"

namespace runtime {

void Application::load(Form& form) {
    if (form.loaded_ || ended_) return;
    form.loaded_ = true;
    loaded_.push_back(&form);
    services_.windowSystem.attach(form);
    form.raise(form.onLoad);
}

void Application::unload(Form& form) {
    if (!form.loaded_) return;
    form.setVisible(false);
    form.loaded_ = false;
    std::erase(loaded_, &form);
    services_.windowSystem.detach(form);
}

void Application::end() {
    if (ended_) return;
    ended_ = true;
    while (!loaded_.empty()) unload(*loaded_.back());
    services_.windowSystem.quit();
}

void Application::msgBox(std::string_view prompt, MsgBoxStyle style, std::string_view title) {
    if (ended_) return;
    // Counted here, for every road of input: the window system's modality stops the mouse and
    // the keyboard, but an assistive technology's call reaches the program all the same.
    ++openBoxes_;
    services_.messageBox.show(prompt, style, title);
    --openBoxes_;
}

void Application::announce(std::string_view text) {
    if (!ended_) services_.windowSystem.announce(text);
}

void Application::run(const Handler& handler) const {
    if (!handler || ended_) return;
    handler();
}

}  // namespace runtime
