// The text box's widget: a QLineEdit that takes every change but the model's own for the
// user's edit, and keeps at most MaxLength characters as the model counts them.
#include <QSignalBlocker>
#include <QTextBoundaryFinder>

#include <tuple>
#include <utility>

#include "qt/convert.h"
#include "qt/widgets.h"
#include "runtime/input.h"

namespace qt {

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
    // Every change the widget reports is the user's: typed, pasted, or written by an assistive
    // technology through the editable-text interface. The model's own writes are not reported.
    connect(this, &QLineEdit::textChanged, this, &TextBoxWidget::userEdited);
}

void TextBoxWidget::showText(const QString& text) {
    const QSignalBlocker quiet(this);
    setText(text);
}

void TextBoxWidget::applyOwn(Property property) {
    const TextBox& box = model();
    switch (property) {
        case Property::Text:
            // The text the user has just typed comes back here: rewritten, it would lose the caret.
            if (const QString text = toQString(box.text()); this->text() != text) showText(text);
            break;
        case Property::MaxLength:
            // Kept by userEdited, as the model counts characters: the toolkit's own limit
            // counts UTF-16 units and would split a character.
            break;
        case Property::Locked:
            // A locked box takes the focus but refuses typing.
            setReadOnly(box.locked());
            break;
        default:
            break;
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
        showText(taken);
        setCursorPosition(caret);
    }
}

}  // namespace qt
