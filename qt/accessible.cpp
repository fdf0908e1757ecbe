// The interfaces assistive technology reads: windows, frames, labels and picture boxes.
#include "qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "qt/formwindow.h"
#include "qt/widgets.h"
#include "runtime/input.h"
#include "runtime/label.h"
#include "runtime/picturebox.h"

namespace qt::accessible {

namespace {

// The control a widget shows, or nullptr: for a widget that shows none, and once the widget's
// window has let go of its form, which may then be gone.
Control* liveControl(const QWidget* widget) {
    const auto* bound = dynamic_cast<const ControlWidgetBase*>(widget);
    if (bound == nullptr) return nullptr;
    const auto* window = dynamic_cast<const FormWindow*>(widget->window());
    if (window == nullptr || window->released()) return nullptr;
    return &bound->control();
}

bool presented(const QWidget* widget) {
    const Control* control = liveControl(widget);
    if (control == nullptr || !control->visible()) return false;
    return control->kind() != ControlKind::Shape && control->kind() != ControlKind::Image;
}

// Runs an input from the event loop, as the window system delivers a mouse click, and only
// while the widget and its form are still there.
template <class Model>
void later(QWidget* widget, bool (*input)(Model&)) {
    QMetaObject::invokeMethod(
        widget,
        [widget, input] {
            if (Control* control = liveControl(widget)) input(static_cast<Model&>(*control));
        },
        Qt::QueuedConnection);
}

// A widget as assistive technology sees it: its children are the controls it presents.
class Presenter : public QAccessibleWidget {
public:
    Presenter(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> list = children();
        if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(list[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        const std::vector<QWidget*> list = children();
        const auto it = std::find(list.begin(), list.end(), child->object());
        return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
    }

protected:
    // The presented child widgets in reading order: by rows, then from left to right.
    std::vector<QWidget*> children() const {
        std::vector<QWidget*> list;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && presented(child)) list.push_back(child);
        }
        std::stable_sort(list.begin(), list.end(), [](const QWidget* a, const QWidget* b) {
            const QPoint p = a->pos();
            const QPoint q = b->pos();
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        });
        return list;
    }

    QString accessibleNameOr(const QString& fallback) const {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? fallback : name;
    }

    // An action that takes input: offered only while the control takes it.
    QStringList withAction(const QString& action, const Control* control) const {
        QStringList names = QAccessibleWidget::actionNames();
        if (control != nullptr && input::acceptsInput(*control)) names.prepend(action);
        return names;
    }
};

class WindowAccessible final : public Presenter {
public:
    explicit WindowAccessible(QWidget* window) : Presenter(window, QAccessible::Window) {}
};

class FrameAccessible final : public Presenter {
public:
    explicit FrameAccessible(QGroupBox* frame) : Presenter(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return Presenter::text(t);
        return accessibleNameOr(static_cast<const QGroupBox*>(widget())->title());
    }
};

class PictureAccessible final : public Presenter {
public:
    explicit PictureAccessible(QWidget* picture) : Presenter(picture, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return clickable() != nullptr ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override { return withAction(pressAction(), clickable()); }

    void doAction(const QString& action) override {
        if (action == pressAction())
            later<PictureBox>(widget(), &input::click);
        else
            Presenter::doAction(action);
    }

private:
    const PictureBox* clickable() const {
        const Control* control = liveControl(widget());
        const auto* box = static_cast<const PictureBox*>(control);
        return box != nullptr && box->onClick ? box : nullptr;
    }
};

// A caption's characters where the label draws them: in the font, box and flags of its one
// layout, from the top of that box, which holds the vertical centring.
class CaptionLayout {
public:
    explicit CaptionLayout(LabelWidget& label) {
        const LabelLayout& where = label.layout();
        layout_.setText(label.text());
        layout_.setFont(where.font);
        QTextOption option(Qt::Alignment(where.flags) & Qt::AlignHorizontal_Mask);
        option.setWrapMode((where.flags & Qt::TextWordWrap) != 0 ? QTextOption::WordWrap
                                                                 : QTextOption::NoWrap);
        layout_.setTextOption(option);
        layout_.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(where.box.width());
            line.setPosition({0, height});
            height += line.height();
        }
        layout_.endLayout();
        origin_ = where.box.topLeft();
    }

    // In the label's coordinates; empty for an offset outside the text.
    QRectF characterRect(int offset) const {
        const QTextLine line = layout_.lineForTextPosition(offset);
        if (!line.isValid() || offset >= layout_.text().size()) return {};
        const qreal left = line.cursorToX(offset);
        const qreal right = line.cursorToX(offset + 1);
        return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height())
            .translated(origin_);
    }

    int offsetAt(QPointF point) const {
        point -= origin_;
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
            const qreal left = line.cursorToX(line.textStart());
            const qreal right = line.cursorToX(line.textStart() + line.textLength());
            if (point.x() < left || point.x() >= right) return -1;
            return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

private:
    QTextLayout layout_;
    QPointF origin_;
};

class LabelAccessible final : public Presenter, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QLabel* label) : Presenter(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        const Label* model = label();
        const bool picture = model != nullptr && model->backStyle() == BackStyle::Transparent &&
                             model->caption().empty();
        return picture ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return Presenter::text(t);
        return accessibleNameOr(caption());
    }

