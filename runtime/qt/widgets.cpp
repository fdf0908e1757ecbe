#include "runtime/qt/widgets.h"

#include <qdrawutil.h>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "runtime/geometry.h"
#include "runtime/input.h"
#include "runtime/qt/accessible.h"
#include "runtime/qt/convert.h"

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
    Fitted fitting{box, flags, text(), layoutFont_, devicePixelRatioF()};
    if (fitted_ == fitting) return;
    fitted_ = std::move(fitting);
    const QFont fitted =
        layoutFont_.pixelSize() > 0 && !text().isEmpty()
            ? fittingFont(layoutFont_, text(), box, flags, framed ? 0 : 1, devicePixelRatioF())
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
            // The font is the fitted one: set by fitText, which keeps it while nothing moved.
            layoutFont_ = toQFont(label.font(), parentWidget()->font());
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

// Whether `at` falls between the two halves of a surrogate pair of `text`.
bool splitsPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() &&
           text[at].isLowSurrogate();
}

// The text without halves of characters (a selection or a write that began inside a surrogate
// pair parts one), and the caret moved back by what went before it.
std::pair<QString, int> whole(const QString& text, int caret) {
    QString kept;
    kept.reserve(text.size());
    int movedBack = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (splitsPair(text, i + 1)) {
            kept += text[i];
            kept += text[++i];
        } else if (text[i].isSurrogate()) {
            movedBack += i < caret ? 1 : 0;
        } else {
            kept += text[i];
        }
    }
    return {kept, caret - movedBack};
}

// An edit of `before` that made `after`, as the box keeps it: what the edit took away stays
// away; of what it put in, the whole characters as a user perceives them (a letter with its
// accents, an emoji sequence) while the text keeps at most `most` characters as the model
// counts them (code points; 0 sets no limit). No half of a character is kept. The caret goes
// after what was kept.
std::pair<QString, int> fitted(const QString& before, const QString& after, int most) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    // What the edit put in, [start, stop) of `after`; a character it changed whose first or
    // last half happens to be the same before and after is the edit's, whole.
    qsizetype start = head;
    qsizetype stop = after.size() - tail;
    if (start < stop && splitsPair(after, start)) --start;
    if (start < stop && splitsPair(after, stop)) ++stop;
    // Character boundaries, from the one at or before the start. The toolkit's finder may
    // report one inside a surrogate pair (after some scripts' marks), so a pair is never parted
    // here whatever it says.
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Grapheme, after);
    const auto boundary = [&](qsizetype at) {
        if (at <= 0 || at >= after.size()) return true;
        if (splitsPair(after, at)) return false;
        bounds.setPosition(at);
        return bounds.isAtBoundary();
    };
    qsizetype from = start;
    while (!boundary(from)) --from;
    int room = most > 0 ? most - characters(after.first(start) + after.sliced(stop))
                        : std::numeric_limits<int>::max();
    QString taken;
    for (qsizetype to = from + 1; from < stop && to <= after.size(); ++to) {
        if (!boundary(to)) continue;
        // Of each character, the part the edit put in.
        const qsizetype first = std::max(from, start);
        const QString part = whole(after.mid(first, std::min(to, stop) - first), 0).first;
        room -= characters(part);
        if (room < 0) break;
        taken += part;
        from = to;
    }
    QString result = after.first(start) + taken + after.sliced(stop);
    int caret = static_cast<int>(start + taken.size());
    // Where a deletion parted two characters, their halves left on either side may meet as a
    // pair no one typed: both go.
    if (taken.isEmpty() && before.size() - tail > head && splitsPair(result, start)) {
        result.remove(start - 1, 2);
        --caret;
    }
    return whole(result, caret);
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
            if (const QString text = toQString(box.text()); this->text() != text) {
                setText(text);
                // A text the program writes starts the history afresh, as the toolkit's does.
                if (!stepping_) {
                    states_ = {text};
                    state_ = 0;
                }
            }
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
    const auto [edited, caret] = fitted(toQString(model().text()), text, model().maxLength());
    input::edit(model(), edited.toStdString());
    // What the model took is what the box shows, whether or not it took it all.
    const QString taken = toQString(model().text());
    if (this->text() != taken) {
        setText(taken);
        setCursorPosition(caret);
    }
    if (!stepping_ && taken != states_[state_]) {
        states_.resize(state_ + 1);
        states_.append(taken);
        ++state_;
    }
}

void TextBoxWidget::step(int by) {
    const qsizetype to = state_ + by;
    if (isReadOnly() || to < 0 || to >= states_.size()) return;
    state_ = to;
    stepping_ = true;
    setText(states_[state_]);
    stepping_ = false;
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        step(event->matches(QKeySequence::Undo) ? -1 : 1);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBoxWidget::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        const int by = action->objectName() == QLatin1String("edit-undo")   ? -1
                       : action->objectName() == QLatin1String("edit-redo") ? 1
                                                                            : 0;
        if (by == 0) continue;
        action->disconnect();
        const qsizetype to = state_ + by;
        action->setEnabled(!isReadOnly() && to >= 0 && to < states_.size());
        connect(action, &QAction::triggered, this, [this, by] { step(by); });
    }
    menu->exec(event->globalPos());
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
