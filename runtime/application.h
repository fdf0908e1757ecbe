// The forms run time as the program sees it, and the services it is given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"
#include "runtime/translator.h"
#include "runtime/types.h"

namespace runtime {

class Form;

struct Services {
    MessageBox& messageBox;
    Random& random;
    Screen& screen;
    WindowSystem& windowSystem;
    // None: English, as the texts are written.
    const Translator* translator = nullptr;
};

// The forms run time as the program sees it: load, unload, end, and the services.
class Application {
public:
    explicit Application(Services services) : services_(services) {}

    // Builds the form's views with their layout values, then raises Load while it is hidden.
    void load(Form& form);
    // Hides the form and stops its timers at once; a handler that called it runs on.
    void unload(Form& form);
    // Stops the program: every window closes and no further event runs.
    void end();
    bool ended() const { return ended_; }

    // Shows a box and returns when it is answered; meanwhile no window takes input.
    void msgBox(std::string_view prompt, MsgBoxStyle style, std::string_view title);
    bool boxOpen() const { return openBoxes_ > 0; }
    // Says what just happened to a player who follows the game by ear; nothing is shown.
    void announce(std::string_view text);
    // A text the game shows, names or says, in the player's language; the English text is
    // the key. With a count, the form for n, %n replaced by n.
    std::string tr(std::string_view text) const { return translator().translate(text); }
    std::string tr(std::string_view singular, std::string_view plural, int n) const {
        return translator().translate(singular, plural, n);
    }
    Random& random() const { return services_.random; }
    const Screen& screen() const { return services_.screen; }

    // Every event handler runs through here, so that none runs once the program has ended.
    void run(const Handler& handler) const;

private:
    const Translator& translator() const {
        static const Translator english;
        return services_.translator != nullptr ? *services_.translator : english;
    }

    Services services_;
    bool ended_ = false;
    int openBoxes_ = 0;
    std::vector<Form*> loaded_;
};

}  // namespace runtime
