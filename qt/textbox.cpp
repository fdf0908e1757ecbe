// The text box's widget: a QLineEdit that takes every change but the model's own for the
// user's edit, keeps at most MaxLength characters as the model counts them, and keeps its own
// undo history of the texts the model took.
#include "qt/widgets.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "qt/convert.h"
#include "runtime/input.h"

namespace qt {

using namespace runtime;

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
            if (const QString text = toQString(box.text()); this->text() != text) {
                showText(text);
                // A text the program writes starts the history afresh, as the toolkit's does.
                if (!stepping_) {
                    states_ = {text};
                    state_ = 0;
                }
            }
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
    const auto [edited, caret] = fitted(toQString(model().text()), text, model().maxLength());
    input::edit(model(), edited.toStdString());
    // What the model took is what the box shows, whether or not it took it all.
    const QString taken = toQString(model().text());
    if (this->text() != taken) {
        showText(taken);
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

}  // namespace qt
