// The toolkit's floor: the least a Qt 6 Widgets program does to show what the game shows at
// its start. An empty window of the board's size (383 x 242 pixels of client area) at once, as
// the splash shows; a second later that window goes and another of the same size shows, empty,
// or with one line of text when started with --label (any caption loads the text machinery:
// fontconfig, FreeType, HarfBuzz and a face). Closing it ends the program. The bench measures
// the game against both.
#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    // The style the game draws with, so both pay for the same one.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    auto* first = new QWidget;
    first->setWindowTitle("VelMora floor splash");
    first->resize(383, 242);
    first->show();
    QWidget window;
    window.setWindowTitle("VelMora floor");
    window.resize(383, 242);
    QTimer second;
    second.setSingleShot(true);
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, [&] {
        // Hidden at once, deleted once back in the event loop, as the game's splash goes.
        first->hide();
        first->deleteLater();
        if (label) (new QLabel(QStringLiteral("VelMora floor"), &window))->move(8, 8);
        window.show();
    });
    second.start(1000);
    return QApplication::exec();
}
