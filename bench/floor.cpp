// The toolkit's floor: the least a Qt 6 Widgets program does to put a window of the board's
// size on the screen. One empty top-level window, 383 x 242 pixels of client area, shown at once;
// closing it ends the program. The bench measures the game against this.
#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The style the game draws with, so both pay for the same one.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QWidget window;
    window.setWindowTitle("VelMora floor");
    window.resize(383, 242);
    window.show();
    return QApplication::exec();
}
