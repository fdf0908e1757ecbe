// Loading the text machinery and the layouts' faces after the first window has painted.
#include "qt/textwarmup.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "qt/qtruntime.h"

namespace qt {

namespace {

// What any window may show: figures and letters.
const char* const kSample = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz'!";

}  // namespace

void TextWarmUp::watch(QWidget& window) {
    if (!done_ && !cancelled_) window.installEventFilter(this);
}

bool TextWarmUp::eventFilter(QObject* watched, QEvent* event) {
    if (done_ || cancelled_) {
        watched->removeEventFilter(this);
    } else if (event->type() == QEvent::Paint && !scheduled_) {
        // Once this paint has gone to the screen: the event loop flushes it first.
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] { run(); });
    }
    return false;
}

void TextWarmUp::run() {
    if (done_ || cancelled_) return;
    // The default face and every face the layouts name, plain and bold: each is a file of its
    // own. Shaping the text lays it out with HarfBuzz and puts its glyphs in the glyph cache.
    std::vector<QFont> fonts{QApplication::font()};
    for (const auto& face : kFaces) {
        QFont font = QApplication::font();
        font.setFamily(face.first);
        fonts.push_back(font);
    }
    const QString sample = QString::fromLatin1(kSample);
    for (QFont font : fonts) {
        for (const bool bold : {false, true}) {
            font.setBold(bold);
            QImage image(64, QFontMetrics(font).height(), QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, sample);
        }
    }
    done_ = true;
}

}  // namespace qt
