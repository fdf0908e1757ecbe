// A control's registration with its form, its place, and telling its view.
#include "runtime/control.h"

#include <stdexcept>

#include "runtime/form.h"

namespace runtime {

Control::Control(Form& form, std::string_view name, ControlKind kind)
    : form_(form), name_(name), kind_(kind) {
    form.add(*this);
}

void Control::place(Control* container, float left, float top, int width, int height) {
    // A view is built inside its container's view: moving it to another one is not a place.
    if (form_.loaded() && container != container_) {
        throw std::logic_error(form_.name() + "." + name_ +
                               ": the container cannot change once the form is loaded");
    }
    if (container == container_ && left == left_ && top == top_ && width == width_ &&
        height == height_)
        return;
    container_ = container;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed(Property::Geometry);
}

void Control::changed(Property property) const {
    if (view_ != nullptr) view_->propertyChanged(property);
}

void Control::raise(const Handler& handler) const {
    form_.raise(handler);
}

}  // namespace runtime
