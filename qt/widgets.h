// The widget of every control kind, each the view of its control, and the one road by which a
// property write reaches it: propertyChanged, shared parts first, then the kind's own.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "runtime/controls.h"

namespace qt {

using namespace runtime;

// Each widget hands the user's input back to the model through runtime::input. The FormWindow
// that holds them drops the model's links to them before any is destroyed, and a widget never
// touches its control once that is done.

// What every control's widget does with the properties all controls share: its place, whether
// it shows, whether it takes input, and the name a screen reader gives it.
void applyCommon(QWidget& widget, const Control& control, Property property);

// Sets a colour for every state, so that a disabled window keeps its designed colours.
void setColor(QWidget& widget, QPalette::ColorRole role, QColor color);

// Any control's widget, whatever its kind: which control it shows.
class ControlWidgetBase {
public:
    virtual ~ControlWidgetBase() = default;
    virtual Control& control() const = 0;
};

// A Qt widget as the view of one control. Whoever makes it binds it once: it becomes the
// control's view and shows every property through propertyChanged, the road every later write
// takes, so nothing a rule can write is missed by the screen.
template <class QtWidget, class Model>
class ControlWidget : public QtWidget, public ControlView, public ControlWidgetBase {
public:
    ControlWidget(Model& model, QWidget* parent) : QtWidget(parent), model_(model) {
        this->setObjectName(QString::fromStdString(model.name()));
    }

    Control& control() const final { return model_; }

    void propertyChanged(Property property) final {
        applyCommon(*this, model_, property);
        applyOwn(property);
    }

    void bind() {
        model_.setView(this);
        for (int p = 0; p < kPropertyCount; ++p) propertyChanged(static_cast<Property>(p));
    }

protected:
    Model& model() const { return model_; }
    // Shows a property of this kind of control; the shared ones are shown already.
    virtual void applyOwn(Property property) = 0;

private:
    Model& model_;
};

class FrameWidget final : public ControlWidget<QGroupBox, Frame> {
public:
    FrameWidget(Frame& frame, QWidget* parent);

protected:
    void applyOwn(Property property) override;
    // An etched rectangle with the caption on its top line.
    void paintEvent(QPaintEvent* event) override;
};

// Where a label's text goes: the font it is drawn in, the box its first line starts at the
// top of, and the flags it is laid out with. Painting draws it there and assistive technology
// reads each character's place from it.
struct LabelLayout {
    QFont font;
    QRect box;
    int flags = 0;
};

// A label shows its whole text inside its box: from the box's top edge, or in the middle of its
// border; in a smaller size of its font where the layout's size would not fit.
class LabelWidget final : public ControlWidget<QLabel, Label> {
public:
    LabelWidget(Label& label, QWidget* parent);

    // Made again when anything it depends on changed: at once while the label is on screen,
    // else when it is first painted or read.
    const LabelLayout& layout();

protected:
    void applyOwn(Property property) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LabelLayout layOut() const;
    void relayout();

    QFont layoutFont_;
    std::optional<LabelLayout> layout_;
};

class TextBoxWidget final : public ControlWidget<QLineEdit, TextBox> {
public:
    TextBoxWidget(TextBox& box, QWidget* parent);

protected:
    void applyOwn(Property property) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void userEdited(const QString& text);
    // Shows a text without taking it for the user's edit.
    void showText(const QString& text);
    // Undo (-1) or redo (+1) over the texts the model took. The toolkit's own history of
    // single-character commands can replay a redone replacement into characters no one typed.
    void step(int by);

    QStringList states_{QString()};
    qsizetype state_ = 0;
    bool stepping_ = false;
};

class CheckBoxWidget final : public ControlWidget<QCheckBox, CheckBox> {
public:
    CheckBoxWidget(CheckBox& box, QWidget* parent);

protected:
    void applyOwn(Property property) override;
};

class CommandButtonWidget final : public ControlWidget<QPushButton, CommandButton> {
public:
    CommandButtonWidget(CommandButton& button, QWidget* parent);

protected:
    void applyOwn(Property property) override;
};

class PictureBoxWidget final : public ControlWidget<QWidget, PictureBox> {
public:
    PictureBoxWidget(PictureBox& box, QWidget* parent);

protected:
    void applyOwn(Property property) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap pixmap_;
};

class ImageWidget final : public ControlWidget<QWidget, Image> {
public:
    ImageWidget(Image& image, QWidget* parent);

protected:
    void applyOwn(Property property) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};

class ShapeWidget final : public ControlWidget<QWidget, Shape> {
public:
    ShapeWidget(Shape& shape, QWidget* parent);

protected:
    void applyOwn(Property property) override;
    void paintEvent(QPaintEvent* event) override;
};

// A timer is no widget: it keeps a QTimer running at the model's interval while the model's
// timer runs.
class TimerBinding : public QObject, public ControlView {
public:
    TimerBinding(Timer& timer, QObject* parent);
    void bind();
    void propertyChanged(Property property) override;
    void stop() { qtimer_.stop(); }
    void sync();

private:
    Timer& timer_;
    QTimer qtimer_;
};

}  // namespace qt
