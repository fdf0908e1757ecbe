// The faces that come beside the program on Windows: whatever font files a folder holds are
// made known, and a folder that is missing or holds a file that is no font adds nothing.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qt/qtruntime.h"

namespace {

TEST(FontsBesideTheProgram, EveryFaceOfTheFolderIsAdded) {
    QTemporaryDir folder;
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
