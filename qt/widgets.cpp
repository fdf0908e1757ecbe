#include "qt/widgets.h"

#include <qdrawutil.h>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <tuple>
#include <utility>

#include "runtime/geometry.h"
#include "runtime/input.h"
#include "qt/accessible.h"
#include "qt/convert.h"

namespace forms::qt {

namespace {

// An image's held-back place, posted at the normal priority: it comes before the repaint,
// which Qt posts at a lower one.
const QEvent::Type kShowHeldPlace = static_cast<QEvent::Type>(QEvent::registerEventType());

// Sets a colour for every state, so that a disabled window keeps its designed colours.
void setColor(QWidget& widget, QPalette::ColorRole role, QColor color) {
    QPalette palette = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
    widget.setPalette(palette);
}

Qt::Alignment horizontal(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return Qt::AlignHCenter;
        case Alignment::Right:
            return Qt::AlignRight;
        case Alignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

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

void applyCommon(QWidget& widget, const Control& control, Property property) {
    switch (property) {
        case Property::Geometry:
        case Property::Left:
        case Property::Top:
            widget.setGeometry(toQRect(placeInContainer(control)));
            break;
        case Property::Visible:
            widget.setVisible(control.visible());
            accessible::presenceChanged(widget, control.visible());
            break;
        case Property::Enabled:
            widget.setEnabled(control.enabled());
            break;
        case Property::AccessibleName:
            if (!control.accessibleName().empty())
                widget.setAccessibleName(toQString(control.accessibleName()));
            break;
        default:
            break;
    }
}

// --- Frame

FrameWidget::FrameWidget(Frame& frame, QWidget* parent) : ControlWidget(frame, parent) {
    setFocusPolicy(Qt::NoFocus);
    bind();
}

bool FrameWidget::applyOwn(Property property) {
    if (property != Property::Caption) return false;
    setTitle(toQString(model().caption()));
    return true;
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

LabelWidget::LabelWidget(Label& label, QWidget* parent)
    : ControlWidget(label, parent), layoutFont_(parent->font()) {
    // A name a player types is shown as typed: never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    bind();
}

void LabelWidget::fitText() {
    // A label hidden on purpose is never drawn: its text is fitted when it shows.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    // A pixel between a framed label's text and its border all round; a label without one
    // keeps that pixel to spare inside its own edge.
    const bool framed = frameShape() != QFrame::NoFrame;
    const int inset = frameWidth() + (framed ? 1 : 0);
    const QRect box = rect().adjusted(inset, inset, -inset, -inset);
    const int flags = static_cast<int>(alignment()) | Qt::TextWordWrap;
    // Laying the text out is the dear part: done again only when something it depends on moved.
    Fitted fitting{box, flags, text(), layoutFont_};
    if (fitted_ == fitting) return;
    fitted_ = std::move(fitting);
    const QFont fitted = layoutFont_.pixelSize() > 0 && !text().isEmpty()
                             ? fittingFont(layoutFont_, text(), box, flags, framed ? 0 : 1)
                             : layoutFont_;
    if (fitted != font()) setFont(fitted);
    textBox_ = box;
    // A framed label is a display: its text in the middle, from a whole pixel, since text
    // placed at half a pixel is drawn blurred.
    if (framed && !text().isEmpty()) {
        const int height = QFontMetrics(fitted).boundingRect(box, flags, text()).height();
        textBox_.setTop(box.top() + std::max(0, (box.height() - height) / 2));
    }
    update();
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitText();
}

void LabelWidget::paintEvent(QPaintEvent* /*event*/) {
    // QLabel itself would indent top-aligned text inside a frame by half an "x": the
    // scoreboard's digits lost their bottom ten pixels to it. So the text goes where fitText
    // put it.
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty()) return;
    style()->drawItemText(&painter, textBox_, static_cast<int>(alignment()) | Qt::TextWordWrap,
                          palette(), isEnabled(), text(), foregroundRole());
}

bool LabelWidget::applyOwn(Property property) {
    const Label& label = model();
    switch (property) {
        case Property::Caption: {
            const QString before = text();
            setText(toQString(label.caption()));
            fitText();
            accessible::captionChanged(*this, before);
            return true;
        }
        case Property::Alignment:
        case Property::BorderStyle:
            setAlignment(horizontal(label.alignment()) | Qt::AlignTop);
            if (label.borderStyle() == BorderStyle::None) {
                setFrameStyle(QFrame::NoFrame);
            } else {
                setFrameStyle(QFrame::Panel | QFrame::Sunken);
                setLineWidth(1);
            }
            fitText();
            return true;
        case Property::BackStyle:
        case Property::BackColor:
            setAutoFillBackground(label.backStyle() == BackStyle::Opaque);
            if (label.backColor())
                setColor(*this, QPalette::Window, toQColor(*label.backColor(), palette()));
            return true;
        case Property::ForeColor:
            if (label.foreColor())
                setColor(*this, QPalette::WindowText, toQColor(*label.foreColor(), palette()));
            return true;
        case Property::Font:
            layoutFont_ = toQFont(label.font(), parentWidget()->font());
            setFont(layoutFont_);
            fitText();
            return true;
        case Property::Visible:
            applyCommon(*this, label, property);
            fitText();
            return true;
        default:
            return false;
    }
}

void LabelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) input::doubleClick(model());
    event->accept();
}

// --- TextBox

namespace {

int characters(const QString& text) {
    return static_cast<int>(input::characterCount(text.toStdString()));
}

// An edit of `before` that made `after`, cut so the text keeps at most `most` characters as
// the model counts them (code points): of what the edit inserted, the whole characters that
// fit, as a user perceives them (a letter with its accents, a surrogate pair). The caret
// goes after what was kept.
std::pair<QString, int> fitted(const QString& before, const QString& after, int most) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    // The inserted part from the character boundary at or before its start to the one at or
    // after its end.
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Grapheme, after);
    bounds.setPosition(head);
    if (!bounds.isAtBoundary()) head = bounds.toPreviousBoundary();
    bounds.setPosition(after.size() - tail);
    const qsizetype end = bounds.isAtBoundary() ? bounds.position() : bounds.toNextBoundary();
    const QString kept = after.first(head) + after.sliced(end);
    int room = most - characters(kept);
    qsizetype taken = head;
    bounds.setPosition(head);
    for (qsizetype next = bounds.toNextBoundary(); next != -1 && next <= end;
         next = bounds.toNextBoundary()) {
        room -= characters(after.sliced(taken, next - taken));
        if (room < 0) break;
        taken = next;
    }
    return {after.first(taken) + after.sliced(end), static_cast<int>(taken)};
}

}  // namespace

