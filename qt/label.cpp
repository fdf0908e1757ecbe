// The label's widget: where its text goes (LabelLayout, one layout for painting and for
// assistive technology), the font size that fits, and its double click.
#include "qt/widgets.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

#include "qt/convert.h"
#include "runtime/input.h"

namespace qt {

using namespace runtime;

namespace {

// Whether a text laid out with these flags, drawn at this density, keeps its ink inside the
// box and clear of its edge by a pixel (a left-aligned text may start on the left edge).
bool inkFits(const QFont& font, const QString& text, const QRect& box, int flags, qreal ratio) {
    constexpr int kMargin = 8;
    const QRect drawn(kMargin, kMargin, box.width(), box.height());
    QImage image((QSizeF(box.size() + QSize(2 * kMargin, 2 * kMargin)) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(drawn, flags, text);
    painter.end();
    const int left = qRound(kMargin * ratio) + ((flags & Qt::AlignLeft) != 0 ? 0 : 1);
    const int top = qRound(kMargin * ratio) + 1;
    const int right = qRound((kMargin + box.width()) * ratio) - 1;  // first pixel outside
    const int bottom = qRound((kMargin + box.height()) * ratio) - 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0 && (x < left || x >= right || y < top || y >= bottom))
                return false;
        }
    }
    return true;
}

// The largest pixel size up to the font's own at which a text laid out with these flags fits
// the box, with `spare` pixels to spare each way, or where its ink, drawn at this density,
// fits inside the box anyway: the ink of a glyph may reach past its line, or stop short of it.
QFont fittingFont(QFont font, const QString& text, const QRect& box, int flags, int spare,
                  qreal ratio) {
    // The smallest size a label's text shrinks to; below it no text is read anyway.
    constexpr int kSmallestPixelSize = 6;
    for (int size = font.pixelSize(); size > kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
        if (needed.width() + spare <= box.width() && needed.height() + spare <= box.height()) break;
        if (spare > 0 && needed.width() <= box.width() && needed.height() <= box.height() &&
            inkFits(font, text, box, flags, ratio))
            break;
    }
    return font;
}

}  // namespace

LabelWidget::LabelWidget(Label& label, QWidget* parent)
    : ControlWidget(label, parent), layoutFont_(parent->font()) {
    // A name a player types is shown as typed: never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
}

LabelLayout LabelWidget::layOut() const {
    // A pixel between a framed label's text and its border all round; a label without one
    // keeps that pixel to spare inside its own edge.
    const bool framed = frameShape() != QFrame::NoFrame;
    const int inset = frameWidth() + (framed ? 1 : 0);
    LabelLayout layout{layoutFont_, rect().adjusted(inset, inset, -inset, -inset),
                       static_cast<int>(alignment()) | Qt::TextWordWrap};
    if (layoutFont_.pixelSize() > 0 && !text().isEmpty())
        layout.font = fittingFont(layoutFont_, text(), layout.box, layout.flags, framed ? 0 : 1,
                                  devicePixelRatioF());
    // A framed label is a display: its text in the middle, from a whole pixel, since text
    // placed at half a pixel is drawn blurred.
    if (framed && !text().isEmpty()) {
        const int height =
            QFontMetrics(layout.font).boundingRect(layout.box, layout.flags, text()).height();
        layout.box.setTop(layout.box.top() + std::max(0, (layout.box.height() - height) / 2));
    }
    return layout;
}

const LabelLayout& LabelWidget::layout() {
    if (!layout_) {
        layout_ = layOut();
        // The widget's own font is what it draws in, for everything that asks it.
        if (layout_->font != font()) setFont(layout_->font);
    }
    return *layout_;
}

void LabelWidget::relayout() {
    layout_.reset();
    // A label on screen is laid out at once, so that its font is the one it will be drawn in;
    // one not shown yet (being built, or hidden) when it is first painted or read.
    if (isVisible()) layout();
    update();
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void LabelWidget::paintEvent(QPaintEvent* /*event*/) {
    // QLabel itself would indent top-aligned text inside a frame by half an "x": the
    // scoreboard's digits lost their bottom ten pixels to it. So the text goes where the
    // layout puts it.
    const LabelLayout& where = layout();
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty()) return;
    painter.setFont(where.font);
    style()->drawItemText(&painter, where.box, where.flags, palette(), isEnabled(), text(),
                          foregroundRole());
}

void LabelWidget::applyOwn(Property property) {
    const Label& label = model();
    switch (property) {
        case Property::Caption: {
            const QString before = text();
            setText(toQString(label.caption()));
            relayout();
            if (text() != before) {
                CaptionChanged notice(before);
                QCoreApplication::sendEvent(this, &notice);
            }
            break;
        }
        case Property::Alignment:
        case Property::BorderStyle: {
            // By Alignment's codes: Left, Right, Center.
            constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignRight,
                                                         Qt::AlignHCenter};
            setAlignment(kHorizontal[static_cast<int>(label.alignment())] | Qt::AlignTop);
            if (label.borderStyle() == BorderStyle::None) {
                setFrameStyle(QFrame::NoFrame);
            } else {
                setFrameStyle(QFrame::Panel | QFrame::Sunken);
                setLineWidth(1);
            }
            relayout();
            break;
        }
        case Property::BackStyle:
        case Property::BackColor:
            setAutoFillBackground(label.backStyle() == BackStyle::Opaque);
            if (label.backColor())
                setColor(*this, QPalette::Window, toQColor(*label.backColor(), palette()));
            break;
        case Property::ForeColor:
            if (label.foreColor())
                setColor(*this, QPalette::WindowText, toQColor(*label.foreColor(), palette()));
            break;
        case Property::Font:
            // The widget's font is the fitted one, which the layout sets.
            layoutFont_ = toQFont(label.font(), parentWidget()->font());
            relayout();
            break;
        default:
            break;
    }
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) input::doubleClick(model());
    event->accept();
}

}  // namespace qt
