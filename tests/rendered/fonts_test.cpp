// The faces that come beside the program on Windows: whatever font files a folder holds are
// made known, and a folder that is missing or holds a file that is no font adds nothing. And
// the faces the layouts name are drawn in the faces they were fitted to, whatever the system
// holds under those names.
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qt/qtruntime.h"
#include "rendered.h"

namespace {

using testing_support::Rendered;

TEST(FontsBesideTheProgram, EveryFaceOfTheFolderIsAdded) {
    // A face once added stays known to the process, the first of its family Qt finds: its file
    // must outlive the test, or every later text of that family falls back to another face.
    static QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(VELMORA_TEST_FONT, folder.filePath("DSEG7Classic-Regular.ttf")));
    QFile notAFont(folder.filePath("notes.ttf"));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font\n");
    notAFont.close();
    EXPECT_EQ(qt::addFontsIn(folder.path()), QStringList{"DSEG7 Classic"});
}

TEST(FontsBesideTheProgram, AMissingFolderAddsNothing) {
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    EXPECT_TRUE(qt::addFontsIn(parent.filePath("fonts")).isEmpty());
}

}  // namespace

namespace {

struct Drawn {
    std::string name;
    std::function<const runtime::Control&(Rendered&)> control;
    const char* face;  // the family it is drawn in
};

void PrintTo(const Drawn& row, std::ostream* os) {
    *os << row.name;
}

struct Faces : ::testing::TestWithParam<Drawn> {};

TEST_P(Faces, AreTheOnesTheLayoutsWereFittedTo) {
    Rendered r;
    const QWidget& widget = r.widget(GetParam().control(r));
    EXPECT_EQ(QFontInfo(widget.font()).family().toStdString(), GetParam().face);
}

const Drawn kDrawn[] = {
    // The controls' default face, and the banner's "MS Sans Serif" by name.
    {"Label7_PlayUpUntil", [](Rendered& r) -> const runtime::Control& { return r.form1.Label7; },
     "Liberation Sans"},
    {"Command2_Start", [](Rendered& r) -> const runtime::Control& { return r.form1.Command2; },
     "Liberation Sans"},
    {"Label1_Retrieve", [](Rendered& r) -> const runtime::Control& { return r.form2.Label1; },
     "Liberation Sans"},
    {"lblGo_Banner", [](Rendered& r) -> const runtime::Control& { return r.form1.lblGo; },
     "Liberation Sans"},
    // The scoreboard's "Digital SF".
    {"txtScore_Points", [](Rendered& r) -> const runtime::Control& { return r.form2.txtScore; },
     "DSEG7 Classic"},
};

INSTANTIATE_TEST_SUITE_P(Windows, Faces, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<Drawn>& row) { return row.param.name; });

TEST(FacesOfTheMessageBoxes, AreTheControlsDefault) {
    std::string face;
    testing_support::whenABoxOpens([&](QMessageBox& box) {
        const auto* text = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(text, nullptr);
        face = QFontInfo(text->font()).family().toStdString();
    });
    qt::QtMessageBox().show("Ann is the winner!", runtime::MsgBoxStyle::Information,
                            "VelMora Winner");
    EXPECT_EQ(face, "Liberation Sans");
}

}  // namespace
