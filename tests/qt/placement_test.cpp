// Where a window goes when its layout place would put some of it out of the player's reach.
#include <gtest/gtest.h>

#include <string>

#include "qt/placement.h"

namespace qt {

using namespace runtime;
namespace {

struct Case {
    const char* name;
    PixelRect inside;  // the window's inside as the layout places it
    Margins frame;
    PixelRect available;  // the screen less its panels
    PixelRect expected;
};

void PrintTo(const Case& row, std::ostream* os) {
    *os << row.name;
}

struct Placement : ::testing::TestWithParam<Case> {};

TEST_P(Placement, KeepsTheWindowWithinReach) {
    const Case& row = GetParam();
    const PixelRect got = reachablePlace(row.inside, row.frame, row.available);
    EXPECT_EQ(got, row.expected) << got.x << "," << got.y << " " << got.width << "x" << got.height;
}

// The board (383 x 242 at 95, 54) and the status card (383 x 104 at 95, 327) of the layouts,
// under a frame of 1-pixel borders and a 22-pixel title bar, unless a row says otherwise.
constexpr Margins kFrame{1, 22, 1, 1};
constexpr PixelRect kBoard{95, 54, 383, 242};
constexpr PixelRect kCard{95, 327, 383, 104};

const Case kCases[] = {
    {"BoardFitsAt1x", kBoard, kFrame, {0, 0, 1024, 768}, kBoard},
    {"CardFitsAt1x", kCard, kFrame, {0, 0, 1024, 768}, kCard},
    {"CardFitsWithoutAManager", kCard, {}, {0, 0, 512, 431}, kCard},
    {"BoardFitsExactlyToTheEdges", {1, 22, 383, 242}, kFrame, {0, 0, 385, 265}, {1, 22, 383, 242}},
    // QT_SCALE_FACTOR=2 on 1024 x 768: 512 x 384 logical pixels.
    {"BoardStaysAt2xOn1024x768", kBoard, kFrame, {0, 0, 512, 384}, kBoard},
    {"CardRisesTheLeastAt2xOn1024x768", kCard, kFrame, {0, 0, 512, 384}, {95, 279, 383, 104}},
    // QT_SCALE_FACTOR=1.5 on 640 x 480: 427 x 320 logical pixels.
    {"BoardMovesLeftAt1_5On640x480", kBoard, kFrame, {0, 0, 427, 320}, {43, 54, 383, 242}},
    {"CardComesUpOnScreenAt1_5On640x480", kCard, kFrame, {0, 0, 427, 320}, {43, 215, 383, 104}},
    // A panel along the top: the title bar comes out from under it.
    {"TitleBarUnderATopPanel", {95, 30, 383, 242}, kFrame, {0, 27, 1024, 741}, {95, 49, 383, 242}},
    {"PastTheLeftEdge", {-10, 100, 200, 100}, kFrame, {0, 0, 1024, 768}, {1, 100, 200, 100}},
    // Larger than the area: the title bar and the top-left corner on screen.
    {"LargerThanTheScreen", kBoard, kFrame, {0, 0, 320, 240}, {1, 22, 383, 242}},
    {"LargerThanAnAreaBesideALeftPanel", kBoard, kFrame, {48, 0, 272, 240}, {49, 22, 383, 242}},
};

INSTANTIATE_TEST_SUITE_P(Screens, Placement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace qt
