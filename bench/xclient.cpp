// The bench's X client over xcb: map events stamped on a thread of their own, input through
// XTest, pixels and window properties.
#include "xclient.h"

#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace bench {

// --- The listening thread

Listener::Listener() {
    // The listener has a connection apart from Display's, so Display's requests and replies do not
    // hold up the stamping of an event.
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) fail("cannot reach the X server named by DISPLAY");
    fcntl(xcb_get_file_descriptor(conn_), F_SETFD, FD_CLOEXEC);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t ck =
        xcb_change_window_attributes_checked(conn_, root, XCB_CW_EVENT_MASK, &mask);
    // Waiting for the check means the selection is in force when the constructor returns, so a
    // window mapped after that is reported.
    if (xcb_generic_error_t* e = xcb_request_check(conn_, ck)) {
        std::free(e);
        fail("cannot select SubstructureNotify on the root window");
    }
    if (pipe2(stop_, O_CLOEXEC) != 0) fail("pipe2");
    thread_ = std::thread([this] { loop(); });
}

// The byte in the pipe wakes loop() from a poll that has no timeout. The join must come before the
// closing and disconnecting, since the thread uses both until it returns.
Listener::~Listener() {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
    xcb_disconnect(conn_);
}

std::size_t Listener::size() {
    std::lock_guard lock(mutex_);
    return events_.size();
}

// An event already recorded is returned even when the deadline has passed or the connection has
// broken; those tests run only while index i is missing. The result is a copy, as loop() may move
// the vector's storage once the lock is released.
std::optional<XEvent> Listener::at(std::size_t i, Ns deadline) {
    std::unique_lock lock(mutex_);
    while (events_.size() <= i) {
        if (broken_) fail("the X server went away");
        const Ns left = deadline - now();
        if (left <= 0) return std::nullopt;
        // With 120 ms left this sleeps at most 50, 50 and then 20 ms, looking again at the events,
        // broken_ and the clock after each.
        cv_.wait_for(lock, std::chrono::nanoseconds(std::min(left, 50 * kMs)));
    }
    return events_[i];
}

// Empties xcb's own queue before it sleeps: xcb may have read several events off the socket at
// once, and poll() does not report those already in memory.
void Listener::loop() {
    pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
            // Stamped before the lock is taken, so a wait for the mutex does not add to the time.
            const Ns at = now();
            // The top bit marks an event that a client sent with SendEvent; it is masked off so
            // that the type compares equal either way.
            const std::uint8_t type = ev->response_type & 0x7f;
            xcb_window_t window = 0;
            if (type == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t*>(ev)->window;
            if (type == XCB_UNMAP_NOTIFY)
                window = reinterpret_cast<xcb_unmap_notify_event_t*>(ev)->window;
            if (type == XCB_DESTROY_NOTIFY)
                window = reinterpret_cast<xcb_destroy_notify_event_t*>(ev)->window;
            std::free(ev);
            if (window != 0) {
                std::lock_guard lock(mutex_);
                events_.push_back({type, window, at});
                cv_.notify_all();
            }
        }
        if (xcb_connection_has_error(conn_)) {
            std::lock_guard lock(mutex_);
            broken_ = true;
            cv_.notify_all();
            return;
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
    }
}

// --- Asking, clicking, typing, looking

Display::Display() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) fail("cannot reach the X server named by DISPLAY");
    fcntl(xcb_get_file_descriptor(conn_), F_SETFD, FD_CLOEXEC);
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    screen_ = xcb_setup_roots_iterator(setup).data;
    root_ = screen_->root;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(conn_, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) fail("the X server has no XTEST extension");
    // takeImage() copies four bytes a pixel and keeps the low 24 bits, so depth, byte order and
    // storage size are checked once, here, before an image is read.
    if (screen_->root_depth != 24) fail("the screen must be 24 bits deep");
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        fail("the bench reads images in LSB-first order only");
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == 24 && it.data->bits_per_pixel != 32)
            fail("the bench reads 24-bit images stored in 32 bits only");
    }
    netWmPid_ = atom("_NET_WM_PID");
    netWmName_ = atom("_NET_WM_NAME");
    utf8_ = atom("UTF8_STRING");
    wmProtocols_ = atom("WM_PROTOCOLS");
    wmDelete_ = atom("WM_DELETE_WINDOW");
    loadKeymap();
}

