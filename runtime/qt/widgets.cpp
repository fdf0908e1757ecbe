#include "runtime/qt/widgets.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "runtime/input.h"
#include "runtime/qt/convert.h"

namespace forms::qt {

namespace {

QRect widgetRect(const Control& control) {
    if (control.kind() == ControlKind::PictureBox &&
        static_cast<const PictureBox&>(control).align() == 1) {
        // Docked to the top edge, the whole width of the form.
        return {0, 0, toWholePixels(control.form().clientWidth()), toWholePixels(control.height())};
    }
    QRect rect = toPixelRect(control.left(), control.top(), control.width(), control.height());
    if (const Control* container = control.container();
        container != nullptr && container->kind() == ControlKind::PictureBox) {
        const int inset = PictureBoxWidget::inset(static_cast<const PictureBox&>(*container));
        rect.translate(inset, inset);
    }
    return rect;
}

// Sets a colour for every state, so that a disabled window keeps its designed colours.
void setColor(QWidget& widget, QPalette::ColorRole role, QColor color) {
    QPalette palette = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
    widget.setPalette(palette);
}

void setUpView(QWidget& widget, Control& control, ControlView& view) {
    widget.setObjectName(toQString(control.name()));
    if (!control.accessibleName().empty())
        widget.setAccessibleName(toQString(control.accessibleName()));
    control.setView(&view);
    applyCommon(widget, control, Property::Geometry);
    applyCommon(widget, control, Property::Visible);
    applyCommon(widget, control, Property::Enabled);
}

}  // namespace

void applyCommon(QWidget& widget, const Control& control, Property property) {
    switch (property) {
        case Property::Geometry:
        case Property::Left:
        case Property::Top:
            widget.setGeometry(widgetRect(control));
            break;
        case Property::Visible:
            widget.setVisible(control.visible());
            break;
        case Property::Enabled:
            widget.setEnabled(control.enabled());
            break;
        default:
            break;
    }
}

// --- Frame

FrameWidget::FrameWidget(Frame& frame, QWidget* parent) : QGroupBox(parent), frame_(frame) {
    setTitle(toQString(frame.caption()));
    setFocusPolicy(Qt::NoFocus);
    setUpView(*this, frame, *this);
}

void FrameWidget::propertyChanged(Property property) {
    applyCommon(*this, frame_, property);
}

void FrameWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Active, QPalette::Light));
    painter.drawRect(box.adjusted(1, 1, 0, 0));
    const QString caption = title();
    if (caption.isEmpty()) return;
    const QRect captionRect(6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    style()->drawItemText(&painter, captionRect, Qt::AlignCenter, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}

// --- Label

LabelWidget::LabelWidget(Label& label, QWidget* parent) : QLabel(parent), label_(label) {
    // A name a player types is shown as typed: never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    const Qt::Alignment horizontal = label.alignment() == Alignment::Center  ? Qt::AlignHCenter
                                     : label.alignment() == Alignment::Right ? Qt::AlignRight
                                                                             : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
    if (label.borderStyle() == 1) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
    if (label.backStyle() == 1) {
        setAutoFillBackground(true);
        if (label.backColor())
            setColor(*this, QPalette::Window, toQColor(*label.backColor(), palette()));
    }
    if (label.foreColor())
        setColor(*this, QPalette::WindowText, toQColor(*label.foreColor(), palette()));
    setFont(toQFont(label.font(), font()));
    setText(toQString(label.caption()));
    setUpView(*this, label, *this);
}

void LabelWidget::propertyChanged(Property property) {
    if (property == Property::Caption)
        setText(toQString(label_.caption()));
    else
        applyCommon(*this, label_, property);
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) input::doubleClick(label_);
    event->accept();
}

// --- TextBox

TextBoxWidget::TextBoxWidget(TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
    if (box.maxLength() > 0) setMaxLength(box.maxLength());
    // A locked box takes the focus but refuses typing.
    setReadOnly(box.locked());
    setFocusPolicy(Qt::StrongFocus);
    setText(toQString(box.text()));
    setCursorPosition(0);
    connect(this, &QLineEdit::textEdited, this, &TextBoxWidget::userEdited);
    setUpView(*this, box, *this);
}

void TextBoxWidget::userEdited(const QString& text) {
    input::edit(box_, text.toStdString());
    // What the model took is what the box shows, whether or not it took it all.
    const QString taken = toQString(box_.text());
    if (this->text() != taken) setText(taken);
}

void TextBoxWidget::propertyChanged(Property property) {
    if (property == Property::Text) {
        const QString text = toQString(box_.text());
        if (this->text() != text) setText(text);
    } else {
        applyCommon(*this, box_, property);
    }
}

// --- CheckBox

