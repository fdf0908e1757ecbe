// The top-level window of a form, holding one widget per control: the form's view.
#pragma once

#include <QWidget>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/form.h"
#include "runtime/geometry.h"

namespace qt {

class ControlWidgetBase;
class TimerBinding;

// The window makes its controls' widgets and watches them: it keeps the keyboard's focus on a
// control that can take it, and tells assistive technology what its widgets do (shown, hidden,
// a caption rewritten). Its widgets know nothing of it.
class FormWindow final : public QWidget, public runtime::FormView {
public:
    explicit FormWindow(runtime::Form& form);
    ~FormWindow() override;

    // Becomes the form's view and shows every property of it, as every later write does.
    void bind();
    void formChanged(runtime::Property property) override;
    runtime::Margins frameMargins() const override;

    // The widget that shows a control; nullptr for a timer.
    QWidget* widgetFor(const runtime::Control& control) const;
    // Drops the model's links to this window's views before the window goes, and stops timers.
    void release();
    // Says a line to a screen reader's user at once, through this window.
    void announce(std::string_view text);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the window with its controls, and gives it the keyboard.
    void open();
    void build();
    void placeWindow();
    // Once the window is up in its frame: moves it where the player can reach all of it.
    void keepInReach();
    // A control's widget was shown or hidden by its control.
    void shownOrHidden(QWidget& widget, bool shown);
    // Where the window takes input and nothing shown in it has the focus (the focused picture
    // hid itself, or the window was disabled when it opened), the first control of its focus
    // order that can take it does: the next press is one key away.
    void keepFocus();

    runtime::Form& form_;
    std::unordered_map<const runtime::Control*, QWidget*> widgets_;
    std::vector<ControlWidgetBase*> views_;
    std::vector<TimerBinding*> timers_;
    bool released_ = false;
    bool inReach_ = false;
};

}  // namespace qt
