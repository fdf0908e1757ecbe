// Every message box the game shows is wide enough for a window manager's title bar to show its
// title whole. QMessageBox sizes itself to its text: the winner's few words under a longer title
// made a box whose title bar cut the title short ("Vel…ner" under openbox).
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "qt/qtruntime.h"
#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::Rendered;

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

// A message box of the game: what makes the rules show it.
struct Box {
    std::string name;
    std::function<void(Rendered&)> raise;
};

void PrintTo(const Box& box, std::ostream* os) {
    *os << box.name;
}

struct TitleTexts : ::testing::TestWithParam<Box> {};

TEST_P(TitleTexts, FitTheTitleBar) {
    Rendered r;
    GetParam().raise(r);
    ASSERT_EQ(r.messages.shown.size(), 1u);
    const auto& shown = r.messages.shown.front();
    bool measured = false;
    testing_support::whenABoxOpens([&](QMessageBox& box) {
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
    {"ThankYou", [](Rendered& r) { runtime::input::click(r.form1.Command1); }},
    {"About",
     [](Rendered& r) {
         runtime::input::click(r.form1.Command2);
         r.form2.Label3.onDblClick();
     }},
};

INSTANTIATE_TEST_SUITE_P(MessageBoxes, TitleTexts, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<Box>& box) { return box.param.name; });

}  // namespace
}  // namespace velmora
