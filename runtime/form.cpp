#include "runtime/form.h"

#include "runtime/application.h"

namespace forms {

Form::Form(Application& app, std::string_view name) : app_(app), name_(name) {}

void Form::setClientGeometry(int left, int top, int width, int height) {
    clientLeft_ = left;
    clientTop_ = top;
    clientWidth_ = width;
    clientHeight_ = height;
    changed(Property::Geometry);
}

FrameMargins Form::margins() const {
    return view_ != nullptr ? view_->frameMargins() : FrameMargins{};
}

int Form::left() const {
    return clientLeft_ - margins().left;
}
int Form::top() const {
    return clientTop_ - margins().top;
}
int Form::width() const {
    return clientWidth_ + margins().left + margins().right;
}
int Form::height() const {
    return clientHeight_ + margins().top + margins().bottom;
}

void Form::setLeft(int left) {
    clientLeft_ = left + margins().left;
    changed(Property::Left);
}

void Form::setTop(int top) {
    clientTop_ = top + margins().top;
    changed(Property::Top);
}

void Form::setVisible(bool visible) {
    // Showing a form loads it first.
    if (visible && !loaded_) app_.load(*this);
    if (visible == visible_) return;
    visible_ = visible;
    changed(Property::Visible);
}

void Form::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed(Property::Enabled);
}

void Form::changed(Property property) const {
    if (view_ != nullptr) view_->formChanged(property);
}

void Form::raise(const Handler& handler) const {
    app_.run(handler);
}

}  // namespace forms
