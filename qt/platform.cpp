// Choosing the Qt platform from the session's environment.
#include "qt/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace qt {

namespace {

constexpr const char* kCompositorPlacesWindows =
    "velmora: running on Wayland, where the compositor places the windows; the board and the "
    "status card may not sit one above the other";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string& pendingNote() {
    static std::string note;
    return note;
}

// The note is about Wayland: a start that fell back to X, or stayed there, says nothing.
void sayPendingNote() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fprintf(stderr, "%s\n", pendingNote().c_str());
}

}  // namespace

SessionEnvironment currentSession() {
    return {environment("QT_QPA_PLATFORM"), environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
            environment("XDG_SESSION_TYPE")};
}

PlatformChoice choosePlatform(const SessionEnvironment& session) {
    if (!session.platform.empty())
        return {"", session.platform.find("wayland") != std::string::npos ? kCompositorPlacesWindows
                                                                          : ""};
    const bool wayland = !session.waylandDisplay.empty() || session.sessionType == "wayland";
    // X first; Wayland where X cannot be reached (a dead DISPLAY beside a live compositor).
    if (!session.display.empty() && wayland) return {"xcb;wayland", kCompositorPlacesWindows};
    if (!session.display.empty()) return {"xcb", ""};
    if (wayland) return {"", kCompositorPlacesWindows};
    return {};
}

// Windows has one window system: Wine passes DISPLAY on, and xcb asked for there has no plugin.
#ifdef Q_OS_WIN
constexpr bool kChoosesPlatform = false;
#else
constexpr bool kChoosesPlatform = true;
#endif

void applyPlatformChoice() {
    if (!kChoosesPlatform) return;
    const PlatformChoice choice = choosePlatform(currentSession());
    if (!choice.platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray(choice.platform.c_str()));
    // Said once the toolkit has started on the platform: a start that fails says only why.
    if (!choice.note.empty()) {
        pendingNote() = choice.note;
        qAddPreRoutine(&sayPendingNote);
    }
}

}  // namespace qt
