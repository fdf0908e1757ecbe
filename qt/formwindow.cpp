// A form's top-level window: building its widgets, its kind of window, its place on screen,
// showing and closing it, and what it does when its widgets are shown, hidden or rewritten.
#include "qt/formwindow.h"

#include <QCloseEvent>
#include <QIconEngine>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "qt/accessible.h"
#include "qt/convert.h"
#include "qt/placement.h"
#include "qt/widgets.h"
#include "runtime/application.h"

namespace qt {

using namespace runtime;

namespace {

Qt::WindowFlags flagsFor(const Form& form) {
    Qt::WindowFlags flags = Qt::Window;
    const bool borderless = form.borderStyle() == BorderStyle::None;
    if (borderless) flags |= Qt::FramelessWindowHint;
    // A window with no task-bar button: a borderless one is a splash, any other a tool window.
    if (!form.showInTaskbar()) flags |= borderless ? Qt::SplashScreen : Qt::Tool;
    // On X a splash is left to no window manager: Qt gives a splash no Motif hints, and some
    // managers (weston's for XWayland) then give it a title bar and a close box.
    if (borderless && !form.showInTaskbar()) flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}

// An icon with no picture. A window given none would carry the application's icon instead.
class NoIconEngine final : public QIconEngine {
public:
    void paint(QPainter* /*painter*/, const QRect& /*rect*/, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {}
    QPixmap pixmap(const QSize& /*size*/, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {};
    }
    QPixmap scaledPixmap(const QSize& /*size*/, QIcon::Mode /*mode*/, QIcon::State /*state*/,
                         qreal /*scale*/) override {
        return {};
    }
    QIconEngine* clone() const override { return new NoIconEngine; }
    bool isNull() override { return false; }
};

// A control's widget, as a widget and as the control's view.
struct Made {
    QWidget* widget = nullptr;
    ControlWidgetBase* view = nullptr;
};

// A control's widget, bound to it: showing all it holds.
template <class Widget, class Model>
Made bound(Control& control, QWidget* parent) {
    auto* widget = new Widget(static_cast<Model&>(control), parent);
    widget->bind();
    return {widget, widget};
}

Made makeWidget(Control& control, QWidget* parent) {
    switch (control.kind()) {
        case ControlKind::Frame:
            return bound<FrameWidget, Frame>(control, parent);
        case ControlKind::Label:
            return bound<LabelWidget, Label>(control, parent);
        case ControlKind::TextBox: {
            const Made box = bound<TextBoxWidget, TextBox>(control, parent);
            // A box opens on the start of its text.
            static_cast<TextBoxWidget*>(box.widget)->setCursorPosition(0);
            return box;
        }
        case ControlKind::CheckBox:
            return bound<CheckBoxWidget, CheckBox>(control, parent);
        case ControlKind::CommandButton:
            return bound<CommandButtonWidget, CommandButton>(control, parent);
        case ControlKind::PictureBox:
            return bound<PictureBoxWidget, PictureBox>(control, parent);
        case ControlKind::Image:
            return bound<ImageWidget, Image>(control, parent);
        case ControlKind::Shape:
            return bound<ShapeWidget, Shape>(control, parent);
        case ControlKind::Timer:
            return {};
    }
    return {};
}

// The frame a window manager put around a window, from the window's inside and outside.
Margins marginsBetween(const QRect& inner, const QRect& outer) {
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace

FormWindow::FormWindow(Form& form) : QWidget(nullptr, flagsFor(form)), form_(form) {
    accessible::presentAsWindow(*this);
    setObjectName(toQString(form.name()));
    setAutoFillBackground(true);
    build();
}

void FormWindow::bind() {
    form_.setView(this);
    for (int p = 0; p < kPropertyCount; ++p) formChanged(static_cast<Property>(p));
}

FormWindow::~FormWindow() {
    release();
}

void FormWindow::build() {
    // Containers come before what they hold in every layout, so a container's widget exists
    // when its controls are made.
    for (Control* control : form_.controls()) {
        if (control->kind() == ControlKind::Timer) {
            timers_.push_back(new TimerBinding(static_cast<Timer&>(*control), this));
            timers_.back()->bind();
            continue;
        }
        QWidget* parent =
            control->container() != nullptr ? widgets_.at(control->container()) : this;
        const Made made = makeWidget(*control, parent);
        widgets_[control] = made.widget;
        views_.push_back(made.view);
        // Bound and shown as the layout has it: from here on, what it does is heard.
        made.widget->installEventFilter(this);
    }
    // An earlier control lies above a later one: raise them from the last to the first.
    const std::vector<Control*>& controls = form_.controls();
    std::for_each(controls.rbegin(), controls.rend(), [this](const Control* control) {
        if (QWidget* widget = widgetFor(*control)) widget->raise();
    });
    const std::vector<Control*>& order = form_.focusOrder();
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(widgetFor(*order[i - 1]), widgetFor(*order[i]));
    }
}

void FormWindow::placeWindow() {
    // The layout places the window's inside; the window system adds its border outside it.
    setGeometry(toQRect(clientRect(form_)));
}

QWidget* FormWindow::widgetFor(const Control& control) const {
    const auto it = widgets_.find(&control);
    return it != widgets_.end() ? it->second : nullptr;
}

void FormWindow::release() {
    if (released_) return;
    released_ = true;
    for (TimerBinding* timer : timers_) timer->stop();
    for (ControlWidgetBase* view : views_) view->release();
    for (Control* control : form_.controls()) control->setView(nullptr);
    form_.setView(nullptr);
}

void FormWindow::formChanged(Property property) {
    switch (property) {
        case Property::Visible:
            if (form_.visible())
                open();
            else if (isVisible())
                hide();
            for (TimerBinding* timer : timers_) timer->sync();
            break;
        case Property::Enabled:
            setEnabled(form_.enabled());
            keepFocus();
            break;
        case Property::Caption:
            setWindowTitle(toQString(form_.caption()));
            break;
        case Property::Icon:
            setWindowIcon(form_.icon() ? toIcon(form_.icon()) : QIcon(new NoIconEngine));
            break;
        case Property::BackColor:
            if (form_.backColor()) {
                QPalette p = palette();
                p.setColor(QPalette::Window, toQColor(*form_.backColor(), p));
                setPalette(p);
            }
            break;
        case Property::Left:
        case Property::Top:
        case Property::Geometry:
            placeWindow();
            break;
        default:
            break;
    }
}

Margins FormWindow::frameMargins() const {
    return marginsBetween(geometry(), frameGeometry());
}

void FormWindow::open() {
    if (isVisible()) return;
    // The frame is known once the window is exposed in it.
    if (!inReach_) {
        create();
        windowHandle()->installEventFilter(this);
    }
    show();
    // A window that opens comes to the front with the keyboard, as a new window does.
    if (!form_.focusOrder().empty()) {
        activateWindow();
        if (QWidget* first = widgetFor(*form_.focusOrder().front()); first && first->isVisible()) {
            first->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        keepInReach();
    } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // Of the window's own controls' widgets, the only ones it watches.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            shownOrHidden(*widget, event->type() == QEvent::ShowToParent);
    } else if (event->type() == CaptionChanged::kind()) {
        accessible::captionChanged(*static_cast<QLabel*>(watched),
                                   static_cast<CaptionChanged*>(event)->before);
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::shownOrHidden(QWidget& widget, bool shown) {
    accessible::presenceChanged(widget, shown);
    // The focused control may have hidden itself, or the one to take it come back.
    keepFocus();
}

void FormWindow::announce(std::string_view text) {
    accessible::announce(*this, toQString(std::string(text)));
}

void FormWindow::keepInReach() {
    inReach_ = true;
    const QScreen* where = screen();
    if (where == nullptr) return;
    const QRect area = where->availableGeometry();
    // From the layout's place, not from where the window is: some managers (weston's for
    // XWayland) put a new window where they like, and honour only a later request.
    const PixelRect place = reachablePlace(clientRect(form_), frameMargins(),
                                           {area.x(), area.y(), area.width(), area.height()});
    if (toQRect(place) != geometry()) setGeometry(toQRect(place));
}

void FormWindow::keepFocus() {
    if (released_ || !isVisible() || !isEnabled()) return;
    if (const QWidget* focused = focusWidget(); focused != nullptr && focused->isVisible()) return;
    for (const Control* control : form_.focusOrder()) {
        QWidget* widget = widgetFor(*control);
        if (widget != nullptr && widget->isVisible() && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Nothing is saved, so the close box ends the game at once, with no question asked.
    event->accept();
    form_.app().end();
}

}  // namespace qt
