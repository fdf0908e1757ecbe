// The frame control: a captioned group.
#pragma once

#include "runtime/control.h"

namespace runtime {

// A captioned group; controls placed in it are measured from its outer edge.
class Frame : public Control {
public:
    Frame(Form& form, std::string_view name) : Control(form, name, ControlKind::Frame) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        assign(caption_, std::move(caption), Property::Caption);
    }

private:
    std::string caption_;
};

}  // namespace runtime
