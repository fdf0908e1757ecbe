// The parts every control's widget shares (place, visibility, enabling, accessible name), and
// the timer's binding, which is no widget.
#include "qt/widgets.h"

#include "qt/accessible.h"
#include "qt/convert.h"
#include "runtime/geometry.h"

namespace qt {

using namespace runtime;

void setColor(QWidget& widget, QPalette::ColorRole role, QColor color) {
    QPalette palette = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
    widget.setPalette(palette);
}

void applyCommon(QWidget& widget, const Control& control, Property property) {
    switch (property) {
        case Property::Geometry:
        case Property::Left:
        case Property::Top:
        case Property::Align:
            // A picture box docked to an edge takes its place from the edge.
            widget.setGeometry(toQRect(placeInContainer(control)));
            break;
        case Property::Visible:
            widget.setVisible(control.visible());
            accessible::presenceChanged(widget, control.visible());
            break;
        case Property::Enabled:
            widget.setEnabled(control.enabled());
            break;
        case Property::AccessibleName:
            if (!control.accessibleName().empty())
                widget.setAccessibleName(toQString(control.accessibleName()));
            break;
        default:
            break;
    }
}

TimerBinding::TimerBinding(Timer& timer, QObject* parent) : QObject(parent), timer_(timer) {
    setObjectName(toQString(timer.name()));
    connect(&qtimer_, &QTimer::timeout, this, [this] { timer_.fire(); });
    qtimer_.setTimerType(Qt::PreciseTimer);
}

void TimerBinding::bind() {
    timer_.setView(this);
    sync();
}

void TimerBinding::sync() {
    if (!timer_.running()) {
        qtimer_.stop();
    } else if (!qtimer_.isActive() || qtimer_.interval() != timer_.interval()) {
        // A new interval counts from the moment it is written.
        qtimer_.start(timer_.interval());
    }
}

void TimerBinding::propertyChanged(Property /*property*/) {
    sync();
}

}  // namespace qt
