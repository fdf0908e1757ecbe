// Every text a player reads lies whole inside its control: measured from the drawn pixels. The
// controls of the three windows, and the text and the OK of each message box the game shows.
//
// A control's text is what changes on screen when the text is taken away: the control is
// painted as it stands and again with no text, and the pixels that differ are the text's ink.
// That ink must be as large as the same text drawn freely in the same font (nothing of it cut
// off), clear of the edge of the control's inside (nothing touching a border or running past
// the control), and uncovered by any other control (what lies above it in the stacking).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qt/convert.h"
#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::Rendered;

// The text a widget shows, and a way to show another in its place (the model is not told).
QString shownText(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
    if (auto* box = qobject_cast<QLineEdit*>(&widget)) return box->displayText();
    if (auto* frame = qobject_cast<QGroupBox*>(&widget)) return frame->title();
    return {};
}

void showText(QWidget& widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) label->setText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) button->setText(text);
    if (auto* box = qobject_cast<QLineEdit*>(&widget)) {
        // A text box takes any change it is told of for the user's typing.
        const QSignalBlocker quiet(box);
        box->setText(text);
    }
    if (auto* frame = qobject_cast<QGroupBox*>(&widget)) frame->setTitle(text);
}

// The widget alone, without the controls it holds, in device pixels.
QImage paint(QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawWindowBackground);
    return image;
}

// The bounding box of the pixels that differ, in device pixels; empty when none do.
QRect difference(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The size of a text's ink drawn freely in a font, in device pixels.
QSize freeInk(const QString& text, const QFont& font, int flags, int wrapWidth, qreal ratio) {
    // Unclipped, with room on every side: a text wider or taller than the control is as large
    // here as it would have to be.
    const QFontMetrics metrics(font);
    const int spill = metrics.horizontalAdvance(text) + 50;
    const int height =
        std::max(100, metrics.boundingRect(QRect(0, 0, wrapWidth, 0), flags, text).height());
    QImage blank((QSizeF(wrapWidth + 2 * spill, height + 100) * ratio).toSize(),
                 QImage::Format_ARGB32);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::white);
    QImage image = blank;
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(spill, 50, wrapWidth, height), flags | Qt::TextDontClip, text);
    painter.end();
    return difference(image, blank).size();
}

// How a kind of widget lays out its text, for drawing it freely the same way.
int textFlags(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    if (qobject_cast<QPushButton*>(&widget) != nullptr) return Qt::TextShowMnemonic;
    return 0;
}

// The control's inside, in its own logical pixels: within a label's or a text box's frame, a
// button's bevel; a frame's caption sits on the frame's top edge, so all of the frame.
QRect inside(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->contentsRect();
    if (qobject_cast<QPushButton*>(&widget) != nullptr ||
        qobject_cast<QLineEdit*>(&widget) != nullptr) {
        const int frame = widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        return widget.rect().adjusted(frame, frame, -frame, -frame);
    }
    return widget.rect();
}

QRect toDevice(const QRect& rect, qreal ratio) {
    return {QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
            QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio))};
}

struct Measured {
    QRect ink;                         // device pixels of the widget
    QSize whole;                       // the same text drawn freely
    QRect inside;                      // device pixels of the widget
    std::vector<std::string> covered;  // controls lying over some of the ink
};

// A widget's text, where the widget lies in a window: a control, or a part of a message box.
Measured measure(QWidget& widget, QWidget& window) {
    QApplication::processEvents();
    const qreal ratio = widget.devicePixelRatioF();
    const QString text = shownText(widget);
    // A text box's caret stays where it is in both paints, so only the text differs.
    auto* box = qobject_cast<QLineEdit*>(&widget);
    const int caret = box != nullptr ? box->cursorPosition() : 0;
    if (box != nullptr) box->setCursorPosition(0);
    const QImage shown = paint(widget);
    showText(widget, QString());
    const QImage bare = paint(widget);
    showText(widget, text);
    if (box != nullptr) box->setCursorPosition(caret);
    Measured m;
    m.ink = difference(shown, bare);
    m.inside = toDevice(inside(widget), ratio);
    m.whole = freeInk(text, widget.font(), textFlags(widget), inside(widget).width(), ratio);
    // What lies over the ink: the window's topmost widget at each of its pixels.
    for (int y = m.ink.top(); y <= m.ink.bottom() && !m.ink.isEmpty(); ++y) {
        for (int x = m.ink.left(); x <= m.ink.right(); ++x) {
            if (shown.pixel(x, y) == bare.pixel(x, y)) continue;
            // The logical pixel that holds this device pixel (rounding would name the next one,
            // past the widget's edge at twice the density).
            const QPoint at = widget.mapTo(
                &window, QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio)));
            const QWidget* top = window.childAt(at);
            const std::string over =
                top != nullptr ? top->objectName().toStdString() : "the window";
            if (top != &widget &&
                std::find(m.covered.begin(), m.covered.end(), over) == m.covered.end())
                m.covered.push_back(over);
        }
    }
    return m;
}

