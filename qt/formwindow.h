// The top-level window of a form, holding one widget per control: the form's view.
#pragma once

#include <QWidget>

#include <unordered_map>

#include "runtime/form.h"
#include "runtime/geometry.h"

namespace qt {

using namespace runtime;

class TimerBinding;

class FormWindow final : public QWidget, public FormView {
public:
    explicit FormWindow(Form& form);
    ~FormWindow() override;

    // Becomes the form's view and shows every property of it, as every later write does.
    void bind();
    void formChanged(Property property) override;
    Margins frameMargins() const override;

    // The widget that shows a control; nullptr for a timer.
    QWidget* widgetFor(const Control& control) const;
    // Drops the model's links to this window's views before the window goes, and stops timers.
    void release();
    // Whether the window has let go of its form, which may then be gone.
    bool released() const { return released_; }
    // Where the window takes input and nothing shown in it has the focus (the focused picture
    // hid itself, or the window was disabled when it opened), the first control of its focus
    // order that can take it does: the next press is one key away.
    void keepFocus();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the window, then its controls, and gives it the keyboard.
    void open();
    void build();
    void placeWindow();
    // Once the window is up in its frame: moves it where the player can reach all of it.
    void keepInReach();

    Form& form_;
    std::unordered_map<const Control*, QWidget*> widgets_;
    std::vector<TimerBinding*> timers_;
    bool released_ = false;
    bool inReach_ = false;
};

}  // namespace qt
