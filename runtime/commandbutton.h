// The command button control: a caption with its access key, and Click.
#pragma once

#include "runtime/control.h"

namespace runtime {

class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string_view name)
        : Control(form, name, ControlKind::CommandButton) {}

    // An '&' marks the access key: "E&xit" is pressed by Alt+X.
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        assign(caption_, std::move(caption), Property::Caption);
    }

    Handler onClick;
    void raiseClick() const { raise(onClick); }

private:
    std::string caption_;
};

}  // namespace runtime
