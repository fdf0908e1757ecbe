// The interfaces assistive technology reads, found by kind: windows, frames and picture boxes
// here, labels and text boxes in files of their own; and the notices a window gives it.
#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

#include "qt/presenter.h"
#include "qt/widgets.h"
#include "runtime/input.h"
#include "runtime/picturebox.h"

namespace qt::accessible {

using namespace runtime;

namespace {
// The dynamic property that marks a form's window.
constexpr char kFormWindow[] = "velmora-form-window";
}  // namespace

Control* liveControl(const QWidget* widget) {
    const auto* bound = dynamic_cast<const ControlWidgetBase*>(widget);
    return bound != nullptr ? bound->liveControl() : nullptr;
}

bool presented(const QWidget* widget) {
    const Control* control = liveControl(widget);
    if (control == nullptr || !control->visible()) return false;
    return control->kind() != ControlKind::Shape && control->kind() != ControlKind::Image;
}

namespace {

bool isFrame(const QWidget* widget) {
    const Control* control = liveControl(widget);
    return control != nullptr && control->kind() == ControlKind::Frame && presented(widget);
}

// Where a widget lies in its window: the one space in which any two of its widgets compare.
QRect inWindow(const QWidget* widget) {
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// The frame among `widgets` whose area holds `area` whole, the topmost of them; nullptr if none.
QWidget* frameHolding(const QObjectList& widgets, const QRect& area, const QObject* above) {
    QWidget* found = nullptr;
    for (QObject* object : widgets) {
        if (object == above) break;  // the rest lie above the widget itself
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget != nullptr && isFrame(widget) && inWindow(widget).contains(area)) found = widget;
    }
    return found;
}

}  // namespace

QWidget* frameDrawnIn(const QWidget* widget) {
    const Control* control = liveControl(widget);
    if (control == nullptr || control->kind() == ControlKind::CommandButton ||
        control->kind() == ControlKind::CheckBox || widget->parentWidget() == nullptr)
        return nullptr;
    const QRect area = inWindow(widget);
    // A widget's siblings are in their stacking order: those before it lie beneath it.
    QWidget* frame = frameHolding(widget->parentWidget()->children(), area, widget);
    // A frame's own controls lie beneath whatever is drawn over the frame.
    while (frame != nullptr) {
        QWidget* inner = frameHolding(frame->children(), area, nullptr);
        if (inner == nullptr) break;
        frame = inner;
    }
    return frame;
}

int Presenter::childCount() const {
    return static_cast<int>(children().size());
}

QAccessibleInterface* Presenter::child(int index) const {
    const std::vector<QWidget*> list = children();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(list[static_cast<std::size_t>(index)]);
}

int Presenter::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> list = children();
    const auto it = std::find(list.begin(), list.end(), child->object());
    return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

QAccessibleInterface* Presenter::parent() const {
    if (QWidget* frame = frameDrawnIn(widget()))
        return QAccessible::queryAccessibleInterface(frame);
    return QAccessibleWidget::parent();
}

std::vector<QWidget*> Presenter::children() const {
    std::vector<QWidget*> list;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && presented(child) && frameDrawnIn(child) == nullptr)
            list.push_back(child);
    }
    // Those drawn in this frame come from the containers around it.
    if (isFrame(widget())) {
        for (const QWidget* around = widget()->parentWidget(); around != nullptr;
             around = around->isWindow() ? nullptr : around->parentWidget()) {
            for (QObject* object : around->children()) {
                auto* child = qobject_cast<QWidget*>(object);
                if (child != nullptr && presented(child) && frameDrawnIn(child) == widget())
                    list.push_back(child);
            }
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const QWidget* a, const QWidget* b) {
        const QPoint p = inWindow(a).topLeft();
        const QPoint q = inWindow(b).topLeft();
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    return list;
}

QString Presenter::accessibleNameOr(const QString& fallback) const {
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? fallback : name;
}

QStringList Presenter::withAction(const QString& action, const Control* control) const {
    QStringList names = QAccessibleWidget::actionNames();
    if (control != nullptr && input::acceptsInput(*control)) names.prepend(action);
    return names;
}

namespace {

class WindowAccessible final : public Presenter {
public:
    explicit WindowAccessible(QWidget* window) : Presenter(window, QAccessible::Window) {}
};

class FrameAccessible final : public Presenter {
public:
    explicit FrameAccessible(QGroupBox* frame) : Presenter(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return Presenter::text(t);
        return accessibleNameOr(static_cast<const QGroupBox*>(widget())->title());
    }
};

class PictureAccessible final : public Presenter {
public:
    explicit PictureAccessible(QWidget* picture) : Presenter(picture, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return clickable() != nullptr ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override { return withAction(pressAction(), clickable()); }

    void doAction(const QString& action) override {
        if (action == pressAction())
            later<PictureBox>(widget(), &input::click);
        else
            Presenter::doAction(action);
    }

private:
    const PictureBox* clickable() const {
        const Control* control = liveControl(widget());
        const auto* box = static_cast<const PictureBox*>(control);
        return box != nullptr && box->onClick ? box : nullptr;
    }
};

#if !VELMORA_ANNOUNCEMENT_EVENT
// The widget that carries a window's announcements: no size, no paint, no input.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
    QString said;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {}
};

// Orca speaks a notification when it becomes showing, and not when an already showing one
// changes its text: each announcement hides it, names it anew and shows it again. The new
// name is told before the showing: Orca 48 keeps an object's name until it hears it changed,
// and would speak the first announcement's text at every showing after it.
class AnnouncementAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return static_cast<const Announcer*>(widget())->said;
    }
};
#endif

