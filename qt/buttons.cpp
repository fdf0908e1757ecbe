// The widgets of the controls Qt draws itself: a frame, a check box, a command button.
#include <QPainter>
#include <QStyle>

#include "qt/convert.h"
#include "qt/widgets.h"
#include "runtime/input.h"

namespace qt {

using namespace runtime;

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

}  // namespace qt
