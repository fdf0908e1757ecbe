#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "runtime/controls.h"

namespace forms::qt {

// One widget per control kind. Each is the control's view: the model tells it what changed,
// and it hands the user's input back to the model through forms::input. The FormWindow that
// holds them drops the model's links to them before any is destroyed, and a widget never
// touches its control once that is done.

// What every control's widget does with the properties all controls share.
void applyCommon(QWidget& widget, const Control& control, Property property);

class FrameWidget : public QGroupBox, public ControlView {
public:
    FrameWidget(Frame& frame, QWidget* parent);
    void propertyChanged(Property property) override;

protected:
    // An etched rectangle with the caption on its top line.
    void paintEvent(QPaintEvent* event) override;

private:
    Frame& frame_;
};

class LabelWidget : public QLabel, public ControlView {
public:
    LabelWidget(Label& label, QWidget* parent);
    void propertyChanged(Property property) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Label& label_;
};

class TextBoxWidget : public QLineEdit, public ControlView {
public:
    TextBoxWidget(TextBox& box, QWidget* parent);
    void propertyChanged(Property property) override;

private:
    void userEdited(const QString& text);
    TextBox& box_;
};

class CheckBoxWidget : public QCheckBox, public ControlView {
public:
    CheckBoxWidget(CheckBox& box, QWidget* parent);
    void propertyChanged(Property property) override;

private:
    CheckBox& box_;
};

class CommandButtonWidget : public QPushButton, public ControlView {
public:
    CommandButtonWidget(CommandButton& button, QWidget* parent);
    void propertyChanged(Property property) override;

private:
    CommandButton& button_;
};

class PictureBoxWidget : public QWidget, public ControlView {
public:
    PictureBoxWidget(PictureBox& box, QWidget* parent);
    void propertyChanged(Property property) override;
    // Where the inside begins: the picture and the box's own controls are placed from there.
    static int inset(const PictureBox& box) { return box.borderStyle() == 1 ? 2 : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PictureBox& box_;
    QPixmap pixmap_;
};

class ImageWidget : public QWidget, public ControlView {
public:
    ImageWidget(Image& image, QWidget* parent);
    void propertyChanged(Property property) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image& image_;
    QPixmap pixmap_;
};

class ShapeWidget : public QWidget, public ControlView {
public:
    ShapeWidget(Shape& shape, QWidget* parent);
    void propertyChanged(Property property) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape& shape_;
};

// A timer is no widget: it keeps a QTimer running while the model's timer runs.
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