TextBoxWidget::TextBoxWidget(TextBox& box, QWidget* parent) : ControlWidget(box, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Any change of the text but the model's own is the user's: typed, pasted, or written by
    // an assistive technology through the editable-text interface.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != toQString(model().text())) userEdited(text);
    });
    bind();
    setCursorPosition(0);
}

bool TextBoxWidget::applyOwn(Property property) {
    const TextBox& box = model();
    switch (property) {
        case Property::Text:
            if (const QString text = toQString(box.text()); this->text() != text) setText(text);
            return true;
        case Property::MaxLength:
            // Kept by userEdited, as the model counts characters: the toolkit's own limit
            // counts UTF-16 units and would split a character.
            return true;
        case Property::Locked:
            // A locked box takes the focus but refuses typing.
            setReadOnly(box.locked());
            return true;
        default:
            return false;
    }
}

void TextBoxWidget::userEdited(const QString& text) {
    QString edited = text;
    int caret = cursorPosition();
    const TextBox& box = model();
    if (box.maxLength() > 0)
        std::tie(edited, caret) = fitted(toQString(box.text()), text, box.maxLength());
    input::edit(model(), edited.toStdString());
    // What the model took is what the box shows, whether or not it took it all.
    const QString taken = toQString(model().text());
    if (this->text() != taken) {
        setText(taken);
        setCursorPosition(caret);
    }
}

// --- CheckBox

CheckBoxWidget::CheckBoxWidget(CheckBox& box, QWidget* parent) : ControlWidget(box, parent) {
    // The box alone: the caption would not fit beside it.
    setFocusPolicy(Qt::NoFocus);
    // No rule handles a click on a dart box: the model's value stays what the box shows.
    connect(this, &QCheckBox::clicked, this,
            [this] { setChecked(model().value() == CheckValue::Checked); });
    bind();
}

