// The X client the bench watches and drives the programs with.
#pragma once

// The bench's X client: a thread that stamps the windows' map events as the server sends them,
// and a connection that asks about windows, sends XTest input and reads pixels.
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "basics.h"

namespace bench {

struct XEvent {
    std::uint8_t type;  // XCB_MAP_NOTIFY, XCB_UNMAP_NOTIFY or XCB_DESTROY_NOTIFY
    xcb_window_t window;
    Ns at;
};

// A connection of its own that selects SubstructureNotify on the root window and records the
// time of each event as it reads it: no polling, no round trips.
class Listener {
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::size_t size();
    // The event at index i, waiting for it until the deadline.
    std::optional<XEvent> at(std::size_t i, Ns deadline);

private:
    void loop();

    xcb_connection_t* conn_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<XEvent> events_;
    bool broken_ = false;
};

struct WindowInfo {
    bool ok = false;
    std::uint32_t pid = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // the client area, on the root window
};

constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kReturn = 0xff0d;

class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    int screenWidth() const { return screen_->width_in_pixels; }
    int screenHeight() const { return screen_->height_in_pixels; }

    WindowInfo info(xcb_window_t w);
    // The program's own window in what mapped on the root: itself, or under a window manager
    // the window inside the frame it was put in, the first that has a title or a pid.
    xcb_window_t clientOf(xcb_window_t w);
    xcb_window_t focus();
    // A round trip: every request sent before it has been carried out by the server.
    void sync();

    void move(int x, int y);
    // A press and a release of the first button where the pointer is, sent together.
    void pressRelease();
    void click(int x, int y);
    // Keys by keysym; the modifiers are held around the key.
    void key(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers = {});
    void type(const std::string& text);
    void askToClose(xcb_window_t w);

    // The pixels of a rectangle of the screen, 0xRRGGBB each, row by row.
    bool grab(int x, int y, int w, int h, std::vector<std::uint32_t>& out);

    // Fills the root window with one colour, which no program measured paints: a window that
    // has been mapped but not painted yet shows it (Qt gives its windows no background).
    void paintRoot(std::uint32_t rgb);
    // The share of a window's pixels, along three rows across it, that are no longer the
    // root's colour; 0 when they cannot be read.
    double paintedShare(const WindowInfo& w);

private:
    xcb_atom_t atom(const char* name);
    void loadKeymap();
    xcb_keycode_t keycode(std::uint32_t keysym);
    void fakeKey(std::uint8_t type, xcb_keycode_t code);

    xcb_connection_t* conn_;
    const xcb_screen_t* screen_;
    xcb_window_t root_;
    xcb_atom_t netWmPid_, netWmName_, utf8_, wmProtocols_, wmDelete_;
    std::map<std::uint32_t, xcb_keycode_t> keycodes_;
    std::uint32_t rootRgb_ = 0;
};

}  // namespace bench
