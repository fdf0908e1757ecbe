// The text box's interface: a line edit as Qt presents one, with its text's attributes given
// as one run.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "qt/presenter.h"

namespace qt::accessible {

using namespace runtime;

namespace {

// A text box as Qt presents a line edit, but with the attributes of its text given as one run
// over the whole text: Qt's own gives runs of one character, and Orca speaks a focused box's
// line run by run, so a score of 35 was heard as "3".
class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessibleInterface* parent() const override {
        if (QWidget* frame = frameDrawnIn(widget()))
            return QAccessible::queryAccessibleInterface(frame);
        return QAccessibleWidget::parent();
    }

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

}  // namespace

QAccessibleInterface* textBoxInterface(QLineEdit* box) {
    return new TextBoxAccessible(box);
}

}  // namespace qt::accessible