Display::~Display() {
    xcb_disconnect(conn_);
}

// The five requests go out before the first reply is read, so the answer costs about one round
// trip instead of five. The window can vanish meanwhile: its geometry reply is then null and ok
// stays false.
WindowInfo Display::info(xcb_window_t w) {
    WindowInfo i;
    auto pidCk = xcb_get_property(conn_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1);
    auto netCk = xcb_get_property(conn_, 0, w, netWmName_, utf8_, 0, 256);
    auto nameCk =
        xcb_get_property(conn_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    auto geoCk = xcb_get_geometry(conn_, w);
    // Geometry gives a position relative to the parent, which may be a window manager's frame, so
    // the window's own corner is translated to the root instead.
    auto posCk = xcb_translate_coordinates(conn_, w, root_, 0, 0);
    if (auto* r = xcb_get_property_reply(conn_, pidCk, nullptr)) {
        if (xcb_get_property_value_length(r) >= 4)
            std::memcpy(&i.pid, xcb_get_property_value(r), 4);
        std::free(r);
    }
    std::string net;
    std::string plain;
    if (auto* r = xcb_get_property_reply(conn_, netCk, nullptr)) {
        net.assign(static_cast<const char*>(xcb_get_property_value(r)),
                   static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    if (auto* r = xcb_get_property_reply(conn_, nameCk, nullptr)) {
        plain.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    i.title = !net.empty() ? net : plain;
    auto* geo = xcb_get_geometry_reply(conn_, geoCk, nullptr);
    auto* pos = xcb_translate_coordinates_reply(conn_, posCk, nullptr);
    if (geo != nullptr && pos != nullptr) {
        i.ok = true;
        i.width = geo->width;
        i.height = geo->height;
        i.x = pos->dst_x;
        i.y = pos->dst_y;
    }
    std::free(geo);
    std::free(pos);
    return i;
}

xcb_window_t Display::clientOf(xcb_window_t w) {
    std::vector<xcb_window_t> next{w};
    // Breadth first: children go to the end of the list, so outer windows are looked at before
    // those inside them. At most 64 are asked about; if none has a pid or a title, the answer is w
    // itself.
    for (std::size_t i = 0; i < next.size() && i < 64; ++i) {
        const WindowInfo found = info(next[i]);
        if (found.ok && (found.pid != 0 || !found.title.empty())) return next[i];
        auto* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, next[i]), nullptr);
        if (tree == nullptr) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        next.insert(next.end(), children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return w;
}

xcb_window_t Display::focus() {
    auto* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr);
    const xcb_window_t w = r != nullptr ? r->focus : 0;
    std::free(r);
    return w;
}

// The server handles a connection's requests in order, so the reply to this cheap one shows that
// the earlier ones are done. It does not show that the program under test has dealt with its
// events.
void Display::sync() {
    std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

void Display::move(int x, int y) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(conn_);
}

void Display::pressRelease() {
    xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn_);
}

void Display::click(int x, int y) {
    move(x, y);
    sync();
    pressRelease();
    sync();
}

void Display::key(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers) {
    // For kAltL held around x the server gets Alt down, x down, x up, Alt up. fakeKey() only
    // queues; the flush below sends the sequence.
    for (std::uint32_t m : modifiers) fakeKey(XCB_KEY_PRESS, keycode(m));
    fakeKey(XCB_KEY_PRESS, keycode(keysym));
    fakeKey(XCB_KEY_RELEASE, keycode(keysym));
    for (std::uint32_t m : modifiers) fakeKey(XCB_KEY_RELEASE, keycode(m));
    xcb_flush(conn_);
    sync();
}

void Display::type(const std::string& text) {
    // A printable Latin-1 character's code is also its keysym, so no table is needed. The keymap
    // holds unshifted symbols alone and no Shift is pressed here, so a character that needs Shift
    // makes keycode() fail.
    for (char ch : text) key(static_cast<unsigned char>(ch));
}

void Display::askToClose(xcb_window_t w) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = wmProtocols_;
    ev.data.data32[0] = wmDelete_;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers this to the client that created the window. It
    // is a request: the program itself decides whether to close.
    xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(conn_);
}

namespace {

// Reading from the root gives what the screen shows, overlapping windows included. A rectangle
// that reaches off the screen makes the request fail.
xcb_get_image_cookie_t askImage(xcb_connection_t* conn, xcb_window_t root, int x, int y, int w,
                                int h) {
    return xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                         static_cast<std::uint16_t>(h), 0xFFFFFFFF);
}

// The reply's pixels appended to out, 0xRRGGBB each; false if there was no whole reply.
bool takeImage(xcb_connection_t* conn, xcb_get_image_cookie_t ck, std::size_t pixels,
               std::vector<std::uint32_t>& out) {
    auto* r = xcb_get_image_reply(conn, ck, nullptr);
    if (r == nullptr) return false;
    const auto n = static_cast<std::size_t>(xcb_get_image_data_length(r));
    const bool whole = n >= pixels * 4;
    if (whole) {
        const std::uint8_t* d = xcb_get_image_data(r);
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint32_t v = 0;
            std::memcpy(&v, d + i * 4, 4);
            out.push_back(v & 0xFFFFFF);
        }
    }
    std::free(r);
    return whole;
}

}  // namespace