CheckBoxWidget::CheckBoxWidget(CheckBox& box, QWidget* parent) : QCheckBox(parent), box_(box) {
    // The box alone: the caption would not fit beside it.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(toQString(box.caption()));
    setChecked(box.value() == 1);
    // No rule handles a click on a dart box: the model's value stays what the box shows.
    connect(this, &QCheckBox::clicked, this, [this] { setChecked(box_.value() == 1); });
    setUpView(*this, box, *this);
}

void CheckBoxWidget::propertyChanged(Property property) {
    if (property == Property::Value)
        setChecked(box_.value() == 1);
    else
        applyCommon(*this, box_, property);
}

// --- CommandButton

CommandButtonWidget::CommandButtonWidget(CommandButton& button, QWidget* parent)
    : QPushButton(parent), button_(button) {
    // Qt reads the '&' of "E&xit" as the access key, as the caption means it.
    setText(toQString(button.caption()));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { input::click(button_); });
    setUpView(*this, button, *this);
    if (accessibleName().isEmpty()) setAccessibleName(toQString(button.caption()).remove('&'));
}

void CommandButtonWidget::propertyChanged(Property property) {
    if (property == Property::Caption)
        setText(toQString(button_.caption()));
    else
        applyCommon(*this, button_, property);
}

// --- PictureBox

PictureBoxWidget::PictureBoxWidget(PictureBox& box, QWidget* parent)
    : QWidget(parent), box_(box), pixmap_(toPixmap(box.picture().large)) {
    setFocusPolicy(box.align() == 0 ? Qt::StrongFocus : Qt::NoFocus);
    setUpView(*this, box, *this);
}

void PictureBoxWidget::propertyChanged(Property property) {
    applyCommon(*this, box_, property);
}

void PictureBoxWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const int in = inset(box_);
    const QRect inside = rect().adjusted(in, in, -in, -in);
    painter.fillRect(inside, box_.backColor() ? toQColor(*box_.backColor(), palette())
                                              : palette().color(QPalette::Window));
    if (in > 0) qDrawShadePanel(&painter, rect(), palette(), true, in);
    painter.setClipRect(inside);
    // One picture pixel to one logical pixel; a denser screen repeats pixels, never blurs them.
    painter.drawPixmap(inside.topLeft(), pixmap_);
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
        input::click(box_);
    }
    event->accept();
}

// --- Image

ImageWidget::ImageWidget(Image& image, QWidget* parent)
    : QWidget(parent), image_(image), pixmap_(toPixmap(image.picture().large)) {
    // The dart is a picture on the board, not a thing to click: input reaches what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setUpView(*this, image, *this);
}

void ImageWidget::propertyChanged(Property property) {
    applyCommon(*this, image_, property);
}

void ImageWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

// --- Shape

ShapeWidget::ShapeWidget(Shape& shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setUpView(*this, shape, *this);
}

void ShapeWidget::propertyChanged(Property property) {
    applyCommon(*this, shape_, property);
}

void ShapeWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor border = toQColor(shape_.borderColor(), palette());
    const double penWidth = shape_.borderWidth();
    painter.setPen(penWidth > 0 ? QPen(border, penWidth) : QPen(Qt::NoPen));
    painter.setBrush(shape_.fillStyle() == 0 ? QBrush(toQColor(shape_.fillColor(), palette()))
                                             : QBrush(Qt::NoBrush));
    // The border lies inside the shape's edge.
    const double half = penWidth / 2;
    if (shape_.shape() == ShapeKind::Circle) {
        // The box in exact logical pixels from the whole pixel the widget starts at, so that
        // circles that share a centre in twips share it on screen at any scale.
        const QRectF box(toPixels(shape_.left()) - toWholePixels(shape_.left()),
                         toPixels(shape_.top()) - toWholePixels(shape_.top()),
                         toPixels(shape_.width()), toPixels(shape_.height()));
        const double diameter = std::min(box.width(), box.height());
        const QRectF circle(box.center().x() - diameter / 2, box.center().y() - diameter / 2,
                            diameter, diameter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    } else {
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

// --- Timer

TimerBinding::TimerBinding(Timer& timer, QObject* parent) : QObject(parent), timer_(timer) {
    setObjectName(toQString(timer.name()));
    connect(&qtimer_, &QTimer::timeout, this, [this] { timer_.fire(); });
    qtimer_.setTimerType(Qt::PreciseTimer);
    timer.setView(this);
    sync();
}

void TimerBinding::sync() {
    if (timer_.running() && !qtimer_.isActive()) qtimer_.start(timer_.interval());
    if (!timer_.running()) qtimer_.stop();
}

void TimerBinding::propertyChanged(Property /*property*/) {
    sync();
}

}  // namespace forms::qt
