// A property a rule writes after the windows are up shows on screen.
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "forms/pictures.h"
#include "rendered.h"

namespace velmora {
namespace {

using testing_support::EventCounter;
using testing_support::Rendered;

// One row of the table. Its functions take the game as an argument because each test builds its
// own.
struct Shows {
    const char* name;
    std::function<runtime::Control&(Rendered&)> control;  // where to look for the change
    std::function<void(Rendered&)> write;
    // What the widget says afterwards, beyond its pixels; nullptr: the pixels alone.
    std::function<bool(QWidget&)> holds;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const Shows& row, std::ostream* os) {
    *os << row.name;
}

struct AfterLoad : ::testing::TestWithParam<Shows> {};

// Grabs the control's window before and after the write, and counts the paint events its widget
// gets in between. Each row starts from a fresh game, so no write reaches another row.
TEST_P(AfterLoad, AWriteShowsOnScreen) {
    const Shows& row = GetParam();
    Rendered r;
    // The dart in sight, so that what is written to it can be seen.
    r.form2.arrow.setLeft(1780);
    QWidget& widget = r.widget(row.control(r));
    // Delivers the paints still pending from the start and from moving the dart, so that the
    // counter below does not take them for the write's.
    QApplication::processEvents();
    // Grabbing a window paints its widgets too, so this grab comes before the counter is
    // installed, and the count is read before the second grab.
    const QImage before = Rendered::shot(r.window(row.control(r).form()));
    // A write must make its widget paint again, not wait for something else to repaint it.
    const EventCounter paints(widget, QEvent::Paint);
    row.write(r);
    // A widget's update() only posts a paint; it arrives when events are processed.
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "the widget was not repainted";
    const QImage after = Rendered::shot(r.window(row.control(r).form()));
    if (row.holds) {
        EXPECT_TRUE(row.holds(widget));
    }
    EXPECT_NE(before, after) << "nothing changed on screen";
}

// The rows with nullptr rest on the paint count and the pixels alone. Each write has to differ
// from what the control already shows, or the two grabs would be equal.
const Shows kRows[] = {
    {"FrameCaption", [](Rendered& r) -> runtime::Control& { return r.form1.Frame1; },
     [](Rendered& r) { r.form1.Frame1.setCaption("Standings"); },
     [](QWidget& w) { return static_cast<QGroupBox&>(w).title() == "Standings"; }},
    {"TextBoxLocked", [](Rendered& r) -> runtime::Control& { return r.form1.Text5; },
     [](Rendered& r) {
         // Unlocking is checked through isReadOnly(); the text is written as well so that the
         // pixels change.
         r.form1.Text5.setLocked(false);
         r.form1.Text5.setText("12");
     },
     [](QWidget& w) { return !static_cast<QLineEdit&>(w).isReadOnly(); }},
    {"PictureBoxPicture", [](Rendered& r) -> runtime::Control& { return r.form2.Picture1; },
     [](Rendered& r) { r.form2.Picture1.setPicture(pictures::spanner); }, nullptr},
    {"ImagePicture", [](Rendered& r) -> runtime::Control& { return r.form2.arrow; },
     [](Rendered& r) { r.form2.arrow.setPicture(pictures::target); }, nullptr},
    {"ShapeFillColor", [](Rendered& r) -> runtime::Control& { return r.form2.Shape3; },
     [](Rendered& r) { r.form2.Shape3.setFillColor(0x00FFFFFF); }, nullptr},
    {"ShapeBorderWidth", [](Rendered& r) -> runtime::Control& { return r.form2.Shape6; },
     [](Rendered& r) { r.form2.Shape6.setBorderWidth(4); }, nullptr},
    {"ShapeKind", [](Rendered& r) -> runtime::Control& { return r.form2.Shape1; },
     [](Rendered& r) { r.form2.Shape1.setShape(runtime::ShapeKind::Rectangle); }, nullptr},
    {"LabelForeColor", [](Rendered& r) -> runtime::Control& { return r.form1.Label1; },
     [](Rendered& r) { r.form1.Label1.setForeColor(0x000000FF); }, nullptr},
    {"LabelFont", [](Rendered& r) -> runtime::Control& { return r.form1.Label2; },
     [](Rendered& r) {
         r.form1.Label2.setFont({"MS Sans Serif", 12, true});
     },
     nullptr},
    {"LabelBorderStyle", [](Rendered& r) -> runtime::Control& { return r.form1.Label3; },
     [](Rendered& r) { r.form1.Label3.setBorderStyle(runtime::BorderStyle::FixedSingle); },
     nullptr},
    {"PictureBoxBorderStyle", [](Rendered& r) -> runtime::Control& { return r.form2.Picture2; },
     [](Rendered& r) { r.form2.Picture2.setBorderStyle(runtime::BorderStyle::None); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Windows, AfterLoad, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Shows>& row) {
                             // The name becomes the end of the test's name, as in
                             // Windows/AfterLoad.AWriteShowsOnScreen/LabelFont, so it must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(row.param.name);
                         });

// No events are processed between the write and the check: the title must change within setCaption
// itself.
TEST(AfterLoadForm, ACaptionShowsInTheTitle) {
    Rendered r;
    r.form2.setCaption("Kivra VelMora 2");
    EXPECT_EQ(r.window(r.form2).windowTitle(), "Kivra VelMora 2");
}

TEST(AfterLoadTimer, ANewIntervalTakesEffect) {
    testing_support::Unstarted game;
    // The splash held for an hour, then, once its timer runs, cut short: the game windows come
    // only if the new interval took the place of the running one. Waited for, not timed: a
    // slow machine takes longer, never an hour.
    game.program.kivraStart.Timer1.setInterval(3'600'000);
    game.program.start();
    ASSERT_FALSE(game.form1.visible());
    game.program.kivraStart.Timer1.setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game.form1.visible(); }, 60'000));
}

}  // namespace
}  // namespace velmora
