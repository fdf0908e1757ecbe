// What the accessible interfaces of every kind share: the live control behind a widget, inputs
// run from the event loop, and a container's children in reading order.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

#include "runtime/controls.h"
#include "runtime/input.h"

class QLabel;
class QLineEdit;

namespace qt::accessible {

// The control a widget shows, or nullptr: for a widget that shows none, and once the widget's
// window has let go of its form, which may then be gone.
runtime::Control* liveControl(const QWidget* widget);

// Whether a container presents the widget among its children.
bool presented(const QWidget* widget);

// The frame a control is drawn in when the layout gives it to a container around that frame,
// as a box of the window's laid over a frame of it: the innermost presented frame, beneath it
// in that container, whose area holds it whole. nullptr when it is drawn in its own container.
// Assistive technology meets it inside that frame, as a sighted player does; the layout's own
// containment is unchanged. Command buttons and check boxes keep Qt's interfaces, and with
// them the place the layout gives them.
QWidget* frameDrawnIn(const QWidget* widget);

// Runs an input from the event loop, as the window system delivers a mouse click, and only
// while the widget and its form are still there.
template <class Model>
void later(QWidget* widget, bool (*input)(Model&)) {
    QMetaObject::invokeMethod(
        widget,
        [widget, input] {
            if (runtime::Control* control = liveControl(widget))
                input(static_cast<Model&>(*control));
        },
        Qt::QueuedConnection);
}

// A widget as assistive technology sees it: its children are the controls it presents.
class Presenter : public QAccessibleWidget {
public:
    Presenter(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* parent() const override;

protected:
    // The presented controls in reading order, by rows, then from left to right: the child
    // widgets, less those drawn in a frame beside them, and for a frame, those drawn in it.
    std::vector<QWidget*> children() const;

    QString accessibleNameOr(const QString& fallback) const;

    // An action that takes input: offered only while the control takes it.
    QStringList withAction(const QString& action, const runtime::Control* control) const;
};

// The interfaces of the kinds that have a file of their own.
QAccessibleInterface* labelInterface(QLabel* label);
QAccessibleInterface* textBoxInterface(QLineEdit* box);

}  // namespace qt::accessible