QAccessibleInterface* interfaceFor(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
#if !VELMORA_ANNOUNCEMENT_EVENT
    if (auto* announcer = dynamic_cast<Announcer*>(widget))
        return new AnnouncementAccessible(announcer);
#endif
    if (widget->isWindow() && widget->property(kFormWindow).toBool())
        return new WindowAccessible(widget);
    const Control* control = liveControl(widget);
    if (control == nullptr) return nullptr;
    switch (control->kind()) {
        case ControlKind::Frame:
            return new FrameAccessible(static_cast<QGroupBox*>(widget));
        case ControlKind::Label:
            return labelInterface(static_cast<QLabel*>(widget));
        case ControlKind::PictureBox:
            return new PictureAccessible(widget);
        case ControlKind::TextBox:
            return textBoxInterface(static_cast<QLineEdit*>(widget));
        default:
            return nullptr;
    }
}

}  // namespace

void install() {
    QAccessible::installFactory(&interfaceFor);
}

void presentAsWindow(QWidget& window) {
    window.setProperty(kFormWindow, true);
}

void captionChanged(QLabel& label, const QString& before) {
    if (!QAccessible::isActive() || !label.isVisible() || label.text() == before) return;
    QAccessibleTextUpdateEvent event(&label, 0, before, label.text());
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget& window, const QString& text) {
    if (!QAccessible::isActive() || !window.isVisible()) return;
#if VELMORA_ANNOUNCEMENT_EVENT
    QAccessibleAnnouncementEvent event(&window, text);
    QAccessible::updateAccessibility(&event);
#else
    Announcer* announcer = nullptr;
    for (QObject* child : window.children()) {
        if (auto* found = dynamic_cast<Announcer*>(child)) announcer = found;
    }
    if (announcer == nullptr) announcer = new Announcer(&window);
    announcer->hide();
    announcer->said = text;
    QAccessibleEvent named(announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    announcer->show();
#endif
}

void presenceChanged(QWidget& widget, bool shown) {
    if (!QAccessible::isActive() || !widget.window()->isVisible()) return;
    // Qt has no event for "a child joined or left": the bridge tells these two as children
    // added to and removed from the container.
    QAccessibleEvent event(&widget,
                           shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace qt::accessible
