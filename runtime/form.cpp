// A form's properties, its outer geometry from the frame its view reports, and its handlers.
#include "runtime/form.h"

#include <stdexcept>

#include "runtime/application.h"

namespace runtime {

Form::Form(Application& app, std::string_view name) : app_(app), name_(name) {}

void Form::setCaption(std::string caption) {
    assign(caption_, std::move(caption), Property::Caption);
}

// Each of the three setters calls this before it writes, so a refused change leaves the old value
// in place. They then store directly, without assign, so no view is told.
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
    // The value is wrapped by hand because assign deduces one type from both arguments: a plain
    // Color beside an optional field would not compile.
    assign(backColor_, std::optional<Color>(color), Property::BackColor);
}

void Form::setIcon(Picture icon) {
    assign(icon_, icon, Property::Icon);
}

void Form::setClientGeometry(int left, int top, int width, int height) {
    // The four values are compared and stored together, so a move with a resize reaches the view
    // as one Geometry change, and a repeat of the same place as none.
    if (left == clientLeft_ && top == clientTop_ && width == clientWidth_ &&
        height == clientHeight_)
        return;
    clientLeft_ = left;
    clientTop_ = top;
    clientWidth_ = width;
    clientHeight_ = height;
    changed(Property::Geometry);
}

Margins Form::margins() const {
    // With no view the margins are zero, and the outer box equals the client area.
    const Margins m = view_ != nullptr ? view_->frameMargins() : Margins{};
    return {toTwips(m.left), toTwips(m.top), toTwips(m.right), toTwips(m.bottom)};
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
    // The reverse of left(). With a frame of 4 pixels (60 twips) on the left, setLeft(300) stores
    // 360 and left() gives back 300. Only the client position is stored, so if the frame's margins
    // change later, left() changes with them.
    assign(clientLeft_, left + margins().left, Property::Left);
}

void Form::setTop(int top) {
    assign(clientTop_, top + margins().top, Property::Top);
}

void Form::setVisible(bool visible) {
    // Showing a form loads it first.
    if (visible && !loaded_) app_.load(*this);
    // Written after the load, so a load that throws leaves this write undone. Hiding a form that
    // is not loaded does not load it.
    assign(visible_, visible, Property::Visible);
}

void Form::setEnabled(bool enabled) {
    assign(enabled_, enabled, Property::Enabled);
}

void Form::changed(Property property) const {
    if (view_ != nullptr) view_->formChanged(property);
}

void Form::raise(const Handler& handler) const {
    app_.run(handler);
}

}  // namespace runtime
