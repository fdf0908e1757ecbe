// A message box that records what it was asked to show instead of showing it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace testing_support {

// Records each box instead of showing it, as if OK were pressed at once. onShow runs while
// the box would be open, so a test can look at the state at that moment.
class RecordingMessageBox : public runtime::MessageBox {
public:
    struct Shown {
        std::string prompt;
        runtime::MsgBoxStyle style;
        std::string title;
    };

    void show(std::string_view prompt, runtime::MsgBoxStyle style,
              std::string_view title) override {
        shown.push_back({std::string(prompt), style, std::string(title)});
        if (onShow) onShow(shown.back());
    }

    std::vector<Shown> shown;
    std::function<void(const Shown&)> onShow;
};

}  // namespace testing_support
