#include "runtime/form.h"

#include <stdexcept>

#include "runtime/application.h"

namespace forms {

Form::Form(Application& app, std::string_view name) : app_(app), name_(name) {}

void Form::setCaption(std::string caption) {
    if (store(caption_, std::move(caption))) changed(Property::Caption);
}

void Form::layoutOnly(const char* property) const {
    if (loaded_) {
        throw std::logic_error(name_ + "." + property +
                               " is part of the layout: it cannot change once the form is loaded");
    }
}

void Form::setBorderStyle(BorderStyle style) {
    layoutOnly("BorderStyle");
    borderStyle_ = style;
}

void Form::setShowInTaskbar(bool show) {
    layoutOnly("ShowInTaskbar");
    showInTaskbar_ = show;
}

void Form::setFocusOrder(std::vector<Control*> order) {
    layoutOnly("focus order");
    focusOrder_ = std::move(order);
}

void Form::setBackColor(Color color) {
    if (store(backColor_, std::optional<Color>(color))) changed(Property::BackColor);
}

void Form::setIcon(Picture icon) {
    if (store(icon_, icon)) changed(Property::Icon);
}

void Form::setClientGeometry(int left, int top, int width, int height) {
    if (left == clientLeft_ && top == clientTop_ && width == clientWidth_ &&
        height == clientHeight_)
        return;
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
    if (store(clientLeft_, left + margins().left)) changed(Property::Left);
}

void Form::setTop(int top) {
    if (store(clientTop_, top + margins().top)) changed(Property::Top);
}

void Form::setVisible(bool visible) {
    // Showing a form loads it first.
    if (visible && !loaded_) app_.load(*this);
    if (store(visible_, visible)) changed(Property::Visible);
}

void Form::setEnabled(bool enabled) {
    if (store(enabled_, enabled)) changed(Property::Enabled);
}

void Form::changed(Property property) const {
    if (view_ != nullptr) view_->formChanged(property);
}

void Form::raise(const Handler& handler) const {
    app_.run(handler);
}

}  // namespace forms
