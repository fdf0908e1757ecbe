// The binding reads the game's pictures, and any other XPM, exactly as Qt's XPM reader does.
#include <gtest/gtest.h>

#include "forms/pictures.h"
#include "qt/convert.h"

namespace velmora {
namespace {

// Puts every drawing of each picture through both readers, the large, the small and the two denser
// ones, and compares the results.
TEST(Pictures, ReadPixelForPixelAsQtReadsThem) {
    const runtime::Picture pictures[] = {pictures::target, pictures::spanner, pictures::dart,
                                         pictures::logo};
    for (const runtime::Picture& picture : pictures) {
        for (const char* const* xpm :
             {picture.large, picture.small, picture.large2x, picture.large3x}) {
            // A picture may have no drawing for some size.
            if (xpm == nullptr) continue;
            SCOPED_TRACE(xpm[0]);
            // Images of different formats never compare equal, so both go to one format first.
            const QImage ours = qt::toImage(xpm).convertToFormat(QImage::Format_ARGB32);
            const QImage qts = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(ours.size(), qts.size());
            EXPECT_EQ(ours, qts);
        }
    }
}

// The first XPM spends two characters on a pixel: "aabb" is one red pixel, then one transparent.
TEST(Pictures, AnythingElseIsLeftToQt) {
    static const char* const twoCharacters[] = {"2 1 2 2", "aa c #FF0000", "bb c None", "aabb"};
    static const char* const unknownColour[] = {"1 1 1 1", "a c #FF0000", "b"};
    const QImage two = qt::toImage(twoCharacters);
    ASSERT_EQ(two.size(), QSize(2, 1));
    EXPECT_EQ(two.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(two.pixelColor(1, 0).alpha(), 0);
    // The pixel "b" has no entry in the colour table, so only the sizes are compared.
    EXPECT_EQ(qt::toImage(unknownColour).size(), QImage(unknownColour).size());
}

}  // namespace
}  // namespace velmora
