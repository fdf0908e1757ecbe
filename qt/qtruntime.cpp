// The services on Qt: the window system, the message box and the screen; the toolkit's set-up.
#include "qt/qtruntime.h"

#include <QAbstractNativeEventFilter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "qt/accessible.h"
#include "qt/convert.h"
#include "qt/formwindow.h"
#include "qt/language.h"
#include "runtime/control.h"
#include "runtime/form.h"

// The drawings of the message boxes' sign (kInformationSign).
#include "assets/information32.xpm"
#include "assets/information32_2x.xpm"
#include "assets/information32_3x.xpm"

// The window a native event says another client destroyed, as xdotool's windowclose does.
#ifndef Q_OS_WIN
#include <xcb/xproto.h>

namespace {
std::optional<WId> destroyedWindow(const QByteArray& type, void* message) {
    if (type != "xcb_generic_event_t") return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return std::nullopt;
    return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
}
}  // namespace
#else
// Windows lets no other program destroy a window; one that closes a box sends it WM_CLOSE,
// which Qt gives the box as a close, answered by its escape button, the OK.
namespace {
std::optional<WId> destroyedWindow(const QByteArray& /*type*/, void* /*message*/) {
    return std::nullopt;
}
}  // namespace
#endif

namespace qt {

using namespace runtime;

const Picture kInformationSign{information32_xpm, nullptr, information32_2x_xpm,
                               information32_3x_xpm};

QStringList addFontsIn(const QString& folder) {
    QStringList families;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.ttf", "*.otf"}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    return families;
}

namespace {

// Qt's Windows platform takes the system's colours, and draws a disabled control's captions and
// a dart box's tick half-way from the window's colour to the text's: a checked box read as
// live. There they are greyed as far towards the window as Fusion's own palette greys them, the
// palette of the other platforms, and from the system's own colours, whatever they are. (A
// desktop of Linux keeps its theme's colours, disabled ones included.)
void greyDisabledTexts(QApplication& app) {
    const QPalette fusion = app.style()->standardPalette();
    const auto lightness = [&fusion](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return fusion.color(group, role).lightnessF();
    };
    const float window = lightness(QPalette::Active, QPalette::Window);
    const float towardsText = (window - lightness(QPalette::Disabled, QPalette::WindowText)) /
                              (window - lightness(QPalette::Active, QPalette::WindowText));
    QPalette palette = app.palette();
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    const auto mixed = [&](float from, float to) { return from + towardsText * (to - from); };
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        const QColor text = palette.color(QPalette::Active, role);
        palette.setColor(QPalette::Disabled, role,
                         QColor::fromRgbF(mixed(background.redF(), text.redF()),
                                          mixed(background.greenF(), text.greenF()),
                                          mixed(background.blueF(), text.blueF())));
    }
    app.setPalette(palette);
}

}  // namespace

void setUpToolkit(QApplication& app) {
#ifdef Q_OS_WIN
    // The faces the layouts were fitted to come beside the program: Windows has no
    // seven-segment face, and its own "MS Sans Serif" is another face (toQFamilies).
    addFontsIn(QCoreApplication::applicationDirPath() + "/fonts");
#endif
    // One style everywhere, so the layouts fit the same on every desktop.
    app.setStyle(QStyleFactory::create("Fusion"));
    if (QGuiApplication::platformName() == QLatin1String("windows")) greyDisabledTexts(app);
    // The controls' default: a sans face small enough for every caption of the layouts, in the
    // faces the layouts were fitted to; with none installed Qt falls back to its own default,
    // and the program still runs.
    QFont base(toQFamilies("MS Sans Serif"));
    base.setStyleHint(QFont::SansSerif);
    base.setPixelSize(11);
    app.setFont(base);
    // A steady caret: a blinking one would wake the program twice a second while it waits.
    QApplication::setCursorFlashTime(0);
    // Unloading the splash leaves no window for a moment; only the program's end quits.
    app.setQuitOnLastWindowClosed(false);
    accessible::install();
}

namespace {

// Where a face the layouts were fitted to (kFaces) is missing the game still plays, in the
// first of its stand-ins found, and says so once, naming the Debian package that has it.
void sayMissingFaces() {
    const std::string command = QCoreApplication::arguments().value(0).toStdString();
    const QStringList installed = QFontDatabase::families();
    // An installed face by its own spelling, whatever the case it is asked in.
    const auto find = [&installed](const QString& family) {
        const auto it = std::find_if(installed.begin(), installed.end(), [&](const QString& f) {
            return f.compare(family, Qt::CaseInsensitive) == 0;
        });
        return it != installed.end() ? std::optional(it->toStdString()) : std::nullopt;
    };
    for (const LayoutFace& face : kFaces) {
        const QString& fitted = face.faces.front();
        if (find(fitted)) continue;
        std::optional<std::string> standIn;
        for (const QString& other : face.faces) {
            if ((standIn = find(other))) break;
        }
        const std::string instead =
            standIn ? "in \"" + *standIn + "\" instead" : "in no face that can be read";
        std::fprintf(stderr,
                     "%s: the face \"%s\" is not installed, so %s are drawn %s; install %s\n",
                     command.c_str(), fitted.toStdString().c_str(), face.draws, instead.c_str(),
                     face.package);
    }
}

// How wide a window must be for a window manager's title bar to show its title whole: the title
// in bold at 16 pixels, wider than the title bars draw it (openbox's and Xfce's 8 and 9 points
// of bold DejaVu Sans, GNOME's 11 points of bold Cantarell, Windows's 9-point captions), and
// 120 pixels for the bar's icon, up to four buttons and the margins (openbox's take 106).
int titleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(16);
    return QFontMetrics(font).horizontalAdvance(title) + 120;
}

