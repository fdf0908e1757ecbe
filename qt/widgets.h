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

namespace forms::qt {

// One widget per control kind. Each is the control's view: the model tells it what changed,
// and it hands the user's input back to the model through forms::input. The FormWindow that
// holds them drops the model's links to them before any is destroyed, and a widget never
// touches its control once that is done.

// What every control's widget does with the properties all controls share: its place, whether
// it shows, whether it takes input, and the name a screen reader gives it.
void applyCommon(QWidget& widget, const Control& control, Property property);

// Any control's widget, whatever its kind: which control it shows.
class ControlWidgetBase {
public:
    virtual ~ControlWidgetBase() = default;
    virtual Control& control() const = 0;
};

// A Qt widget as the view of one control. A property written to the control shows through
// propertyChanged(), the same road the constructor takes for every property, so nothing a rule
// can write is missed by the screen.
template <class QtWidget, class Model>
class ControlWidget : public QtWidget, public ControlView, public ControlWidgetBase {
public:
    ControlWidget(Model& model, QWidget* parent) : QtWidget(parent), model_(model) {}

    Control& control() const final { return model_; }

    void propertyChanged(Property property) final {
        if (!applyOwn(property)) applyCommon(*this, model_, property);
    }

protected:
    Model& model() const { return model_; }
    // Shows a property of this kind of control; false leaves it to the shared ones.
    virtual bool applyOwn(Property property) = 0;
    // The last step of each constructor: become the control's view and show all it holds.
    void bind() {
        this->setObjectName(QString::fromStdString(model_.name()));
        model_.setView(this);
        for (int p = 0; p <= static_cast<int>(kLastProperty); ++p)
            propertyChanged(static_cast<Property>(p));
    }

private:
    Model& model_;
};

class FrameWidget final : public ControlWidget<QGroupBox, Frame> {
public:
    FrameWidget(Frame& frame, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
    // An etched rectangle with the caption on its top line.
    void paintEvent(QPaintEvent* event) override;
};

// A label shows its whole text inside its box: from the box's top edge, or in the middle of its
// border; in a smaller size of its font where the layout's size would not fit.
class LabelWidget final : public ControlWidget<QLabel, Label> {
public:
    LabelWidget(Label& label, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Chooses the font size and the place of the text for the label's box and text.
    void fitText();

    // What the text was last fitted for.
    struct Fitted {
        QRect box;
        int flags = 0;
        QString text;
        QFont font;
        bool operator==(const Fitted&) const = default;
    };

    QFont layoutFont_;
    QRect textBox_;
    std::optional<Fitted> fitted_;
};

class TextBoxWidget final : public ControlWidget<QLineEdit, TextBox> {
public:
    TextBoxWidget(TextBox& box, QWidget* parent);

protected:
    bool applyOwn(Property property) override;

private:
    void userEdited(const QString& text);
};

class CheckBoxWidget final : public ControlWidget<QCheckBox, CheckBox> {
public:
    CheckBoxWidget(CheckBox& box, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
};

class CommandButtonWidget final : public ControlWidget<QPushButton, CommandButton> {
public:
    CommandButtonWidget(CommandButton& button, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
};

class PictureBoxWidget final : public ControlWidget<QWidget, PictureBox> {
public:
    PictureBoxWidget(PictureBox& box, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap pixmap_;
};

// An image's place is held back while it is on screen and applied once, when the handler
// that moved it returns or before the next paint, whichever comes first: a flight of many
// steps moves the widget once, not at every step.
class ImageWidget final : public ControlWidget<QWidget, Image> {
public:
    ImageWidget(Image& image, QWidget* parent);

    // Moves the widget to the last place written, if one is held back.
    void showHeldPlace();

protected:
    bool applyOwn(Property property) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void holdPlace();

    QPixmap pixmap_;
    QRect heldPlace_;
    bool placeHeld_ = false;
};

class ShapeWidget final : public ControlWidget<QWidget, Shape> {
public:
    ShapeWidget(Shape& shape, QWidget* parent);

protected:
    bool applyOwn(Property property) override;
    void paintEvent(QPaintEvent* event) override;
};

// A timer is no widget: it keeps a QTimer running at the model's interval while the model's
// timer runs.
class TimerBinding : public QObject, public ControlView {
public:
    TimerBinding(Timer& timer, QObject* parent);
    void propertyChanged(Property property) override;
    void stop() { qtimer_.stop(); }
    void sync();

private:
    Timer& timer_;
    QTimer qtimer_;
};

}  // namespace forms::qt