bool Display::grab(int x, int y, int w, int h, std::vector<std::uint32_t>& out) {
    out.clear();
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const bool whole = takeImage(conn_, askImage(conn_, root_, x, y, w, h), pixels, out);
    // The vector gets w * h entries either way; after a failure they are all 0, the same as black,
    // so callers have to look at the result.
    if (!whole) out.assign(pixels, 0);
    return whole;
}

void Display::paintRoot(std::uint32_t rgb) {
    // paintedShare() compares against this, so the root has to be painted first. The top byte of
    // rgb must be 0, because pixels are masked to 24 bits before the comparison.
    rootRgb_ = rgb;
    xcb_change_window_attributes(conn_, root_, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(conn_, 0, root_, 0, 0, 0, 0);
    sync();
}

// For a window 400 wide and 300 high, rows 75, 150 and 225 give 1200 pixels; if 300 of them differ
// from the root's colour the share is 0.25. A pixel painted in exactly that colour counts as
// unpainted.
double Display::paintedShare(const WindowInfo& w) {
    if (w.width <= 0 || w.height <= 0) return 0;
    // Three rows, asked for together: one round trip.
    const int rows[] = {w.height / 4, w.height / 2, w.height * 3 / 4};
    xcb_get_image_cookie_t cks[3];
    for (int i = 0; i < 3; ++i) cks[i] = askImage(conn_, root_, w.x, w.y + rows[i], w.width, 1);
    std::vector<std::uint32_t> pixels;
    bool whole = true;
    // takeImage() stands before whole so that it runs for each cookie even after a failure; the
    // other way round, later replies would go uncollected.
    for (const auto& ck : cks)
        whole = takeImage(conn_, ck, static_cast<std::size_t>(w.width), pixels) && whole;
    if (!whole || pixels.empty()) return 0;
    const auto painted = std::count_if(pixels.begin(), pixels.end(),
                                       [this](std::uint32_t p) { return p != rootRgb_; });
    return static_cast<double>(painted) / static_cast<double>(pixels.size());
}

xcb_atom_t Display::atom(const char* name) {
    auto* r = xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (r == nullptr) fail(std::string("cannot intern ") + name);
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

void Display::loadKeymap() {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* r = xcb_get_keyboard_mapping_reply(
        conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr);
    if (r == nullptr) fail("cannot read the keyboard mapping");
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    const int per = r->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        // The table holds per keysyms for each keycode, the unshifted one first: with 7 to a key,
        // k = 3 starts at index 21.
        const xcb_keysym_t s = syms[static_cast<std::ptrdiff_t>(k) * per];
        if (s != 0 && !keycodes_.contains(s))
            keycodes_[s] = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    }
    std::free(r);
}

xcb_keycode_t Display::keycode(std::uint32_t keysym) {
    const auto it = keycodes_.find(keysym);
    if (it == keycodes_.end()) fail("no key for keysym " + std::to_string(keysym));
    return it->second;
}

void Display::fakeKey(std::uint8_t type, xcb_keycode_t code) {
    xcb_test_fake_input(conn_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

}  // namespace bench
