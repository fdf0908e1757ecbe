#include "runtime/control.h"

#include "runtime/form.h"

namespace forms {

Control::Control(Form& form, std::string_view name, ControlKind kind)
    : form_(form), name_(name), kind_(kind) {
    form.add(*this);
}

void Control::place(Control* container, float left, float top, int width, int height) {
    container_ = container;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed(Property::Geometry);
}

void Control::setLeft(float left) {
    if (left == left_) return;
    left_ = left;
    changed(Property::Left);
}

void Control::setTop(float top) {
    if (top == top_) return;
    top_ = top;
    changed(Property::Top);
}

void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed(Property::Visible);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed(Property::Enabled);
}

void Control::changed(Property property) const {
    if (view_ != nullptr) view_->propertyChanged(property);
}

void Control::raise(const Handler& handler) const {
    form_.raise(handler);
}

}  // namespace forms
