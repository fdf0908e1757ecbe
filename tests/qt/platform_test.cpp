// Which Qt platform a session's environment leads to, and what the player is told.
#include <gtest/gtest.h>

#include <string>

#include "qt/platform.h"

namespace qt {
namespace {

struct Case {
    const char* name;
    SessionEnvironment session;
    const char* platform;  // asked of Qt; "" leaves it to Qt
    bool note;             // told on standard error, should it run on Wayland, that the
                           // compositor places the windows
};

void PrintTo(const Case& row, std::ostream* os) {
    *os << row.name;
}

struct Platform : ::testing::TestWithParam<Case> {};

TEST_P(Platform, FollowsTheSession) {
    const Case& row = GetParam();
    const PlatformChoice choice = choosePlatform(row.session);
    EXPECT_EQ(choice.platform, row.platform);
    EXPECT_EQ(!choice.note.empty(), row.note) << choice.note;
    if (row.note) {
        EXPECT_NE(choice.note.find("compositor places the windows"), std::string::npos);
    }
}

// Fields: QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE.
const Case kCases[] = {
    {"X11Session", {"", "", ":0", "x11"}, "xcb", false},
    {"XWithoutSessionType", {"", "", ":0", ""}, "xcb", false},
    // X first, and Wayland when X cannot be reached.
    {"WaylandBesideXWayland", {"", "wayland-0", ":0", "wayland"}, "xcb;wayland", true},
    {"WaylandDisplayBesideX", {"", "wayland-0", ":1", ""}, "xcb;wayland", true},
    {"WaylandSessionTypeBesideX", {"", "", ":0", "wayland"}, "xcb;wayland", true},
    {"WaylandAlone", {"", "wayland-0", "", "wayland"}, "", true},
    {"WaylandDisplayAlone", {"", "wayland-1", "", ""}, "", true},
    {"WaylandSessionTypeAlone", {"", "", "", "wayland"}, "", true},
    {"UserChoseWayland", {"wayland", "wayland-0", ":0", "wayland"}, "", true},
    {"UserChoseXcb", {"xcb", "wayland-0", ":0", "wayland"}, "", false},
    {"UserChoseXcbThenWayland", {"xcb;wayland", "wayland-0", ":0", ""}, "", true},
    {"UserChoseOffscreen", {"offscreen", "", "", ""}, "", false},
    {"NothingToShowOn", {"", "", "", "tty"}, "", false},
};

INSTANTIATE_TEST_SUITE_P(Sessions, Platform, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace qt
