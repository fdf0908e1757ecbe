// The shape control: a rectangle or a circle, filled and bordered.
#pragma once

#include "runtime/control.h"

namespace runtime {

// A circle's diameter is the smaller of width and height, centred in its box.
class Shape : public Control {
public:
    Shape(Form& form, std::string_view name) : Control(form, name, ControlKind::Shape) {}

    ShapeKind shape() const { return shape_; }
    void setShape(ShapeKind shape) { assign(shape_, shape, Property::Shape); }
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle style) { assign(fillStyle_, style, Property::FillStyle); }
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color) { assign(fillColor_, color, Property::FillColor); }
    // In pixels.
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int width) { assign(borderWidth_, width, Property::BorderWidth); }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color) { assign(borderColor_, color, Property::BorderColor); }

private:
    ShapeKind shape_ = ShapeKind::Rectangle;
    FillStyle fillStyle_ = FillStyle::Transparent;
    Color fillColor_ = kBlack;
    int borderWidth_ = 1;
    Color borderColor_ = kWindowText;
};

}  // namespace runtime
