#include "qt/textwarmup.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "runtime/controls.h"
#include "qt/convert.h"

namespace forms::qt {

namespace {

// Every figure a total, a target or the points may show later.
const char* const kDigits = "0123456789";

// The text a control of any kind but a label shows in the default font.
QString shownText(const Control& control) {
    switch (control.kind()) {
        case ControlKind::Frame:
            return toQString(static_cast<const Frame&>(control).caption());
        case ControlKind::CheckBox:
            return toQString(static_cast<const CheckBox&>(control).caption());
        case ControlKind::CommandButton:
            return toQString(static_cast<const CommandButton&>(control).caption()).remove('&');
        case ControlKind::TextBox:
            return toQString(static_cast<const TextBox&>(control).text());
        default:
            return {};
    }
}

}  // namespace

void TextWarmUp::add(const Form& form) {
    // The font every widget starts from; a label's own font is made from it, as its widget
    // makes it.
    const QFont base = QApplication::font();
    for (const Control* control : form.controls()) {
        if (control->kind() == ControlKind::Label) {
            const auto& label = static_cast<const Label&>(*control);
            sample(toQFont(label.font(), base), toQString(label.caption()));
        } else {
            sample(base, shownText(*control));
        }
    }
}

void TextWarmUp::sample(const QFont& font, const QString& text) {
    for (Sample& s : samples_) {
        if (s.font == font) {
            s.text += text;
            return;
        }
    }
    samples_.push_back({font, QString::fromLatin1(kDigits) + text});
}

void TextWarmUp::watch(QWidget& window) {
    if (pending()) window.installEventFilter(this);
}

bool TextWarmUp::eventFilter(QObject* watched, QEvent* event) {
    if (!pending()) {
        watched->removeEventFilter(this);
    } else if (event->type() == QEvent::Paint && !scheduled_) {
        // Once this paint has gone to the screen: the event loop flushes it first.
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] { run(); });
    }
    return false;
}

void TextWarmUp::run() {
    for (const Sample& s : samples_) {
        // Shaping the whole text lays it out with HarfBuzz and puts every glyph in the font's
        // glyph cache, however little of it the small image holds.
        QImage image(64, QFontMetrics(s.font).height(), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(s.font);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, s.text);
    }
    samples_.clear();
}

}  // namespace forms::qt
