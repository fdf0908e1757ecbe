// Loading the text machinery while the first window waits, so that later windows show their
// text sooner.
#pragma once

#include <QObject>

class QWidget;

namespace qt {

// The first text a process draws loads fontconfig and its configuration, FreeType, HarfBuzz
// and a face (some 46 M instructions), and each face more. A splash shows no text and waits a
// second: the binding draws the faces the layouts use into a small image then. It runs once a
// watched window has painted, so that window's first frame is not delayed, and only once.
class TextWarmUp : public QObject {
public:
    // Warms up after the window's first paint, unless that is done or cancelled.
    void watch(QWidget& window);
    // The program has ended: nothing more is loaded.
    void cancel() { cancelled_ = true; }
    bool done() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    bool scheduled_ = false;
    bool cancelled_ = false;
    bool done_ = false;
};

}  // namespace qt
