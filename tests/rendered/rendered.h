// The whole game in real widgets on the offscreen platform, and what the rendered tests count
// and grab.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <limits>

#include "qt/formwindow.h"
#include "qt/language.h"
#include "qt/qtruntime.h"
#include "runtime/types.h"
#include "tests/support/headless.h"

namespace testing_support {

// The whole game in real widgets, with a recording message box and a scripted generator,
// before it starts.
struct Unstarted {
    testing_support::RecordingMessageBox messages;
    ScriptedRandom random;
    qt::QtScreen screen;
    int quits = 0;
    // Leaving the event loop would make every later modal box of the run return at once.
    qt::QtWindowSystem windows{[this] { ++quits; }};
    // The texts through the catalogue the run installed (--language), English without one.
    qt::QtTranslator translator;
    runtime::Application app{{messages, random, screen, windows, &translator}};
    velmora::Program program{app};
    velmora::Form1& form1 = program.form1;
    velmora::Form2& form2 = program.form2;

    Unstarted() = default;
    Unstarted(const Unstarted&) = delete;
    Unstarted& operator=(const Unstarted&) = delete;
    ~Unstarted() {
        // Windows of unloaded forms go once their handlers are done: before the forms do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Counts the events of one type a widget gets: its paints, its moves.
class EventCounter : public QObject {
public:
    EventCounter(QWidget& widget, QEvent::Type type) : type_(type) {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == type_;
        return false;
    }
    int count = 0;

private:
    QEvent::Type type_;
};

// The game as its splash's second leaves it: the board and the status card shown.
struct Rendered : Unstarted {
    Rendered() {
        // The fixture keeps the splash's clock: its second is put out of reach first. Qt shows
        // a splash by running the events that wait, and a run slow enough to take a second
        // there (callgrind beside others on one core) would find the timer due: the game
        // windows would come and paint inside that, and the fire below find no splash.
        program.kivraStart.Timer1.setInterval(std::numeric_limits<int>::max());
        program.start();
        program.kivraStart.Timer1.fire();
        QApplication::processEvents();
    }

    QWidget& window(const runtime::Form& form) const { return *windows.windowFor(form); }
    QWidget& widget(const runtime::Control& control) const { return *windows.widgetFor(control); }

    // The window as painted, in device pixels.
    static QImage shot(QWidget& w) {
        return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The colour at a point given in logical pixels.
    static QColor at(const QImage& image, double x, double y) {
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    }
};

// The picture as drawn for a screen of a whole number of device pixels to the logical pixel (1,
// 2 or 3), through Qt's own XPM reader: what such a screen shows, one pixel to a device pixel.
inline QImage drawingFor(const runtime::Picture& picture, double ratio) {
    const char* const* xpm = ratio >= 3   ? picture.large3x
                             : ratio >= 2 ? picture.large2x
                                          : picture.large;
    return QImage(xpm).convertToFormat(QImage::Format_ARGB32);
}

// The opaque pixels of a drawing that an image, in device pixels, does not show at a device
// pixel's offset.
inline int misses(const QImage& image, QPoint origin, const QImage& drawing) {
    int missed = 0;
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            const QColor pixel = drawing.pixelColor(x, y);
            if (pixel.alpha() != 0)
                missed += image.pixelColor(origin.x() + x, origin.y() + y) != pixel.toRgb();
        }
    }
    return missed;
}

// Looks at the next message box once it is open, then answers it with its button: also when
// the look fails, since a box left open would hold the test for ever. Call before the box opens.
inline void whenABoxOpens(std::function<void(QMessageBox&)> look) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, look = std::move(look)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        look(*box);
        if (QAbstractButton* button = box->buttons().value(0)) button->click();
    });
    poll->start();
}

}  // namespace testing_support
