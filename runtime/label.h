#pragma once

#include <optional>

#include "runtime/control.h"

namespace forms {

// Shows its caption as plain text, never as markup.
class Label : public Control {
public:
    Label(Form& form, std::string_view name) : Control(form, name, ControlKind::Label) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        assign(caption_, std::move(caption), Property::Caption);
    }

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment) { assign(alignment_, alignment, Property::Alignment); }
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { assign(borderStyle_, style, Property::BorderStyle); }
    BackStyle backStyle() const { return backStyle_; }
    void setBackStyle(BackStyle style) { assign(backStyle_, style, Property::BackStyle); }
    // Unset colours are the run time's defaults.
    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color) {
        assign(backColor_, std::optional<Color>(color), Property::BackColor);
    }
    std::optional<Color> foreColor() const { return foreColor_; }
    void setForeColor(Color color) {
        assign(foreColor_, std::optional<Color>(color), Property::ForeColor);
    }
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
    BorderStyle borderStyle_ = BorderStyle::None;
    BackStyle backStyle_ = BackStyle::Opaque;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
    Font font_;
    std::string accessibleAction_;
};

}  // namespace forms
