// When a timer runs, and its Timer event.
#include "runtime/timer.h"

#include "runtime/form.h"

namespace runtime {

bool Timer::running() const {
    return enabled() && interval() > 0 && form().loaded();
}

void Timer::fire() const {
    if (running()) raise(onTimer);
}

}  // namespace runtime