bool CheckBoxWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Caption:
            // Drawn beside the box, where the layout's narrow box cuts it off.
            setText(toQString(model().caption()));
            return true;
        case Property::Value:
            setChecked(model().value() == CheckValue::Checked);
            return true;
        default:
            return false;
    }
}

// --- CommandButton

CommandButtonWidget::CommandButtonWidget(CommandButton& button, QWidget* parent)
    : ControlWidget(button, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { input::click(model()); });
    bind();
}

bool CommandButtonWidget::applyOwn(Property property) {
    if (property != Property::Caption) return false;
    // Qt reads the '&' of "E&xit" as the access key, as the caption means it.
    setText(toQString(model().caption()));
    if (model().accessibleName().empty())
        setAccessibleName(toQString(model().caption()).remove('&'));
    return true;
}

// --- PictureBox

PictureBoxWidget::PictureBoxWidget(PictureBox& box, QWidget* parent) : ControlWidget(box, parent) {
    bind();
}

bool PictureBoxWidget::applyOwn(Property property) {
    const PictureBox& box = model();
    switch (property) {
        case Property::Picture:
            pixmap_ = toPixmap(box.picture().large);
            update();
            return true;
        case Property::Align:
        case Property::BorderStyle:
            // Both move what the box holds: its place, or where its inside begins.
            setFocusPolicy(box.align() == Align::None ? Qt::StrongFocus : Qt::NoFocus);
            applyCommon(*this, box, Property::Geometry);
            for (QObject* child : children()) {
                if (auto* view = dynamic_cast<ControlView*>(child))
                    view->propertyChanged(Property::Geometry);
            }
            update();
            return true;
        case Property::BackColor:
        case Property::ForeColor:
            update();
            return true;
        default:
            return false;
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
        input::click(model());
    }
    event->accept();
}

// --- Image

ImageWidget::ImageWidget(Image& image, QWidget* parent) : ControlWidget(image, parent) {
    // The dart is a picture on the board, not a thing to click: input reaches what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    bind();
}

bool ImageWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Picture:
            pixmap_ = toPixmap(model().picture().large);
            update();
            return true;
        case Property::Left:
        case Property::Top:
        case Property::Geometry:
            holdPlace();
            return true;
        default:
            return false;
    }
}

void ImageWidget::holdPlace() {
    // Taken now, so that the widget never reads its control later, when it may be no view.
    heldPlace_ = toQRect(placeInContainer(model()));
    if (!isVisible()) {
        // Off screen a move paints nothing: placed at once.
        placeHeld_ = false;
        setGeometry(heldPlace_);
        return;
    }
    if (placeHeld_) return;
    placeHeld_ = true;
    QCoreApplication::postEvent(this, new QEvent(kShowHeldPlace));
}

void ImageWidget::showHeldPlace() {
    if (!placeHeld_) return;
    placeHeld_ = false;
    setGeometry(heldPlace_);
}

bool ImageWidget::event(QEvent* event) {
    if (event->type() != kShowHeldPlace) return QWidget::event(event);
    showHeldPlace();
    return true;
}

void ImageWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

// --- Shape

ShapeWidget::ShapeWidget(Shape& shape, QWidget* parent) : ControlWidget(shape, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    bind();
}

bool ShapeWidget::applyOwn(Property property) {
    switch (property) {
        case Property::Shape:
        case Property::FillStyle:
        case Property::FillColor:
        case Property::BorderWidth:
        case Property::BorderColor:
            update();
            return true;
        default:
            return false;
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

// --- Timer

TimerBinding::TimerBinding(Timer& timer, QObject* parent) : QObject(parent), timer_(timer) {
    setObjectName(toQString(timer.name()));
    connect(&qtimer_, &QTimer::timeout, this, [this] { timer_.fire(); });
    qtimer_.setTimerType(Qt::PreciseTimer);
    timer.setView(this);
    sync();
}

void TimerBinding::sync() {
    if (!timer_.running()) {
        qtimer_.stop();
    } else if (!qtimer_.isActive() || qtimer_.interval() != timer_.interval()) {
        // A new interval counts from the moment it is written.
        qtimer_.start(timer_.interval());
    }
}

void TimerBinding::propertyChanged(Property /*property*/) {
    sync();
}

}  // namespace forms::qt
