// What every control shares (name, form, container, place, visibility, enabling, accessible
// name, view), the view's interface, and the base of controls that paint their own box.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/types.h"

namespace runtime {

class Form;

// Implemented by whatever shows a control; the model calls it after each property write.
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void propertyChanged(Property property) = 0;
};

// The part every control shares: its name, its form, its container and its place.
// Left and Top are single precision and read back exactly as written.
class Control {
public:
    Control(Form& form, std::string_view name, ControlKind kind);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Form& form() const { return form_; }

    // nullptr: the control sits on the form itself. The container is fixed once the form is
    // loaded; the place may change.
    Control* container() const { return container_; }
    void place(Control* container, float left, float top, int width, int height);

    float left() const { return left_; }
    float top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(float left) { assign(left_, left, Property::Left); }
    void setTop(float top) { assign(top_, top, Property::Top); }

    bool visible() const { return visible_; }
    void setVisible(bool visible) { assign(visible_, visible, Property::Visible); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { assign(enabled_, enabled, Property::Enabled); }

    // What a screen reader announces for a control a user acts on.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(std::string name) {
        assign(accessibleName_, std::move(name), Property::AccessibleName);
    }

    // Where its container's inside begins has moved, and the control on screen with it.
    void containerMoved() const { changed(Property::Geometry); }

    ControlView* view() const { return view_; }
    void setView(ControlView* view) { view_ = view; }

protected:
    // Every property write of every control kind: store a changed value and tell the view;
    // an equal value changes nothing and tells nobody.
    template <class T>
    bool assign(T& field, T value, Property property) {
        if (!store(field, std::move(value))) return false;
        changed(property);
        return true;
    }
    void changed(Property property) const;
    // Runs an event handler unless the program has ended.
    void raise(const Handler& handler) const;

private:
    Form& form_;
    std::string name_;
    ControlKind kind_;
    Control* container_ = nullptr;
    float left_ = 0;
    float top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string accessibleName_;
    ControlView* view_ = nullptr;
};

// A control that paints its own box: a border and colours of its own, the run time's
// defaults while a colour is unset.
class BoxedControl : public Control {
public:
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { assign(borderStyle_, style, Property::BorderStyle); }
    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color) {
        assign(backColor_, std::optional<Color>(color), Property::BackColor);
    }
    std::optional<Color> foreColor() const { return foreColor_; }
    void setForeColor(Color color) {
        assign(foreColor_, std::optional<Color>(color), Property::ForeColor);
    }

protected:
    BoxedControl(Form& form, std::string_view name, ControlKind kind, BorderStyle border)
        : Control(form, name, kind), borderStyle_(border) {}

private:
    BorderStyle borderStyle_;
    std::optional<Color> backColor_;
    std::optional<Color> foreColor_;
};

}  // namespace runtime