    QAccessible::State state() const override {
        QAccessible::State state = Presenter::state();
        state.readOnly = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && role() == QAccessible::StaticText)
            return static_cast<QAccessibleTextInterface*>(this);
        return Presenter::interface_cast(type);
    }

    QStringList actionNames() const override {
        const Label* model = label();
        if (model == nullptr || model->accessibleAction().empty() || !model->onDblClick)
            return Presenter::actionNames();
        return withAction(QString::fromStdString(model->accessibleAction()), model);
    }

    void doAction(const QString& action) override {
        const Label* model = label();
        if (model != nullptr && !action.isEmpty() &&
            action.toStdString() == model->accessibleAction())
            later<Label>(widget(), &input::doubleClick);
        else
            Presenter::doAction(action);
    }

    // --- The caption as text: read only, with no caret and no selection.

    QString text(int startOffset, int endOffset) const override {
        const QString all = caption();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0
                        ? static_cast<int>(all.size())
                        : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(caption().size()); }

    QRect characterRect(int offset) const override {
        const QRectF box = CaptionLayout(*labelWidget()).characterRect(offset);
        if (box.isEmpty()) return {};
        return {qlabel()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return CaptionLayout(*labelWidget()).offsetAt(qlabel()->mapFromGlobal(QPointF(point)));
    }

    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QLabel* qlabel() const { return static_cast<QLabel*>(widget()); }
    LabelWidget* labelWidget() const { return static_cast<LabelWidget*>(widget()); }
    QString caption() const { return qlabel()->text(); }
    const Label* label() const { return static_cast<const Label*>(liveControl(widget())); }
};

// A text box as Qt presents a line edit, but with the attributes of its text given as one run
// over the whole text: Qt's own gives runs of one character, and Orca speaks a focused box's
// line run by run, so a score of 35 was heard as "3".
class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
    }
    // Every write takes the road of the user's edits (TextBoxWidget): cut, or refused when
    // locked.
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value)
            box()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (box()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- The text

    QString text(int startOffset, int endOffset) const override {
        const QString all = box()->text();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0
                        ? static_cast<int>(all.size())
                        : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    void scrollToSubstring(int /*startIndex*/, int endIndex) override {
        box()->setCursorPosition(endIndex);
    }

    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex != 0 || !box()->hasSelectedText()) return;
        *startOffset = box()->selectionStart();
        *endOffset = *startOffset + box()->selectionLength();
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
    }

    // Where the box draws a character, as QLineEdit lays out a text that fits it: from the
    // left of its contents, two pixels in, in the middle of its height.
    QRect characterRect(int offset) const override {
        const QLineEdit& edit = *box();
        if (offset < 0 || offset >= edit.text().size()) return {};
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, &edit)
                                           : 0;
        const QRect contents = edit.style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                                   .marginsRemoved(edit.textMargins());
        const QFontMetrics metrics(edit.font());
        const int left = contents.left() + 2 + metrics.horizontalAdvance(edit.text().left(offset));
        const int top = contents.top() + (contents.height() - metrics.height() + 1) / 2;
        return {edit.mapToGlobal(QPoint(left, top)),
                QSize(metrics.horizontalAdvance(edit.text().mid(offset, 1)), metrics.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        return box()->rect().contains(local) ? box()->cursorPositionAt(local) : -1;
    }

    // --- Edits, as the user's, of the text that is there: an offset past either end of it
    // means that end.

    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const QString before = box()->text();
        const int size = static_cast<int>(before.size());
        const int start = std::clamp(startOffset, 0, size);
        const int end = std::clamp(endOffset, start, size);
        box()->setText(QString(before).replace(start, end - start, text));
    }

private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
};

// The widget that carries a window's announcements: no size, no paint, no input.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
    QString said;

protected:
    void paintEvent(QPaintEvent* /*event*/) override {}
};

// Orca speaks a notification when it becomes showing, and not when an already showing one
// changes its text: each announcement hides it, names it anew and shows it again.
class AnnouncementAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return static_cast<const Announcer*>(widget())->said;
    }
};

QAccessibleInterface* interfaceFor(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* announcer = dynamic_cast<Announcer*>(widget))
        return new AnnouncementAccessible(announcer);
    if (dynamic_cast<FormWindow*>(widget) != nullptr) return new WindowAccessible(widget);
    const Control* control = liveControl(widget);
    if (control == nullptr) return nullptr;
    switch (control->kind()) {
        case ControlKind::Frame:
            return new FrameAccessible(static_cast<QGroupBox*>(widget));
        case ControlKind::Label:
            return new LabelAccessible(static_cast<QLabel*>(widget));
        case ControlKind::PictureBox:
            return new PictureAccessible(widget);
        case ControlKind::TextBox:
            return new TextBoxAccessible(static_cast<QLineEdit*>(widget));
        default:
            return nullptr;
    }
}

}  // namespace

void install() {
    QAccessible::installFactory(&interfaceFor);
}

void captionChanged(QLabel& label, const QString& before) {
    if (!QAccessible::isActive() || !label.isVisible() || label.text() == before) return;
    QAccessibleTextUpdateEvent event(&label, 0, before, label.text());
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget& window, const QString& text) {
    if (!QAccessible::isActive() || !window.isVisible()) return;
    Announcer* announcer = nullptr;
    for (QObject* child : window.children()) {
        if (auto* found = dynamic_cast<Announcer*>(child)) announcer = found;
    }
    if (announcer == nullptr) announcer = new Announcer(&window);
    announcer->hide();
    announcer->said = text;
    announcer->show();
}

void presenceChanged(QWidget& widget, bool shown) {
    if (!QAccessible::isActive() || !widget.window()->isVisible()) return;
    // Qt has no event for "a child joined or left": the bridge tells these two as children
    // added to and removed from the container.
    QAccessibleEvent event(&widget,
                           shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace qt::accessible
