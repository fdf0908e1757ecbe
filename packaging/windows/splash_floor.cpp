// The floor the Windows program's splash is measured against under Wine: the least Qt Widgets
// program that shows its windows as the game's start does. A borderless splash window of the
// splash's size at once; a second later it goes and an empty window of the board's size shows.
// Closing that window ends the program. Built with the same Qt, run under the same Wine and
// window manager as the game, it is what any program pays for two windows a second apart.
#include <QApplication>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The style the game draws with, so both pay for the same one.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The splash's kind of window and size (432 x 216), the board's size (383 x 242).
    auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setWindowTitle("VelMora floor splash");
    splash->resize(432, 216);
    QWidget board;
    board.setWindowTitle("VelMora floor board");
    board.resize(383, 242);
    splash->show();
    QTimer second;
    second.setSingleShot(true);
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, [&] {
        // Hidden at once, deleted once back in the event loop, as the game's splash goes.
        splash->hide();
        splash->deleteLater();
        board.show();
    });
    second.start(1000);
    return QApplication::exec();
}
