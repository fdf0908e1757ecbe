// The label control: a plain-text caption, its looks, and DblClick.
#pragma once

#include "runtime/control.h"

namespace runtime {

// Shows its caption as plain text, never as markup.
class Label : public BoxedControl {
public:
    Label(Form& form, std::string_view name)
        : BoxedControl(form, name, ControlKind::Label, BorderStyle::None) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        assign(caption_, std::move(caption), Property::Caption);
    }

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment) { assign(alignment_, alignment, Property::Alignment); }
    BackStyle backStyle() const { return backStyle_; }
    void setBackStyle(BackStyle style) { assign(backStyle_, style, Property::BackStyle); }
    const Font& font() const { return font_; }
    void setFont(Font font) { assign(font_, std::move(font), Property::Font); }

    // The name under which assistive technology offers the double click; none while empty.
    const std::string& accessibleAction() const { return accessibleAction_; }
    void setAccessibleAction(std::string name) {
        assign(accessibleAction_, std::move(name), Property::AccessibleAction);
    }

    // Raised by a user's double click (see input.h).
    Handler onDblClick;
    void raiseDblClick() const { raise(onDblClick); }

private:
    std::string caption_;
    Alignment alignment_ = Alignment::Left;
    BackStyle backStyle_ = BackStyle::Opaque;
    Font font_;
    std::string accessibleAction_;
};

}  // namespace runtime
