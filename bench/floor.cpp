// The toolkit's floor: the least a Qt 6 Widgets program does to show what the game shows, in
// the same steps. The toolkit set up as the game sets it up (the Fusion style, the game's
// default font, a steady caret); a splash of the game's kind and size (frameless, a splash
// screen left to no window manager), whose one-second timer starts once it is made, before it
// shows, as the splash's does; when the second is up the splash goes, and two managed windows
// of the game's sizes and places show, a line of text in each, the second taking the keyboard
// as the status card does. Closing that one opens a message box made as the game's thank-you
// box is, and its OK ends the program. The bench measures the game against it.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

namespace {

// A game window: a managed top-level window with a line of text; the status card's also with
// a push button, as the game's has. Fusion draws a button through Qt's pixmap cache, which
// wakes the program once, some 30 s after its first use, to flush itself.
class Window : public QWidget {
public:
    Window(const QString& title, const QRect& place, bool card) : card_(card) {
        setWindowTitle(title);
        setGeometry(place);
        (new QLabel(title, this))->move(8, 8);
        if (card) (new QPushButton(QStringLiteral("E&xit"), this))->move(320, 56);
    }

protected:
    // The status card's close asks as the game's Exit does, with a box of the same make: an
    // application-modal QMessageBox with a 32 x 32 picture of its own and a plain OK, in plain
    // text.
    void closeEvent(QCloseEvent* event) override {
        if (!card_) return;
        event->ignore();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VelMora floor box"),
                        QStringLiteral("Thankyou for measuring the floor: this box is made as "
                                       "the game's last one is, with a line of about its length."));
        box.setTextFormat(Qt::PlainText);
        QPixmap sign(32, 32);
        sign.fill(Qt::blue);
        box.setIconPixmap(sign);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        QCoreApplication::quit();
    }

private:
    bool card_;
};

// The splash's second is up: it goes, and the two windows are made and shown, as the game's
// board and status card are. The bench counts what this costs by the function's name, so it
// stays a function of its own.
[[gnu::noinline]] void showGame(QWidget* splash) {
    // Hidden at once, deleted once back in the event loop, as the game's splash goes.
    splash->hide();
    splash->deleteLater();
    (new Window(QStringLiteral("VelMora floor board"), {95, 54, 383, 242}, false))->show();
    auto* card = new Window(QStringLiteral("VelMora floor"), {95, 327, 383, 104}, true);
    card->show();
    card->activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont base(QStringList{"Liberation Sans", "Arimo", "DejaVu Sans"});
    base.setStyleHint(QFont::SansSerif);
    base.setPixelSize(11);
    QApplication::setFont(base);
    QApplication::setCursorFlashTime(0);
    QApplication::setQuitOnLastWindowClosed(false);

    // The game's splash: its kind of window, its size, centred on the screen.
    auto* splash = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::SplashScreen |
                                            Qt::X11BypassWindowManagerHint);
    splash->setWindowTitle(QStringLiteral("VelMora floor splash"));
    QTimer second;
    second.setSingleShot(true);
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, [splash] { showGame(splash); });
    second.start(1000);
    QRect place(0, 0, 432, 216);
    place.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    splash->setGeometry(place);
    splash->show();
    return QApplication::exec();
}
