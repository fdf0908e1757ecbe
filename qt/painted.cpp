// The widgets that paint their controls themselves: a picture box, an image, a shape.
#include "qt/widgets.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

#include "qt/convert.h"
#include "runtime/geometry.h"
#include "runtime/input.h"

namespace qt {

using namespace runtime;

namespace {

// The picture one picture pixel to a device pixel, made again when the window has moved to a
// screen of another density since it was made.
const QPixmap& pixmapForScreen(QPixmap& pixmap, const Picture& picture, const QWidget& widget) {
    if (pixmap.devicePixelRatio() != widget.devicePixelRatioF())
        pixmap = toPixmap(picture, widget.devicePixelRatioF());
    return pixmap;
}

}  // namespace

PictureBoxWidget::PictureBoxWidget(PictureBox& box, QWidget* parent) : ControlWidget(box, parent) {}

void PictureBoxWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Picture:
            pixmap_ = toPixmap(model().picture(), devicePixelRatioF());
            update();
            break;
        case Property::Align:
            // A docked box is part of the window's frame of things, not a thing to press.
            setFocusPolicy(model().align() == Align::None ? Qt::StrongFocus : Qt::NoFocus);
            update();
            break;
        case Property::BorderStyle:
        case Property::BackColor:
        case Property::ForeColor:
            update();
            break;
        default:
            break;
    }
}

void PictureBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    const PictureBox& box = model();
    QPainter painter(this);
    const int in = borderPixels(box);
    const QRect inside = rect().adjusted(in, in, -in, -in);
    painter.fillRect(inside, box.backColor() ? toQColor(*box.backColor(), palette())
                                             : palette().color(QPalette::Window));
    if (in > 0) qDrawShadePanel(&painter, rect(), palette(), true, in);
    painter.setClipRect(inside);
    painter.drawPixmap(inside.topLeft(), pixmapForScreen(pixmap_, box.picture(), *this));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = inside;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release over the box.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        input::click(model());
    }
    event->accept();
}

ImageWidget::ImageWidget(Image& image, QWidget* parent) : ControlWidget(image, parent) {
    // The dart is a picture on the board, not a thing to click: input reaches what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ImageWidget::applyOwn(Property property) {
    if (property != Property::Picture) return;
    pixmap_ = toPixmap(model().picture(), devicePixelRatioF());
    update();
}

void ImageWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmapForScreen(pixmap_, model().picture(), *this));
}

ShapeWidget::ShapeWidget(Shape& shape, QWidget* parent) : ControlWidget(shape, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Shape:
        case Property::FillStyle:
        case Property::FillColor:
        case Property::BorderWidth:
        case Property::BorderColor:
            update();
            break;
        default:
            break;
    }
}

void ShapeWidget::paintEvent(QPaintEvent* /*event*/) {
    const Shape& shape = model();
    QPainter painter(this);
    const QColor border = toQColor(shape.borderColor(), palette());
    const double penWidth = shape.borderWidth();
    painter.setPen(penWidth > 0 ? QPen(border, penWidth) : QPen(Qt::NoPen));
    painter.setBrush(shape.fillStyle() == FillStyle::Solid
                         ? QBrush(toQColor(shape.fillColor(), palette()))
                         : QBrush(Qt::NoBrush));
    // The border lies inside the shape's edge.
    const double half = penWidth / 2;
    if (shape.shape() == ShapeKind::Circle) {
        // The box in exact logical pixels from the whole pixel the widget starts at, so that
        // circles that share a centre in twips share it on screen at any scale.
        const QRectF box(toPixels(shape.left()) - toWholePixels(shape.left()),
                         toPixels(shape.top()) - toWholePixels(shape.top()),
                         toPixels(shape.width()), toPixels(shape.height()));
        const double diameter = std::min(box.width(), box.height());
        const QRectF circle(box.center().x() - diameter / 2, box.center().y() - diameter / 2,
                            diameter, diameter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    } else {
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

}  // namespace qt
