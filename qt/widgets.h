// The widget of every control kind, each the view of its control, and the one road by which a
// property write reaches it: propertyChanged, shared parts first, then the kind's own.
#pragma once

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

#include "runtime/controls.h"

namespace qt {

// Each widget hands the user's input back to the model through runtime::input. The window that
// holds them drops the model's links to them before any is destroyed, and tells each widget so
// (ControlWidgetBase::release): a widget never touches its control once that is done.
//
// A widget knows nothing of its window. Whoever watches it learns what it does from Qt's own
// events (shown, hidden) and from CaptionChanged.

// What every control's widget does with the properties all controls share: its place, whether
// it shows, whether it takes input, and the name a screen reader gives it.
void applyCommon(QWidget& widget, const runtime::Control& control, runtime::Property property);

// Sets a colour for every state, so that a disabled window keeps its designed colours.
void setColor(QWidget& widget, QPalette::ColorRole role, QColor color);

// Sent to a label's widget once its caption has been rewritten to another text, with the one it
// showed before, for whoever watches the widget: its window passes it on to a screen reader.
class CaptionChanged final : public QEvent {
public:
    explicit CaptionChanged(QString shown) : QEvent(kind()), before(std::move(shown)) {}
    static QEvent::Type kind();

    QString before;
};

// Any control's widget, whatever its kind: which control it shows.
class ControlWidgetBase {
public:
    virtual ~ControlWidgetBase() = default;
    // The control; nullptr once the window has let go of the form, which may then be gone.
    runtime::Control* liveControl() const { return released_ ? nullptr : &control(); }
    // The window has let go of the form.
    void release() { released_ = true; }

protected:
    virtual runtime::Control& control() const = 0;

private:
    bool released_ = false;
};

// A Qt widget as the view of one control. Whoever makes it binds it once: it becomes the
// control's view and shows every property through propertyChanged, the road every later write
// takes, so nothing a rule can write is missed by the screen.
template <class QtWidget, class Model>
class ControlWidget : public QtWidget, public runtime::ControlView, public ControlWidgetBase {
public:
    ControlWidget(Model& model, QWidget* parent) : QtWidget(parent), model_(model) {
        this->setObjectName(QString::fromStdString(model.name()));
    }

    void propertyChanged(runtime::Property property) final {
        applyCommon(*this, model_, property);
        applyOwn(property);
    }

    void bind() {
        model_.setView(this);
        for (int p = 0; p < runtime::kPropertyCount; ++p)
            propertyChanged(static_cast<runtime::Property>(p));
    }

protected:
    runtime::Control& control() const final { return model_; }
    Model& model() const { return model_; }
    // Shows a property of this kind of control; the shared ones are shown already.
    virtual void applyOwn(runtime::Property property) = 0;

private:
    Model& model_;
};

class FrameWidget final : public ControlWidget<QGroupBox, runtime::Frame> {
public:
    FrameWidget(runtime::Frame& frame, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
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
class LabelWidget final : public ControlWidget<QLabel, runtime::Label> {
public:
    LabelWidget(runtime::Label& label, QWidget* parent);

    // Made again when anything it depends on changed: at once while the label is on screen,
    // else when it is first painted or read.
    const LabelLayout& layout();

protected:
    void applyOwn(runtime::Property property) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LabelLayout layOut() const;
    void relayout();

    QFont layoutFont_;
    std::optional<LabelLayout> layout_;
};

class TextBoxWidget final : public ControlWidget<QLineEdit, runtime::TextBox> {
public:
    TextBoxWidget(runtime::TextBox& box, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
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

class CheckBoxWidget final : public ControlWidget<QCheckBox, runtime::CheckBox> {
public:
    CheckBoxWidget(runtime::CheckBox& box, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
};

class CommandButtonWidget final : public ControlWidget<QPushButton, runtime::CommandButton> {
public:
    CommandButtonWidget(runtime::CommandButton& button, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
};

class PictureBoxWidget final : public ControlWidget<QWidget, runtime::PictureBox> {
public:
    PictureBoxWidget(runtime::PictureBox& box, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap pixmap_;
};

class ImageWidget final : public ControlWidget<QWidget, runtime::Image> {
public:
    ImageWidget(runtime::Image& image, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};

class ShapeWidget final : public ControlWidget<QWidget, runtime::Shape> {
public:
    ShapeWidget(runtime::Shape& shape, QWidget* parent);

protected:
    void applyOwn(runtime::Property property) override;
    void paintEvent(QPaintEvent* event) override;
};

// A timer is no widget: it keeps a QTimer running at the model's interval while the model's
// timer runs.
class TimerBinding : public QObject, public runtime::ControlView {
public:
    TimerBinding(runtime::Timer& timer, QObject* parent);
    void bind();
    void propertyChanged(runtime::Property property) override;
    void stop() { qtimer_.stop(); }
    void sync();

private:
    runtime::Timer& timer_;
    QTimer qtimer_;
};

}  // namespace qt
