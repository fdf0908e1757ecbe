// The parts every control's widget shares (place, visibility, enabling, accessible name), the
// widgets of the controls Qt draws itself (frame, check box, command button), and the timer's
// binding, which is no widget.
#include "qt/widgets.h"

#include <QPainter>
#include <QStyle>

#include "qt/convert.h"
#include "runtime/geometry.h"
#include "runtime/input.h"

namespace qt {

using namespace runtime;

QEvent::Type CaptionChanged::kind() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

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
            // The window that watches the widget hears of it from Qt: shown, or hidden.
            widget.setVisible(control.visible());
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

FrameWidget::FrameWidget(Frame& frame, QWidget* parent) : ControlWidget(frame, parent) {
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::applyOwn(Property property) {
    if (property == Property::Caption) setTitle(toQString(model().caption()));
}

void FrameWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Active, QPalette::Light));
    painter.drawRect(box.adjusted(1, 1, 0, 0));
    const QString caption = title();
    if (caption.isEmpty()) return;
    const QRect captionRect(6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    style()->drawItemText(&painter, captionRect, Qt::AlignCenter, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}

CheckBoxWidget::CheckBoxWidget(CheckBox& box, QWidget* parent) : ControlWidget(box, parent) {
    // The box alone: the caption would not fit beside it.
    setFocusPolicy(Qt::NoFocus);
    // No rule handles a click on a dart box: the model's value stays what the box shows.
    connect(this, &QCheckBox::clicked, this,
            [this] { setChecked(model().value() == CheckValue::Checked); });
}

void CheckBoxWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Caption:
            // Drawn beside the box, where the layout's narrow box cuts it off.
            setText(toQString(model().caption()));
            break;
        case Property::Value:
            setChecked(model().value() == CheckValue::Checked);
            break;
        default:
            break;
    }
}

CommandButtonWidget::CommandButtonWidget(CommandButton& button, QWidget* parent)
    : ControlWidget(button, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { input::click(model()); });
}

void CommandButtonWidget::applyOwn(Property property) {
    if (property != Property::Caption) return;
    // Qt reads the '&' of "E&xit" as the access key, as the caption means it.
    setText(toQString(model().caption()));
    if (model().accessibleName().empty())
        setAccessibleName(toQString(model().caption()).remove('&'));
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
