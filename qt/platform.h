// Which Qt platform a session leads to, X or Wayland, and the note said about it.
#pragma once

#include <string>

namespace qt {

// What a desktop session offers, as its environment tells it.
struct SessionEnvironment {
    std::string platform;        // QT_QPA_PLATFORM: the user's own choice of Qt platform
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY: an X server, XWayland included
    std::string sessionType;     // XDG_SESSION_TYPE
};

// The session as this process's environment tells it now.
SessionEnvironment currentSession();

struct PlatformChoice {
    std::string platform;  // the Qt platform, or platforms in turn, to ask for; empty: Qt's
    std::string note;      // one line for standard error should it run on Wayland, or nothing
};

// The layouts are screen positions, which X lets a program keep and Wayland does not: a session
// that offers X beside Wayland runs the game on X, or on Wayland where X cannot be reached,
// unless the user chose a platform.
PlatformChoice choosePlatform(const SessionEnvironment& session);

// Reads the environment and asks Qt for the chosen platform; the note is said once the
// QApplication has started on it. Call once, before the QApplication is made.
void applyPlatformChoice();

}  // namespace qt
