#pragma once

#include <optional>

#include "runtime/control.h"

namespace forms {

enum class Alignment { Left = 0, Right = 1, Center = 2 };

// Shows its caption as plain text, never as markup.
class Label : public Control {
public:
    Label(Form& form, std::string_view name) : Control(form, name, ControlKind::Label) {}

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        if (caption == caption_) return;
        caption_ = std::move(caption);
        changed(Property::Caption);
    }

    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment) { alignment_ = alignment; }
    // 0 none, 1 a fixed single border.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style) { borderStyle_ = style; }
    // 0 transparent, 1 opaque.
    int backStyle() const { return backStyle_; }
    void setBackStyle(int style) { backStyle_ = style; }
    // Unset colours are the run time's defaults.
    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color) { backColor_ = color; }
    std::optional<Color> foreColor() const { return foreColor_; }
    void setForeColor(Color color) { foreColor_ = color; }
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }

    // Raised by a user's double click (see input.h).
    Handler onDblClick;
    void raiseDblClick() const { raise(onDblClick); }

private:
    std::string caption_;
    Alignment alignment_ = Alignment::Left;
    int borderStyle_ = 0;
    int backStyle_ = 1;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
    Font font_;
};

}  // namespace forms
