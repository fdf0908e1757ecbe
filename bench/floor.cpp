// The toolkit's floor: the least a Qt 6 Widgets program does to show what the game shows at
// its start. An empty window of the board's size (383 x 242 pixels of client area) at once, as
// the splash shows; a second later that window goes and another of the same size shows, empty,
// or with one line of text when started with --label (any caption loads the text machinery:
// fontconfig, FreeType, HarfBuzz and a face). Closing it opens a message box made as the
// game's thank-you box is, and its OK ends the program. The bench measures the game against
// both.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

// The second window: closing it asks as the game's Exit does, with a box of the same make: an
// application-modal QMessageBox with a 32 x 32 picture of its own and a plain OK, in plain text.
class Window : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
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
};

// A second after the first window: that one goes and the second shows. The bench counts what
// this costs by the function's name, so it stays a function of its own.
[[gnu::noinline]] void showSecond(QWidget* first, QWidget& second, bool label) {
    // Hidden at once, deleted once back in the event loop, as the game's splash goes.
    first->hide();
    first->deleteLater();
    if (label) (new QLabel(QStringLiteral("VelMora floor"), &second))->move(8, 8);
    second.show();
}

}  // namespace

int main(int argc, char** argv) {
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    // The style the game draws with, so both pay for the same one.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    auto* first = new QWidget;
    first->setWindowTitle("VelMora floor splash");
    first->resize(383, 242);
    first->show();
    Window window;
    window.setWindowTitle("VelMora floor");
    window.resize(383, 242);
    QTimer second;
    second.setSingleShot(true);
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, [&] { showSecond(first, window, label); });
    second.start(1000);
    return QApplication::exec();
}