Measured measure(Rendered& r, const runtime::Control& control) {
    return measure(r.widget(control), r.window(control.form()));
}

// The text of a widget as measured, for a failure's message.
testing::Message described(QWidget& widget, const Measured& m) {
    return testing::Message() << "text \"" << shownText(widget).toStdString() << "\", ink "
                              << m.ink.x() << "," << m.ink.y() << " " << m.ink.width() << "x"
                              << m.ink.height() << ", inside " << m.inside.x() << ","
                              << m.inside.y() << " " << m.inside.width() << "x" << m.inside.height()
                              << ", whole " << m.whole.width() << "x" << m.whole.height();
}

// The text is drawn, whole, inside the widget's inside and uncovered; clear of its edge by a
// pixel, unless the widget is sized to its text (a message box's parts, laid out by Qt).
enum class Sized { ByTheLayout, ToItsText };

void expectWholeInside(QWidget& widget, const Measured& m, Sized sized = Sized::ByTheLayout) {
    ASSERT_FALSE(m.ink.isEmpty()) << "the text is not drawn";
    // Nothing of the text is cut off: its ink is as large as the text drawn freely (hinting
    // may round an edge by a pixel).
    const int slack = qCeil(widget.devicePixelRatioF());
    EXPECT_GE(m.ink.width(), m.whole.width() - slack) << "the text is cut at a side";
    EXPECT_GE(m.ink.height(), m.whole.height() - slack) << "the text is cut at the top or bottom";
    // Clear of the inside's edge by a pixel at least: touching it is the mark of a clipped text.
    // Where the layout says so, a text starts on an edge: a borderless label's left-aligned
    // caption ("Players:", "Throw:") begins at the label's left edge, as the layout sets it.
    const int margin = sized == Sized::ByTheLayout ? 1 : 0;
    QRect clear = m.inside.adjusted(margin, margin, -margin, -margin);
    if (const auto* label = qobject_cast<QLabel*>(&widget);
        label != nullptr && label->frameShape() == QFrame::NoFrame &&
        (label->alignment() & Qt::AlignLeft) != 0)
        clear.setLeft(m.inside.left());
    EXPECT_TRUE(clear.contains(m.ink)) << "the text touches or crosses the edge of its control";
    EXPECT_TRUE(m.covered.empty()) << "covered by " << m.covered.front();
}

// Whether a label is drawn at its layout's font: it shrinks only for a text that would not fit.
// On a desktop without the face the layouts were fitted to, a wider one may need it to.
bool atTheLayoutsFont(Rendered& r, const runtime::Control& control) {
    auto* label = qobject_cast<QLabel*>(&r.widget(control));
    if (label == nullptr || !QFontInfo(label->font()).family().startsWith("Liberation Sans"))
        return true;
    const auto& model = static_cast<const runtime::Label&>(control);
    return label->font().pixelSize() ==
           qt::toQFont(model.font(), label->parentWidget()->font()).pixelSize();
}

void expectWholeInside(Rendered& r, const runtime::Control& control) {
    const Measured m = measure(r, control);
    SCOPED_TRACE(described(r.widget(control), m));
    if (control.kind() == runtime::ControlKind::CheckBox) {
        // The layout makes the dart boxes as narrow as the box: their captions never show.
        EXPECT_TRUE(m.ink.isEmpty()) << "part of the caption shows beside the box";
        return;
    }
    expectWholeInside(r.widget(control), m);
}

// Every control of the board and the card that shows a text as laid out, whichever controls the
// layouts hold: whole, and at the layout's own font (a language's words are made to fit it).
TEST(Texts, EveryTextAsLaidOutLiesWholeInsideItsControlAtTheLayoutsFont) {
    Rendered r;
    int measured = 0;
    for (const runtime::Form* form :
         std::initializer_list<const runtime::Form*>{&r.form1, &r.form2}) {
        for (const runtime::Control* control : form->controls()) {
            QWidget* widget = r.windows.widgetFor(*control);
            if (widget == nullptr || !widget->isVisible() || shownText(*widget).isEmpty()) continue;
            SCOPED_TRACE(form->name() + "." + control->name());
            expectWholeInside(r, *control);
            EXPECT_TRUE(atTheLayoutsFont(r, *control)) << "drawn smaller than its layout's font";
            ++measured;
        }
    }
    // The captions, the dart boxes, the drawn target and both totals.
    EXPECT_GE(measured, 20);
}

