// The label's widget: where its text goes (LabelLayout, one layout for painting and for
// assistive technology), the font size that fits, and its double click.
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

#include "qt/accessible.h"
#include "qt/convert.h"
#include "qt/widgets.h"
#include "runtime/input.h"

namespace qt {

namespace {

// By Alignment's codes: Left, Right, Center.
constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

// The smallest size a label's text shrinks to; below it no text is read anyway.
constexpr int kSmallestPixelSize = 6;

// The largest pixel size up to the font's own at which a text laid out with these flags fits
// the box, with `spare` pixels to spare each way: the ink of a glyph may reach the last pixel
// of its line.
QFont fittingFont(QFont font, const QString& text, const QRect& box, int flags, int spare) {
    for (int size = font.pixelSize(); size > kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
        if (needed.width() + spare <= box.width() && needed.height() + spare <= box.height()) break;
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
        layout.font = fittingFont(layoutFont_, text(), layout.box, layout.flags, framed ? 0 : 1);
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
            accessible::captionChanged(*this, before);
            break;
        }
        case Property::Alignment:
        case Property::BorderStyle:
            setAlignment(kHorizontal[static_cast<int>(label.alignment())] | Qt::AlignTop);
            if (label.borderStyle() == BorderStyle::None) {
                setFrameStyle(QFrame::NoFrame);
            } else {
                setFrameStyle(QFrame::Panel | QFrame::Sunken);
                setLineWidth(1);
            }
            relayout();
            break;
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
            layoutFont_ = toQFont(label.font(), parentWidget()->font());
            setFont(layoutFont_);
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