// Whether a form's window draws any text: a window of pictures and shapes alone (the splash)
// never reads the font database.
bool drawsText(const Form& form) {
    return std::any_of(form.controls().begin(), form.controls().end(), [](const Control* c) {
        switch (c->kind()) {
            case ControlKind::PictureBox:
            case ControlKind::Image:
            case ControlKind::Shape:
            case ControlKind::Timer:
                return false;
            default:
                return true;
        }
    });
}

}  // namespace

// A game window that another X client destroys can never be shown again, and Qt acts on its
// DestroyNotify nowhere: the game would go on with a window missing, or with none at all. So
// the window is closed, as the window manager's close box does, and the game ends.
class QtWindowSystem::DestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit DestroyWatch(const QtWindowSystem& windows) : windows_(windows) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        const std::optional<WId> destroyed = destroyedWindow(type, message);
        if (!destroyed) return false;
        for (const auto& [form, window] : windows_.windows_) {
            // After Qt has done with this event, and only if the window is still there.
            if (window->internalWinId() == *destroyed)
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QtWindowSystem& windows_;
};

QtWindowSystem::QtWindowSystem(std::function<void()> quit) : quit_(std::move(quit)) {}

QtWindowSystem::~QtWindowSystem() {
    for (auto& [form, window] : windows_) delete window;
}

void QtWindowSystem::attach(Form& form) {
    if (windows_.contains(&form)) return;
    if (!destroyWatch_) {
        destroyWatch_ = std::make_unique<DestroyWatch>(*this);
        QCoreApplication::instance()->installNativeEventFilter(destroyWatch_.get());
    }
    // The missing faces are told as the first window with text is made: that window reads
    // the font database anyway, and a first window without text (the splash) does not wait
    // for it.
    if (!facesTold_ && drawsText(form)) {
        facesTold_ = true;
        sayMissingFaces();
    }
    auto* window = new FormWindow(form);
    windows_[&form] = window;
    window->bind();
}

void QtWindowSystem::detach(Form& form) {
    const auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    FormWindow* window = it->second;
    windows_.erase(it);
    window->release();
    window->hide();
    // A handler of this form may still be running: the window goes when it has returned.
    window->deleteLater();
}

void QtWindowSystem::quit() {
    quit_();
}

void QtWindowSystem::announce(std::string_view text) {
    FormWindow* through = nullptr;
    for (auto& [form, window] : windows_) {
        if (window->isVisible() && (through == nullptr || window->isActiveWindow()))
            through = window;
    }
    if (through != nullptr) through->announce(text);
}

FormWindow* QtWindowSystem::windowFor(const Form& form) const {
    const auto it = windows_.find(&form);
    return it != windows_.end() ? it->second : nullptr;
}

QWidget* QtWindowSystem::widgetFor(const Control& control) const {
    const FormWindow* window = windowFor(control.form());
    return window != nullptr ? window->widgetFor(control) : nullptr;
}

// The X server tells a client when another one destroys its window; Qt acts on it nowhere, so
// a modal box would wait for ever for an OK that can no longer be pressed, with every other
// window refusing input. This filter of Qt's native events presses the OK of a box whose
// window is destroyed. (Qt then hides and deletes a window that is gone; the X server's errors
// for that show only in Qt's debug log.)
class QtMessageBox::DestroyWatch : public QAbstractNativeEventFilter {
public:
    // The box in front: pressed when its window is destroyed. Boxes may nest.
    void open(QWidget& box, QPushButton& ok) { open_.push_back({box.winId(), &ok}); }
    void close() { open_.pop_back(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        const std::optional<WId> destroyed = destroyedWindow(type, message);
        if (!destroyed) return false;
        for (const Open& box : open_) {
            // After Qt has done with this event, not inside its handling of it.
            if (box.window == *destroyed && box.ok)
                QMetaObject::invokeMethod(box.ok, &QPushButton::click, Qt::QueuedConnection);
        }
        return false;
    }

private:
    struct Open {
        WId window;
        QPointer<QPushButton> ok;
    };
    std::vector<Open> open_;
};

QtMessageBox::QtMessageBox() = default;
QtMessageBox::~QtMessageBox() = default;

void QtMessageBox::show(std::string_view prompt, MsgBoxStyle style, std::string_view title) {
    QMessageBox box(QMessageBox::NoIcon, toQString(std::string(title)),
                    toQString(std::string(prompt)));
    box.setTextFormat(Qt::PlainText);
    // Our own sign and a plain OK: the standard icon and the standard button's icon would load
    // the desktop's icon theme, which held a fifth of the program's memory at its peak.
    if (style == MsgBoxStyle::Information)
        box.setIconPixmap(toPixmap(kInformationSign, box.devicePixelRatioF()));
    QPushButton* ok = box.addButton(tr("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // QMessageBox makes room for its title in its own small font and 50 pixels, where a title
    // bar draws it larger beside its icon and buttons and cuts it short. The box sets its size
    // from its layout whenever that changes, so the width goes to the row of buttons, which
    // spans the box.
    if (auto* buttons = box.findChild<QDialogButtonBox*>("qt_msgbox_buttonbox")) {
        const QMargins margins = box.layout()->contentsMargins();
        buttons->setMinimumWidth(titleBarWidth(box.windowTitle()) - margins.left() -
                                 margins.right());
    }
    box.setWindowModality(Qt::ApplicationModal);
    if (!watch_) {
        watch_ = std::make_unique<DestroyWatch>();
        QCoreApplication::instance()->installNativeEventFilter(watch_.get());
    }
    watch_->open(box, *ok);
    box.exec();
    watch_->close();
}

int QtScreen::width() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? toTwips(screen->geometry().width()) : 0;
}

int QtScreen::height() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? toTwips(screen->geometry().height()) : 0;
}

}  // namespace qt
