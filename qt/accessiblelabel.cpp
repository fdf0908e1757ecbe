// The label's interface: its caption as read-only text, where each character is drawn, and
// its double click as a named action.
#include <QLabel>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "qt/presenter.h"
#include "qt/widgets.h"
#include "runtime/label.h"

namespace qt::accessible {

using namespace runtime;

namespace {

// A caption's characters where the label draws them: in the font, box and flags of its one
// layout, from the top of that box, which holds the vertical centring.
class CaptionLayout {
public:
    explicit CaptionLayout(LabelWidget& label) {
        const LabelLayout& where = label.layout();
        layout_.setText(label.text());
        layout_.setFont(where.font);
        // The flags carry alignment and text options in one number; the mask keeps the horizontal
        // part, the only one a text option's lines need here.
        QTextOption option(Qt::Alignment(where.flags) & Qt::AlignHorizontal_Mask);
        option.setWrapMode((where.flags & Qt::TextWordWrap) != 0 ? QTextOption::WordWrap
                                                                 : QTextOption::NoWrap);
        layout_.setTextOption(option);
        layout_.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            // The width must be set before the height is read and the next line asked for: it
            // decides where this line breaks, and so where the next begins.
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
        // The offset just past the last character still finds the last line, as a place for a
        // caret, so the size test is what refuses it.
        if (!line.isValid() || offset >= layout_.text().size()) return {};
        const qreal left = line.cursorToX(offset);
        const qreal right = line.cursorToX(offset + 1);
        // In right-to-left text the cursor moves leftwards: edges at 40 and 32 give a rectangle
        // from 32, 8 wide.
        return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height())
            .translated(origin_);
    }

    // The reverse of characterRect: the offset of the character under a point in the label's
    // coordinates, or -1 where the point meets no line's text. A line owns its top edge but not
    // its bottom one, so a point on a shared edge belongs to the lower line.
    int offsetAt(QPointF point) const {
        point -= origin_;
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
            const qreal left = line.cursorToX(line.textStart());
            const qreal right = line.cursorToX(line.textStart() + line.textLength());
            if (point.x() < left || point.x() >= right) return -1;
            // Takes the character under the point, not the nearest gap: for one drawn from 10 to
            // 18, a point at 17 still gives that character.
            return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

private:
    QTextLayout layout_;
    // Added to what leaves the layout and subtracted from what enters it.
    QPointF origin_;
};

class LabelAccessible final : public Presenter, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QLabel* label) : Presenter(label, QAccessible::StaticText) {}

    // Worked out at each call, so a transparent label changes role as its caption is emptied or
    // filled. An opaque one without a caption stays text.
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
        // Follows role(), so a label presented as a graphic offers no text. The cast matters
        // because the pointer leaves as void*: the text base has its own address within the
        // object.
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
        // An unnamed action is an empty string, which an empty request would otherwise match.
        if (model != nullptr && !action.isEmpty() &&
            action.toStdString() == model->accessibleAction())
            later<Label>(widget(), &input::doubleClick);
        else
            Presenter::doAction(action);
    }

    // --- The caption as text: read only, with no caret and no selection.

    QString text(int startOffset, int endOffset) const override {
        const QString all = caption();
        // The start is clamped first because it is the lower bound for the end. With "Player", 2
        // to -1 gives "ayer", 4 to 99 gives "er", and 4 to 2 gives nothing.
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0
                        ? static_cast<int>(all.size())
                        : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(caption().size()); }

    QRect characterRect(int offset) const override {
        const QRectF box = CaptionLayout(*labelWidget()).characterRect(offset);
        // Without this, an offset outside the text would be given a place on the screen, at the
        // label's corner.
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
    // Null when no live control stands behind the widget, so callers test it. The cast holds
    // because interfaceFor picks this class by the control's kind.
    const Label* label() const { return static_cast<const Label*>(liveControl(widget())); }
};

}  // namespace

// The caller receives a new object; Qt's accessibility cache owns it once the factory has returned
// it.
QAccessibleInterface* labelInterface(QLabel* label) {
    return new LabelAccessible(label);
}

}  // namespace qt::accessible