// A window's Alt keys each press one control.
TEST(Texts, EachAcceleratorIsUniqueInItsWindow) {
    Rendered r;
    for (const runtime::Form* form :
         std::initializer_list<const runtime::Form*>{&r.form1, &r.form2}) {
        QStringList keys;
        for (const runtime::Control* control : form->controls()) {
            QWidget* widget = r.windows.widgetFor(*control);
            if (widget == nullptr || qobject_cast<QLineEdit*>(widget) != nullptr) continue;
            const QString text = shownText(*widget);
            const qsizetype at = text.indexOf('&');
            if (at < 0 || at + 1 >= text.size()) continue;
            const QString key = text.mid(at + 1, 1).toLower();
            EXPECT_FALSE(keys.contains(key)) << form->name() << ": Alt+" << key.toStdString()
                                             << " twice, again in \"" << text.toStdString() << "\"";
            keys << key;
        }
    }
}

// What a rule writes, through the rules as a player meets it.
struct Row {
    std::string name;
    std::function<runtime::Control&(Rendered&)> control;
    std::function<void(Rendered&)> write;
    // A text of the game's own, whose words are made to fit at the layout's font.
    bool atTheLayoutsFont = false;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

struct Texts : ::testing::TestWithParam<Row> {};

TEST_P(Texts, LieWholeInsideTheirControl) {
    const Row& row = GetParam();
    Rendered r;
    row.write(r);
    expectWholeInside(r, row.control(r));
    if (row.atTheLayoutsFont) {
        EXPECT_TRUE(atTheLayoutsFont(r, row.control(r))) << "drawn smaller than its layout's font";
    }
}

// A label shrinks its font only where the layout's size would not fit: a banner whose ink
// fits inside the label at the layout's size, a pixel clear of each edge, is drawn at that size.
TEST(Texts, ABannerWhoseInkFitsKeepsTheLayoutsFont) {
    Rendered r;
    auto& label = static_cast<QLabel&>(r.widget(r.form1.lblGo));
    const QFont layout = qt::toQFont(r.form1.lblGo.font(), label.parentWidget()->font());
    const qreal ratio = label.devicePixelRatioF();
    const QRect box = toDevice(inside(label), ratio);
    int fitting = 0;
    for (const char* name : {"ROSEMARY", "Ann", "Isabella", "WWWWWWWW", "MMMMMMMM", "mmmmmmmm"}) {
        r.form1.Text1.setText(name);
        r.form1.Command2.setEnabled(true);
        runtime::input::click(r.form1.Command2);
        const QString banner = shownText(label);
        // On one line: a banner the label would wrap lies from its top, and may need a smaller
        // font for its second line to clear the bottom edge.
        const QSize ink =
            freeInk(banner, layout, textFlags(label) & ~Qt::TextWordWrap, box.width(), ratio);
        // The banner is centred: its ink clears both edges by a pixel only if it is two
        // narrower (Liberation Sans 2.1's "ROSEMARY's go" at twice the density is one).
        if (ink.width() + 2 > box.width() || ink.height() + 2 > box.height()) continue;
        ++fitting;
        EXPECT_EQ(label.font().pixelSize(), layout.pixelSize())
            << name << ": ink " << ink.width() << "x" << ink.height() << " inside " << box.width()
            << "x" << box.height();
    }
    EXPECT_GE(fitting, 1);
}

// A dart of the points given, thrown after Start.
void throwFor(Rendered& r, int points) {
    runtime::input::click(r.form1.Command2);
    r.random.values = {testing_support::ScriptedRandom::forDraw(points, 20)};
    runtime::input::click(r.form2.Picture1);
}

std::vector<Row> rows() {
    std::vector<Row> rows;
    // The points a dart can score, and the comments of the best and the worst, as a throw
    // writes them.
    for (int points = 1; points <= 20; ++points) {
        rows.push_back(
            {"Form2_txtScore_" + std::to_string(points),
             [](Rendered& r) -> runtime::Control& { return r.form2.txtScore; },
             [points](Rendered& r) { r.form2.txtScore.setCaption(std::to_string(points)); }});
    }
    for (const auto& comment : {std::pair{"WellDone", 20}, std::pair{"BadLuck", 1}}) {
        const int points = comment.second;
        rows.push_back({std::string("Form2_txtwell_") + comment.first,
                        [](Rendered& r) -> runtime::Control& { return r.form2.txtwell; },
                        [points](Rendered& r) { throwFor(r, points); }, true});
    }
    // Banners as Start writes them: a short name, the widest names of eight letters, and an
    // empty name.
    for (const char* name : {"Ann", "ROSEMARY", "WWWWWWWW", "MMMMMMMM", ""}) {
        rows.push_back({std::string("Form1_lblGo_") + (*name != '\0' ? name : "Empty"),
                        [](Rendered& r) -> runtime::Control& { return r.form1.lblGo; },
                        [name](Rendered& r) {
                            runtime::input::type(r.form1.Text1, name);
                            runtime::input::click(r.form1.Command2);
                        }});
    }
    // Totals up to the highest a total can reach, targets up to the highest drawn.
    for (const char* total : {"20", "500", "32767"}) {
        rows.push_back({std::string("Form1_Text5_") + total,
                        [](Rendered& r) -> runtime::Control& { return r.form1.Text5; },
                        [total](Rendered& r) { r.form1.Text5.setText(total); }});
        rows.push_back({std::string("Form1_Text6_") + total,
                        [](Rendered& r) -> runtime::Control& { return r.form1.Text6; },
                        [total](Rendered& r) { r.form1.Text6.setText(total); }});
    }
    // Names as players type them.
    for (const char* name : {"Ann", "Isabella"}) {
        rows.push_back({std::string("Form1_Text1_") + name,
                        [](Rendered& r) -> runtime::Control& { return r.form1.Text1; },
                        [name](Rendered& r) { runtime::input::type(r.form1.Text1, name); }});
        rows.push_back({std::string("Form1_Text2_") + name,
                        [](Rendered& r) -> runtime::Control& { return r.form1.Text2; },
                        [name](Rendered& r) { runtime::input::type(r.form1.Text2, name); }});
    }
    for (const char* target : {"10", "500"}) {
        rows.push_back({std::string("Form1_Text3_") + target,
                        [](Rendered& r) -> runtime::Control& { return r.form1.Text3; },
                        [target](Rendered& r) { r.form1.Text3.setText(target); }});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, Texts, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

// The width a title bar needs for a title, as openbox's default theme takes it at 100 dots per
// inch: it cut "VelMora Winner" short in a window 207 pixels wide and showed it whole at 209,
// drawn in 8 points of bold DejaVu Sans 102 pixels wide, with 106 more for its icon, three
// buttons and margins. Here the title is measured in the game's face, bold, at 14 pixels, as
// wide as that; other title bars draw it smaller, or have fewer buttons.
int titleBarNeeds(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(14);
    return QFontMetrics(font).horizontalAdvance(title) + 106;
}

// A message box of the game: what makes the rules show it. The box is then shown as the
// program shows it, with the text and title the rules gave: its text and OK whole inside it,
// and wide enough for a window manager's title bar to show its title whole (QMessageBox sizes
// itself to its text, and the winner's few words under a longer title were cut "Vel…ner").
struct Box {
    std::string name;
    std::function<void(Rendered&)> raise;
};

void PrintTo(const Box& box, std::ostream* os) {
    *os << box.name;
}

struct BoxTexts : ::testing::TestWithParam<Box> {};

TEST_P(BoxTexts, LieWholeInsideTheBox) {
    Rendered r;
    GetParam().raise(r);
    ASSERT_EQ(r.messages.shown.size(), 1u);
    const auto& shown = r.messages.shown.front();
    bool measured = false;
    testing_support::whenABoxOpens([&](QMessageBox& box) {
        auto* text = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(text, nullptr);
        for (QWidget* part : std::initializer_list<QWidget*>{text, box.buttons().value(0)}) {
            const Measured m = measure(*part, box);
            SCOPED_TRACE(described(*part, m));
            expectWholeInside(*part, m, Sized::ToItsText);
            // Each part lies within the box.
            EXPECT_TRUE(box.rect().contains(QRect(part->mapTo(&box, QPoint()), part->size())));
        }
        EXPECT_EQ(box.windowTitle().toStdString(), shown.title);
        EXPECT_GE(box.width(), titleBarNeeds(box.windowTitle()))
            << "the box \"" << shown.title << "\" is " << box.width() << " pixels wide";
        measured = true;
    });
    qt::QtMessageBox().show(shown.prompt, shown.style, shown.title);
    EXPECT_TRUE(measured);
}

const Box kBoxes[] = {
    // The shortest text under the longest title.
    {"Winner",
     [](Rendered& r) {
         runtime::input::type(r.form1.Text1, "Ann");
         runtime::input::click(r.form1.Command2);
         r.form1.Text3.setText("10");
         r.form1.Text5.setText("10");
     }},
    {"WinnerOfALongName",
     [](Rendered& r) {
         runtime::input::type(r.form1.Text1, "Isabella");
         runtime::input::type(r.form1.Text2, "ROSEMARY");
         runtime::input::click(r.form1.Command2);
         r.form1.Text3.setText("10");
         r.form1.Text5.setText("10");
     }},
    {"ThankYou", [](Rendered& r) { runtime::input::click(r.form1.Command1); }},
    {"About",
     [](Rendered& r) {
         runtime::input::click(r.form1.Command2);
         r.form2.Label3.onDblClick();
     }},
};

INSTANTIATE_TEST_SUITE_P(MessageBoxes, BoxTexts, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<Box>& box) { return box.param.name; });

}  // namespace
}  // namespace velmora
