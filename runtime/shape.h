#pragma once

#include "runtime/control.h"

namespace forms {

enum class ShapeKind { Rectangle = 0, Circle = 3 };

// A circle's diameter is the smaller of width and height, centred in its box.
class Shape : public Control {
public:
    Shape(Form& form, std::string_view name) : Control(form, name, ControlKind::Shape) {}

    ShapeKind shape() const { return shape_; }
    void setShape(ShapeKind shape) { shape_ = shape; }
    // 0 solid, 1 transparent (not filled).
    int fillStyle() const { return fillStyle_; }
    void setFillStyle(int style) { fillStyle_ = style; }
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color) { fillColor_ = color; }
    // In pixels.
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int width) { borderWidth_ = width; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color) { borderColor_ = color; }

private:
    ShapeKind shape_ = ShapeKind::Rectangle;
    int fillStyle_ = 1;
    Color fillColor_ = kBlack;
    int borderWidth_ = 1;
    Color borderColor_ = kWindowText;
};

}  // namespace forms
