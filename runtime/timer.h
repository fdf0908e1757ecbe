// The timer control: an interval and the Timer event.
#pragma once

#include "runtime/form.h"

namespace runtime {

// Raises Timer every Interval milliseconds while it is enabled and its form is loaded.
// The window system keeps the time; fire() is what it calls.
class Timer : public Control {
public:
    Timer(Form& form, std::string_view name) : Control(form, name, ControlKind::Timer) {}

    int interval() const { return interval_; }
    void setInterval(int milliseconds) { assign(interval_, milliseconds, Property::Interval); }

    Handler onTimer;
    // Does nothing unless the timer is running: enabled, a non-zero interval, its form loaded.
    void fire() const {
        if (running()) raise(onTimer);
    }
    bool running() const { return enabled() && interval() > 0 && form().loaded(); }

private:
    int interval_ = 0;
};

}  // namespace runtime
