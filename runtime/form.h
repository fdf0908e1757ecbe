// A window and its controls, and the interface of its view.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/control.h"
#include "runtime/geometry.h"
#include "runtime/types.h"

namespace runtime {

class Application;

class FormView {
public:
    virtual ~FormView() = default;
    virtual void formChanged(Property property) = 0;
    // The window system's frame around the window's inside; none until it is known.
    virtual Margins frameMargins() const = 0;
};

// A window and its controls. The controls are members of a derived class, registered in
// declaration order, which is the layout order: an earlier control lies above a later one.
class Form {
public:
    Form(Application& app, std::string_view name);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& app() const { return app_; }
    const std::string& name() const { return name_; }
    const std::vector<Control*>& controls() const { return controls_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);

    // The inside of the window (its client area) on the screen, as the layout places it.
    int clientLeft() const { return clientLeft_; }
    int clientTop() const { return clientTop_; }
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }
    void setClientGeometry(int left, int top, int width, int height);

    // Left and Top are the outer corner; Width and Height include the border.
    int left() const;
    int top() const;
    void setLeft(int left);
    void setTop(int top);
    int width() const;
    int height() const;

    // What kind of window it is: these three are part of the layout and are refused once
    // the form is loaded.
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    bool showInTaskbar() const { return showInTaskbar_; }
    void setShowInTaskbar(bool show);
    // The controls that take the keyboard focus, in order; the first has it when the window opens.
    const std::vector<Control*>& focusOrder() const { return focusOrder_; }
    void setFocusOrder(std::vector<Control*> order);

    std::optional<Color> backColor() const { return backColor_; }
    void setBackColor(Color color);
    Picture icon() const { return icon_; }
    void setIcon(Picture icon);

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // A disabled form and its controls refuse the user's input.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    FormView* view() const { return view_; }
    void setView(FormView* view) { view_ = view; }

    Handler onLoad;

    // Runs an event handler of this form unless the program has ended.
    void raise(const Handler& handler) const;

private:
    friend class Control;
    friend class Application;
    void add(Control& control) { controls_.push_back(&control); }
    // Every property write of the form: store a changed value and tell the view.
    template <class T>
    void assign(T& field, T value, Property property) {
        if (store(field, std::move(value))) changed(property);
    }
    void changed(Property property) const;
    // Throws std::logic_error once the form is loaded: the property is part of the layout.
    void layoutOnly(const char* property) const;
    // The frame's margins, in twips.
    Margins margins() const;

    Application& app_;
    std::string name_;
    std::vector<Control*> controls_;
    std::vector<Control*> focusOrder_;
    std::string caption_;
    int clientLeft_ = 0;
    int clientTop_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    BorderStyle borderStyle_ = BorderStyle::Sizable;
    bool showInTaskbar_ = true;
    std::optional<Color> backColor_;
    Picture icon_;
    bool loaded_ = false;
    bool visible_ = false;
    bool enabled_ = true;
    FormView* view_ = nullptr;
};

}  // namespace runtime
