// velmora_bench: the game against the toolkit's floor, side by side, on the X server named by
// DISPLAY (bench/run.sh starts a private one). Game and floor runs alternate; each run starts
// the program, watches its windows appear, lets it idle, plays (the game) or waits (the floor),
// ends it and reads what it cost. Nothing here judges a figure: the tool prints them, with the
// targets beside them, and exits 0 whenever every run could be measured.
//
// How each figure is taken:
//   start        a clock read just before fork() to the MapNotify of the program's first window,
//                seen by a thread whose own connection selects SubstructureNotify on the root
//                window and stamps each event as it reads it (no polling, no round trips).
//   splash       the splash's MapNotify to the later MapNotify of the two game windows.
//   memory       the largest VmRSS or VmHWM in /proc/PID/status, read every millisecond by a
//                thread of the bench for the program's whole life; the kernel's own last VmHWM
//                and ru_maxrss from wait4 are shown beside it.
//   idle         utime+stime from /proc/PID/stat (all threads) and the voluntary plus
//                non-voluntary context switches of every task, over the idle period, which
//                starts a short settling time after the last window is viewable.
//   Throw        an XTest press and release on the Throw picture, then xcb_get_image of the
//                32 x 32 pixels where the dart comes to rest, again and again (one round trip
//                and a pause of --poll-us between), until every opaque pixel of the dart shows.
//                The time is that of the reply that first shows it.
//   instructions callgrind's counts per marker, from the dumps of bench/throw_cost
//                (--callgrind DIR with DIR/game and DIR/floor), as bench/run.sh makes them.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/dart32.xpm"

namespace {

using Ns = std::int64_t;

Ns now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Ns>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double toMs(Ns ns) {
    return static_cast<double>(ns) / 1e6;
}

void sleepNs(Ns ns) {
    if (ns <= 0) return;
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

constexpr Ns kMs = 1'000'000;
constexpr Ns kS = 1'000'000'000;

// --- The one program running at a time, ended on any way out

std::atomic<pid_t> g_child{0};

void endChild() {
    const pid_t pid = g_child.exchange(0);
    if (pid <= 0) return;
    // Its own process group: anything it started goes with it.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

void onSignal(int sig) {
    const pid_t pid = g_child.load();
    if (pid > 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "velmora_bench: %s\n", what.c_str());
    endChild();
    std::exit(1);
}

// --- /proc

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

long statusField(const std::string& status, const std::string& name) {
    const std::string key = "\n" + name + ":";
    const std::string text = "\n" + status;
    const auto at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

struct TaskSample {
    std::string comm;
    long switches = 0;  // voluntary + non-voluntary
    long long runNs = 0;
};

struct ProcSample {
    bool ok = false;
    long ticks = 0;  // utime + stime, every thread, in clock ticks
    std::map<int, TaskSample> tasks;
    long rssKb = 0, anonKb = 0, fileKb = 0, shmemKb = 0, hwmKb = 0;
};

ProcSample sampleProc(pid_t pid) {
    ProcSample s;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = slurp(base + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return s;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // Fields from the third on: utime is the 14th, stime the 15th.
    if (f.size() < 13) return s;
    s.ticks = std::stol(f[11]) + std::stol(f[12]);
    const std::string status = slurp(base + "/status");
    s.hwmKb = statusField(status, "VmHWM");
    s.rssKb = statusField(status, "VmRSS");
    s.anonKb = statusField(status, "RssAnon");
    s.fileKb = statusField(status, "RssFile");
    s.shmemKb = statusField(status, "RssShmem");
    if (DIR* dir = opendir((base + "/task").c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = base + "/task/" + e->d_name;
            const std::string ts = slurp(task + "/status");
            if (ts.empty()) continue;
            TaskSample t;
            t.switches = std::max(0L, statusField(ts, "voluntary_ctxt_switches")) +
                         std::max(0L, statusField(ts, "nonvoluntary_ctxt_switches"));
            t.comm = slurp(task + "/comm");
            if (!t.comm.empty() && t.comm.back() == '\n') t.comm.pop_back();
            t.runNs = std::atoll(slurp(task + "/schedstat").c_str());
            s.tasks[std::atoi(e->d_name)] = t;
        }
        closedir(dir);
    }
    s.ok = s.hwmKb > 0;
    return s;
}

struct IdleFigures {
    long ticks = 0;
    long wakeups = 0;
    double cpuMs = 0;    // on-CPU time of every task, from schedstat
    std::string byTask;  // "comm:switches" of each task that woke
};

IdleFigures idleBetween(const ProcSample& a, const ProcSample& b) {
    IdleFigures f;
    f.ticks = b.ticks - a.ticks;
    for (const auto& [tid, t] : b.tasks) {
        const auto before = a.tasks.find(tid);
        const long sw = t.switches - (before != a.tasks.end() ? before->second.switches : 0);
        const long long run = t.runNs - (before != a.tasks.end() ? before->second.runNs : 0);
        f.wakeups += sw;
        f.cpuMs += static_cast<double>(run) / 1e6;
        if (sw > 0) f.byTask += (f.byTask.empty() ? "" : " ") + t.comm + ":" + std::to_string(sw);
    }
    return f;
}

// --- Starting a program

struct Child {
    pid_t pid = 0;
    Ns forked = 0;  // just before fork()
    Ns execed = 0;  // when exec had replaced the child
};

Child spawn(const std::string& path, const std::string& log) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) fail("pipe2: " + std::string(std::strerror(errno)));
    Child c;
    c.forked = now();
    const pid_t pid = fork();
    if (pid < 0) fail("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        setpgid(0, 0);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            ::close(fd);
        }
        execve(path.c_str(), argv, envp.data());
        const int err = errno;
        (void)!write(ready[1], &err, sizeof err);
        _exit(127);
    }
    setpgid(pid, pid);
    g_child = pid;
    ::close(ready[1]);
    int err = 0;
    const ssize_t n = read(ready[0], &err, sizeof err);
    c.execed = now();
    ::close(ready[0]);
    if (n > 0) fail("cannot start " + path + ": " + std::strerror(err));
    c.pid = pid;
    return c;
}

// Whether the child is still there; if it has ended, its status and resource use.
bool reaped(pid_t pid, int& status, rusage& usage) {
    const pid_t r = wait4(pid, &status, WNOHANG, &usage);
    if (r == pid) {
        g_child = 0;
        return true;
    }
    return false;
}

// --- X: the listening thread

struct XEvent {
    std::uint8_t type;
    xcb_window_t window;
    Ns at;
};

class Listener {
public:
    Listener() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) fail("cannot reach the X server named by DISPLAY");
        fcntl(xcb_get_file_descriptor(conn_), F_SETFD, FD_CLOEXEC);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t ck =
            xcb_change_window_attributes_checked(conn_, root, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t* e = xcb_request_check(conn_, ck)) {
            std::free(e);
            fail("cannot select SubstructureNotify on the root window");
        }
        if (pipe2(stop_, O_CLOEXEC) != 0) fail("pipe2");
        thread_ = std::thread([this] { loop(); });
    }
    ~Listener() {
        (void)!write(stop_[1], "x", 1);
        thread_.join();
        ::close(stop_[0]);
        ::close(stop_[1]);
        xcb_disconnect(conn_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    // The event at index i, waiting for it until the deadline.
    std::optional<XEvent> at(std::size_t i, Ns deadline) {
        std::unique_lock lock(mutex_);
        while (events_.size() <= i) {
            if (broken_) fail("the X server went away");
            const Ns left = deadline - now();
            if (left <= 0) return std::nullopt;
            cv_.wait_for(lock, std::chrono::nanoseconds(std::min(left, 50 * kMs)));
        }
        return events_[i];
    }

private:
    void loop() {
        pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        for (;;) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
                const Ns at = now();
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

    xcb_connection_t* conn_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<XEvent> events_;
    bool broken_ = false;
};

// --- X: asking, clicking, typing, looking

struct WindowInfo {
    bool ok = false;
    std::uint32_t pid = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // the client area, on the root window
};

class Display {
public:
    Display() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) fail("cannot reach the X server named by DISPLAY");
        fcntl(xcb_get_file_descriptor(conn_), F_SETFD, FD_CLOEXEC);
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        screen_ = xcb_setup_roots_iterator(setup).data;
        root_ = screen_->root;
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(conn_, &xcb_test_id);
        if (xtest == nullptr || !xtest->present) fail("the X server has no XTEST extension");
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
    ~Display() { xcb_disconnect(conn_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    int screenWidth() const { return screen_->width_in_pixels; }
    int screenHeight() const { return screen_->height_in_pixels; }

    WindowInfo info(xcb_window_t w) {
        WindowInfo i;
        auto pidCk = xcb_get_property(conn_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1);
        auto netCk = xcb_get_property(conn_, 0, w, netWmName_, utf8_, 0, 256);
        auto nameCk =
            xcb_get_property(conn_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        auto geoCk = xcb_get_geometry(conn_, w);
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

    xcb_window_t focus() {
        auto* r = xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr);
        const xcb_window_t w = r != nullptr ? r->focus : 0;
        std::free(r);
        return w;
    }

    // A round trip: every request sent before it has been carried out by the server.
    void sync() {
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    void move(int x, int y) {
        xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        xcb_flush(conn_);
    }
    // A press and a release of the first button where the pointer is, sent together.
    void pressRelease() {
        xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(conn_);
    }
    void click(int x, int y) {
        move(x, y);
        sync();
        pressRelease();
        sync();
    }
    // Keys by keysym; the modifiers are held around the key.
    void key(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers = {}) {
        for (std::uint32_t m : modifiers) fakeKey(XCB_KEY_PRESS, keycode(m));
        fakeKey(XCB_KEY_PRESS, keycode(keysym));
        fakeKey(XCB_KEY_RELEASE, keycode(keysym));
        for (std::uint32_t m : modifiers) fakeKey(XCB_KEY_RELEASE, keycode(m));
        xcb_flush(conn_);
        sync();
    }
    void type(const std::string& text) {
        for (char ch : text) key(static_cast<unsigned char>(ch));
    }

    void askToClose(xcb_window_t w) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = wmProtocols_;
        ev.data.data32[0] = wmDelete_;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(conn_);
    }

    // The pixels of a rectangle of the screen, 0xRRGGBB each, row by row.
    bool grab(int x, int y, int w, int h, std::vector<std::uint32_t>& out) {
        auto ck =
            xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(h), 0xFFFFFFFF);
        auto* r = xcb_get_image_reply(conn_, ck, nullptr);
        if (r == nullptr) return false;
        const int n = xcb_get_image_data_length(r);
        out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        if (n >= w * h * 4) {
            const std::uint8_t* d = xcb_get_image_data(r);
            for (std::size_t i = 0; i < out.size(); ++i) {
                std::uint32_t v = 0;
                std::memcpy(&v, d + i * 4, 4);
                out[i] = v & 0xFFFFFF;
            }
        }
        std::free(r);
        return n >= w * h * 4;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        if (r == nullptr) fail(std::string("cannot intern ") + name);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    void loadKeymap() {
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* r = xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr);
        if (r == nullptr) fail("cannot read the keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        const int per = r->keysyms_per_keycode;
        for (int k = 0; k < count; ++k) {
            const xcb_keysym_t s = syms[static_cast<std::ptrdiff_t>(k) * per];
            if (s != 0 && !keycodes_.contains(s))
                keycodes_[s] = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        }
        std::free(r);
    }
    xcb_keycode_t keycode(std::uint32_t keysym) {
        const auto it = keycodes_.find(keysym);
        if (it == keycodes_.end()) fail("no key for keysym " + std::to_string(keysym));
        return it->second;
    }
    void fakeKey(std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(conn_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    xcb_connection_t* conn_;
    const xcb_screen_t* screen_;
    xcb_window_t root_;
    xcb_atom_t netWmPid_, netWmName_, utf8_, wmProtocols_, wmDelete_;
    std::map<std::uint32_t, xcb_keycode_t> keycodes_;
};

constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kReturn = 0xff0d;

// --- Where things are

int px(double twips) {
    return static_cast<int>(std::floor(twips / 15.0 + 0.5));
}

struct Point {
    int x, y;
};

// The middle of a control in window pixels; the card's controls sit in its frame at 120,0.
Point middle(double left, double top, double width, double height) {
    return {static_cast<int>((left + width / 2) / 15.0),
            static_cast<int>((top + height / 2) / 15.0)};
}

const Point kText1 = middle(120 + 1200, 360, 1095, 285);
const Point kText2 = middle(120 + 1200, 600, 1095, 285);
const Point kText3 = middle(120 + 1200, 1080, 855, 285);
const Point kPlayersCaption = middle(120 + 120, 240, 975, 255);
const Point kStart = middle(120 + 3360, 840, 615, 495);
const Point kThrow = middle(3600 + 1320, 120 + 480, 540, 540);
const Point kRetrieve = middle(3600 + 120, 120 + 480, 540, 540);
// The dart's picture once thrown: arrow.Left 5800 - 134 * 30 = 1780 twips, Top 1800.
const Point kDartAtRest = {px(1780), px(1800)};

// The dart's picture: for each pixel, its colour, or -1 where it lets the board through.
struct Sprite {
    int width = 0, height = 0;
    std::vector<long> pixels;
};

Sprite readDart() {
    Sprite s;
    const char* const* xpm = dart32_xpm;
    int colours = 0;
    int perPixel = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &s.width, &s.height, &colours, &perPixel);
    std::map<std::string, long> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string key = line.substr(0, static_cast<std::size_t>(perPixel));
        const auto c = line.find(" c ", static_cast<std::size_t>(perPixel));
        const std::string value = line.substr(c + 3);
        table[key] = value[0] == '#' ? std::strtol(value.c_str() + 1, nullptr, 16) : -1;
    }
    for (int y = 0; y < s.height; ++y) {
        const std::string row = xpm[1 + colours + y];
        for (int x = 0; x < s.width; ++x) {
            s.pixels.push_back(
                table[row.substr(static_cast<std::size_t>(x) * static_cast<std::size_t>(perPixel),
                                 static_cast<std::size_t>(perPixel))]);
        }
    }
    return s;
}

bool dartShows(const Sprite& dart, const std::vector<std::uint32_t>& shot) {
    for (std::size_t i = 0; i < dart.pixels.size(); ++i) {
        if (dart.pixels[i] >= 0 && static_cast<long>(shot[i]) != dart.pixels[i]) return false;
    }
    return true;
}

// No white or yellow pixel of the dart is there: the board has neither colour.
bool dartGone(const Sprite& dart, const std::vector<std::uint32_t>& shot) {
    for (std::size_t i = 0; i < dart.pixels.size(); ++i) {
        const long p = dart.pixels[i];
        if ((p == 0xFFFFFF || p == 0xFFFF00) && static_cast<long>(shot[i]) == p) return false;
    }
    return true;
}

// --- Figures

struct Stats {
    std::vector<double> values;
    bool empty() const { return values.empty(); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
    double median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

struct Options {
    std::string game, floor, markdown, logDir = "/tmp", callgrind;
    int runs = 10;
    int idleRuns = -1;  // runs with an idle period: all of them unless told
    double idleSeconds = 10;
    double settleMs = 500;
    int throws = 5;
    int pollUs = 250;
    double timeoutS = 20;
};

struct Figures {
    Stats startMs[2];  // [0] game, [1] floor
    Stats startExecMs[2];
    Stats splashMs;   // splash viewable to both game windows viewable
    Stats memMiB[2];  // the largest resident size seen
    Stats hwmMiB[2];  // the kernel's last VmHWM
    Stats maxrssMiB[2];
    Stats idleTicks[2], idleWakeups[2], idleCpuMs[2];
    Stats throwMs, firstThrowMs;
    Stats lifeS[2];
    Stats runCpuMs[2];
    std::vector<std::string> idleDetail[2];
    std::vector<std::string> memDetail[2];
};

// The resident size of a running program, read from /proc/PID/status every millisecond by a
// thread of its own for as long as the program lives. The kernel's VmHWM and ru_maxrss move
// only at some events (an unmapping, the exit), so a size that rose and fell in between can
// be missed by them; the largest reading of VmRSS or VmHWM is the peak.
class RssWatch {
public:
    explicit RssWatch(pid_t pid) : pid_(pid), thread_([this] { loop(); }) {}
    ~RssWatch() { stop(); }
    RssWatch(const RssWatch&) = delete;
    RssWatch& operator=(const RssWatch&) = delete;
    // Before the program is reaped, so that its number cannot have passed to another.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    long peakKb() const { return peakKb_; }
    long lastHwmKb() const { return lastHwmKb_; }

private:
    void loop() {
        const std::string path = "/proc/" + std::to_string(pid_) + "/status";
        while (!stop_) {
            const std::string status = slurp(path);
            const long hwm = statusField(status, "VmHWM");
            const long rss = statusField(status, "VmRSS");
            if (hwm > 0) lastHwmKb_ = hwm;
            peakKb_ = std::max({peakKb_.load(), hwm, rss});
            sleepNs(kMs);
        }
    }

    pid_t pid_;
    std::atomic<bool> stop_{false};
    std::atomic<long> peakKb_{0};
    std::atomic<long> lastHwmKb_{0};
    std::thread thread_;
};

struct Ended {
    long peakKb = 0;    // the largest resident size seen
    long hwmKb = 0;     // the kernel's last VmHWM before the end
    long maxrssKb = 0;  // ru_maxrss from wait4
    double cpuMs = 0;
    Ns at = 0;
};

// Waits for the program to end, then reaps it.
Ended waitForEnd(const Child& c, RssWatch& watch, Ns deadline) {
    Ended e;
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == c.pid)
            break;
        if (now() > deadline)
            fail("the program did not end in time (pid " + std::to_string(c.pid) + ")");
        sleepNs(kMs);
    }
    e.at = now();
    watch.stop();
    int status = 0;
    rusage usage{};
    wait4(c.pid, &status, 0, &usage);
    g_child = 0;
    e.peakKb = std::max({watch.peakKb(), watch.lastHwmKb(), static_cast<long>(usage.ru_maxrss)});
    e.hwmKb = watch.lastHwmKb();
    e.maxrssKb = usage.ru_maxrss;
    e.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "velmora_bench: note: pid %d ended with status %d\n", c.pid, status);
    }
    return e;
}

class Bench {
public:
    explicit Bench(Options o) : o_(std::move(o)), dart_(readDart()) {}

    void run() {
        loadBefore_ = loadAverage();
        std::printf("VelMora bench on %s (%dx%d): %d runs each, alternating game and floor\n",
                    std::getenv("DISPLAY"), display_.screenWidth(), display_.screenHeight(),
                    o_.runs);
        std::printf("  game:  %s\n  floor: %s\n", o_.game.c_str(), o_.floor.c_str());
        std::fflush(stdout);
        for (int r = 0; r < o_.runs; ++r) {
            const bool idle = o_.idleRuns < 0 || r < o_.idleRuns;
            const Ns life = gameRun(r, idle);
            floorRun(r, idle, life);
        }
        report();
    }

private:
    Ns deadline() const { return now() + static_cast<Ns>(o_.timeoutS * 1e9); }

    void checkAlive(const Child& c) const {
        int status = 0;
        rusage usage{};
        if (reaped(c.pid, status, usage))
            fail("the program " + std::to_string(c.pid) + " ended early, status " +
                 std::to_string(status) + "; see its log in " + o_.logDir);
    }

    // The next MapNotify, from the cursor on, of a window the child owns.
    std::pair<XEvent, WindowInfo> nextMap(const Child& c, std::size_t& cursor, const char* what) {
        const Ns until = deadline();
        for (;;) {
            std::optional<XEvent> ev = listener_.at(cursor, std::min(until, now() + 100 * kMs));
            if (!ev) {
                checkAlive(c);
                if (now() > until) fail(std::string("no window appeared: ") + what);
                continue;
            }
            ++cursor;
            if (ev->type != XCB_MAP_NOTIFY) continue;
            const WindowInfo info = display_.info(ev->window);
            if (!info.ok) continue;
            if (info.pid != 0 && info.pid != static_cast<std::uint32_t>(c.pid)) continue;
            return {*ev, info};
        }
    }

    void waitFocus(xcb_window_t w, const char* what) {
        const Ns until = now() + 3 * kS;
        while (display_.focus() != w) {
            if (now() > until) {
                std::fprintf(
                    stderr,
                    "velmora_bench: note: %s (0x%x) did not take the keyboard (0x%x has it)\n",
                    what, w, display_.focus());
                return;
            }
            sleepNs(kMs);
        }
    }

    // Polls the dart's rectangle until the test holds; the time of the reply that shows it.
    std::optional<Ns> watchDart(int x, int y,
                                const std::function<bool(const std::vector<std::uint32_t>&)>& test,
                                Ns until) {
        std::vector<std::uint32_t> shot;
        for (;;) {
            if (!display_.grab(x, y, dart_.width, dart_.height, shot)) return std::nullopt;
            const Ns at = now();
            if (test(shot)) return at;
            if (at > until) return std::nullopt;
            sleepNs(static_cast<Ns>(o_.pollUs) * 1000);
        }
    }

    IdleFigures idle(const Child& c, Ns shown, int which, int run, std::string& memNote) {
        sleepNs(shown + static_cast<Ns>(o_.settleMs * 1e6) - now());
        checkAlive(c);
        const ProcSample a = sampleProc(c.pid);
        sleepNs(static_cast<Ns>(o_.idleSeconds * 1e9));
        checkAlive(c);
        const ProcSample b = sampleProc(c.pid);
        IdleFigures f = idleBetween(a, b);
        figures_.idleTicks[which].values.push_back(static_cast<double>(f.ticks));
        figures_.idleWakeups[which].values.push_back(static_cast<double>(f.wakeups));
        figures_.idleCpuMs[which].values.push_back(f.cpuMs);
        figures_.idleDetail[which].push_back("run " + std::to_string(run + 1) + ": " +
                                             (f.byTask.empty() ? "no wake-ups" : f.byTask));
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "RSS %.1f MiB (anon %.1f, file %.1f, shmem %.1f), %zu threads",
                      static_cast<double>(b.rssKb) / 1024, static_cast<double>(b.anonKb) / 1024,
                      static_cast<double>(b.fileKb) / 1024, static_cast<double>(b.shmemKb) / 1024,
                      b.tasks.size());
        memNote = buf;
        return f;
    }

    // The resident size and high-water mark at a named moment, for the run's memory trail.
    static void note(std::string& trail, const Child& c, const char* moment) {
        const ProcSample s = sampleProc(c.pid);
        if (!s.ok) return;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s%s %.1f/%.1f", trail.empty() ? "" : ", ", moment,
                      static_cast<double>(s.rssKb) / 1024, static_cast<double>(s.hwmKb) / 1024);
        trail += buf;
    }

    struct GameWindows {
        XEvent boardEv{};
        XEvent cardEv{};
        WindowInfo board;
        WindowInfo card;
    };

    static Point at(const WindowInfo& w, Point p) { return Point{w.x + p.x, w.y + p.y}; }
    void click(const WindowInfo& w, Point p) {
        const Point q = at(w, p);
        display_.click(q.x, q.y);
    }

    // After the splash: the board and the card, each at its MapNotify.
    GameWindows awaitGameWindows(const Child& c, std::size_t& cursor, const XEvent& splashEv,
                                 const WindowInfo& splash, int run, double start) {
        const std::size_t afterSplash = cursor;
        std::optional<XEvent> boardEv;
        std::optional<XEvent> cardEv;
        GameWindows g;
        while (!boardEv || !cardEv) {
            const auto [ev, info] = nextMap(c, cursor, "the game windows");
            if (ev.window == splashEv.window) continue;
            if (info.title == "Kivra VelMora Status Card") {
                cardEv = ev;
                g.card = info;
            } else if (info.title == "Kivra VelMora") {
                boardEv = ev;
                g.board = info;
            } else {
                std::fprintf(stderr, "velmora_bench: note: another window \"%s\" %dx%d\n",
                             info.title.c_str(), info.width, info.height);
            }
        }
        g.boardEv = *boardEv;
        g.cardEv = *cardEv;
        const Ns shown = std::max(g.boardEv.at, g.cardEv.at);
        const double splashMs = toMs(shown - splashEv.at);
        figures_.splashMs.values.push_back(splashMs);
        // When the splash went: its timer has fired by then.
        double unmappedMs = -1;
        for (std::size_t i = afterSplash; i < cursor; ++i) {
            const std::optional<XEvent> ev = listener_.at(i, now());
            if (ev && ev->type == XCB_UNMAP_NOTIFY && ev->window == splashEv.window) {
                unmappedMs = toMs(ev->at - splashEv.at);
                break;
            }
        }
        std::printf(
            "game  %2d: start %7.2f ms  splash \"%s\" %dx%d, then %.2f ms to the board %dx%d "
            "and the card %dx%d\n",
            run + 1, start, splash.title.c_str(), splash.width, splash.height, splashMs,
            g.board.width, g.board.height, g.card.width, g.card.height);
        std::printf(
            "          after the splash showed: it went at %.2f ms, the board showed at %.2f ms, "
            "the card at %.2f ms\n",
            unmappedMs, toMs(g.boardEv.at - splashEv.at), toMs(g.cardEv.at - splashEv.at));
        if (g.board.width != 383 || g.board.height != 242 || g.card.width != 383 ||
            g.card.height != 104) {
            std::printf("          note: the windows are not 383x242 and 383x104\n");
        }
        return g;
    }

    // A short match: two names, a target out of reach, Start, then throws and retrievals, each
    // throw timed from the click to the dart painted.
    void playMatch(const Child& c, const GameWindows& g, int run, std::string& trail) {
        waitFocus(g.cardEv.window, "the status card");
        click(g.card, kText1);
        display_.type("ann");
        click(g.card, kText2);
        display_.type("bob");
        click(g.card, kText3);
        display_.key('a', {kControlL});
        display_.type("500");
        click(g.card, kStart);
        sleepNs(300 * kMs);
        checkAlive(c);
        note(trail, c, "started");

        const Point dartAt = at(g.board, kDartAtRest);
        const Point throwAt = at(g.board, kThrow);
        std::string latencies;
        for (int t = 0; t < o_.throws; ++t) {
            display_.move(throwAt.x, throwAt.y);
            display_.sync();
            sleepNs(50 * kMs);
            const Ns clicked = now();
            display_.pressRelease();
            const auto painted = watchDart(
                dartAt.x, dartAt.y, [&](const auto& s) { return dartShows(dart_, s); },
                now() + 5 * kS);
            if (!painted)
                fail("the dart did not show after a Throw (run " + std::to_string(run + 1) + ")");
            const double ms = toMs(*painted - clicked);
            (t == 0 ? figures_.firstThrowMs : figures_.throwMs).values.push_back(ms);
            char buf[32];
            std::snprintf(buf, sizeof buf, " %.2f", ms);
            latencies += buf;
            sleepNs(100 * kMs);
            click(g.board, kRetrieve);
            if (!watchDart(
                    dartAt.x, dartAt.y, [&](const auto& s) { return dartGone(dart_, s); },
                    now() + 5 * kS))
                fail("the dart stayed after a Retrieve");
            sleepNs(100 * kMs);
            if (t == 0) note(trail, c, "thrown");
        }
        note(trail, c, "all thrown");
        std::printf("          Throw click to dart painted, ms:%s\n", latencies.c_str());
    }

    Ns gameRun(int run, bool withIdle) {
        std::size_t cursor = listener_.size();
        std::string trail;
        const std::string log = o_.logDir + "/game-" + std::to_string(run + 1) + ".log";
        const Child c = spawn(o_.game, log);
        RssWatch watch(c.pid);

        const auto [splashEv, splash] = nextMap(c, cursor, "the splash");
        const double start = toMs(splashEv.at - c.forked);
        figures_.startMs[0].values.push_back(start);
        figures_.startExecMs[0].values.push_back(toMs(splashEv.at - c.execed));
        note(trail, c, "splash");
        const GameWindows g = awaitGameWindows(c, cursor, splashEv, splash, run, start);
        note(trail, c, "windows");

        std::string memNote;
        if (withIdle) {
            const IdleFigures f = idle(c, std::max(g.boardEv.at, g.cardEv.at), 0, run, memNote);
            std::printf("          idle %.0f s: %ld ticks, %.2f ms on CPU, %ld wake-ups (%s); %s\n",
                        o_.idleSeconds, f.ticks, f.cpuMs, f.wakeups,
                        f.byTask.empty() ? "none" : f.byTask.c_str(), memNote.c_str());
        }
        note(trail, c, "idle");
        playMatch(c, g, run, trail);

        // Exit with Alt+X, and OK on the thank-you box with Return. A click on the board gave it
        // the keyboard: a click on a caption of the card takes it back.
        click(g.card, kPlayersCaption);
        waitFocus(g.cardEv.window, "the status card");
        display_.key('x', {kAltL});
        const auto [boxEv, box] = nextMap(c, cursor, "the thank-you box");
        waitFocus(boxEv.window, "the thank-you box");
        sleepNs(50 * kMs);
        note(trail, c, "box");
        display_.key(kReturn);
        const Ended e = waitForEnd(c, watch, deadline());
        figures_.memMiB[0].values.push_back(static_cast<double>(e.peakKb) / 1024);
        figures_.hwmMiB[0].values.push_back(static_cast<double>(e.hwmKb) / 1024);
        figures_.maxrssMiB[0].values.push_back(static_cast<double>(e.maxrssKb) / 1024);
        figures_.runCpuMs[0].values.push_back(e.cpuMs);
        const Ns life = e.at - c.forked;
        figures_.lifeS[0].values.push_back(static_cast<double>(life) / 1e9);
        std::printf(
            "          ended after %.2f s: peak RSS %.1f MiB (last VmHWM %.1f, ru_maxrss %.1f), "
            "CPU %.0f ms\n",
            static_cast<double>(life) / 1e9, static_cast<double>(e.peakKb) / 1024,
            static_cast<double>(e.hwmKb) / 1024, static_cast<double>(e.maxrssKb) / 1024, e.cpuMs);
        std::printf("          VmRSS/VmHWM MiB at: %s\n", trail.c_str());
        std::fflush(stdout);
        if (!memNote.empty()) figures_.memDetail[0].push_back(memNote);
        return life;
    }

    void floorRun(int run, bool withIdle, Ns life) {
        std::size_t cursor = listener_.size();
        const std::string log = o_.logDir + "/floor-" + std::to_string(run + 1) + ".log";
        const Child c = spawn(o_.floor, log);
        RssWatch watch(c.pid);
        const auto [ev, info] = nextMap(c, cursor, "the floor's window");
        const double start = toMs(ev.at - c.forked);
        figures_.startMs[1].values.push_back(start);
        figures_.startExecMs[1].values.push_back(toMs(ev.at - c.execed));
        std::printf("floor %2d: start %7.2f ms  window \"%s\" %dx%d\n", run + 1, start,
                    info.title.c_str(), info.width, info.height);
        std::string memNote;
        if (withIdle) {
            const IdleFigures f = idle(c, ev.at, 1, run, memNote);
            std::printf("          idle %.0f s: %ld ticks, %.2f ms on CPU, %ld wake-ups (%s); %s\n",
                        o_.idleSeconds, f.ticks, f.cpuMs, f.wakeups,
                        f.byTask.empty() ? "none" : f.byTask.c_str(), memNote.c_str());
        }
        // As long as the game ran, then closed as a user closes it.
        while (now() < c.forked + life) {
            checkAlive(c);
            sleepNs(std::min<Ns>(50 * kMs, c.forked + life - now()));
        }
        display_.askToClose(ev.window);
        const Ended e = waitForEnd(c, watch, deadline());
        figures_.memMiB[1].values.push_back(static_cast<double>(e.peakKb) / 1024);
        figures_.hwmMiB[1].values.push_back(static_cast<double>(e.hwmKb) / 1024);
        figures_.maxrssMiB[1].values.push_back(static_cast<double>(e.maxrssKb) / 1024);
        figures_.runCpuMs[1].values.push_back(e.cpuMs);
        figures_.lifeS[1].values.push_back(static_cast<double>(e.at - c.forked) / 1e9);
        std::printf(
            "          ended after %.2f s: peak RSS %.1f MiB (last VmHWM %.1f, ru_maxrss %.1f), "
            "CPU %.0f ms\n",
            static_cast<double>(e.at - c.forked) / 1e9, static_cast<double>(e.peakKb) / 1024,
            static_cast<double>(e.hwmKb) / 1024, static_cast<double>(e.maxrssKb) / 1024, e.cpuMs);
        std::fflush(stdout);
        if (!memNote.empty()) figures_.memDetail[1].push_back(memNote);
    }

    // --- The table

    struct Row {
        Row(std::string what_, const Stats* game_, const Stats* floor_, int decimals_,
            std::string target_)
            : what(std::move(what_)),
              game(game_),
              floor(floor_),
              decimals(decimals_),
              target(std::move(target_)) {}
        std::string what;
        const Stats* game;
        const Stats* floor;
        int decimals;
        std::string target;
        std::string met;  // "yes", "no" or empty
        std::optional<double> ratio;
    };

    static std::string fmt(double v, int decimals) {
        char buf[64];
        if (decimals == 0 && std::fabs(v) >= 1e4) {
            std::snprintf(buf, sizeof buf, "%.0f", v);
            std::string s = buf;
            for (int i = static_cast<int>(s.size()) - 3; i > (s[0] == '-' ? 1 : 0); i -= 3)
                s.insert(static_cast<std::size_t>(i), ",");
            return s;
        }
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }
    static std::string triple(const Stats* s, int decimals) {
        if (s == nullptr || s->empty()) return "-";
        return fmt(s->min(), decimals) + " / " + fmt(s->median(), decimals) + " / " +
               fmt(s->max(), decimals);
    }

    void loadCallgrind(const std::string& dir, std::map<std::string, std::map<int, double>>& out) {
        DIR* d = opendir(dir.c_str());
        if (d == nullptr) return;
        while (const dirent* e = readdir(d)) {
            if (std::strncmp(e->d_name, "cg.", 3) != 0) continue;
            std::ifstream in(dir + "/" + e->d_name);
            std::string line;
            std::string marker;
            double total = -1;
            while (std::getline(in, line)) {
                const std::string trigger = "desc: Trigger: Client Request: ";
                if (line.rfind(trigger, 0) == 0) marker = line.substr(trigger.size());
                if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0)
                    total = std::atof(line.c_str() + line.find(' ') + 1);
            }
            // "throw 3 handler" -> "throw handler", 3
            std::istringstream words(marker);
            std::string kind;
            std::string part;
            int index = -1;
            if (!(words >> kind >> index >> part) || total < 0) continue;
            kind += ' ';
            kind += part;
            out[kind][index] = total;
        }
        closedir(d);
    }

    static std::string loadAverage() {
        std::istringstream in(slurp("/proc/loadavg"));
        std::string a;
        std::string b;
        std::string c;
        in >> a >> b >> c;
        return a + " " + b + " " + c + " on " +
               std::to_string(std::thread::hardware_concurrency()) + " CPUs";
    }

    static std::optional<double> ratioOf(const Stats& g, const Stats& f) {
        if (g.empty() || f.empty() || f.median() == 0) return std::nullopt;
        return g.median() / f.median();
    }
    static std::string meets(bool known, bool met) {
        if (!known) return "";
        return met ? "yes" : "no";
    }
    // Figures made from others live as long as the bench, so that rows can point at them.
    const Stats* keep(Stats s) {
        derived_.push_back(std::make_unique<Stats>(std::move(s)));
        return derived_.back().get();
    }

    void timingRows(std::vector<Row>& rows) {
        const Figures& F = figures_;
        Row& start = rows.emplace_back("start -> first window viewable (ms)", &F.startMs[0],
                                       &F.startMs[1], 2, "game <= 1.2 x floor");
        start.ratio = ratioOf(F.startMs[0], F.startMs[1]);
        start.met = meets(start.ratio.has_value(), start.ratio && *start.ratio <= 1.2);
        // Each game run less the floor run after it: what the game adds, with less of the noise
        // that moves both.
        Stats paired;
        const std::size_t pairs = std::min(F.startMs[0].values.size(), F.startMs[1].values.size());
        for (std::size_t i = 0; i < pairs; ++i)
            paired.values.push_back(F.startMs[0].values[i] - F.startMs[1].values[i]);
        rows.emplace_back("  game less the floor, run by run (ms)", keep(paired), nullptr, 2, "");

        Stats offset;
        for (double v : F.splashMs.values) offset.values.push_back(v - 1000);
        rows.emplace_back("splash viewable -> both game windows viewable (ms)", &F.splashMs,
                          nullptr, 2, "");
        Row& o = rows.emplace_back("  the same, less 1000 ms", keep(offset), nullptr, 2,
                                   "within +-30 ms");
        o.met = meets(!offset.empty(), !offset.empty() && std::fabs(offset.min()) <= 30 &&
                                           std::fabs(offset.max()) <= 30);

        Row& mem = rows.emplace_back("peak resident memory (MiB)", &F.memMiB[0], &F.memMiB[1], 1,
                                     "game <= 1.2 x floor");
        mem.ratio = ratioOf(F.memMiB[0], F.memMiB[1]);
        mem.met = meets(mem.ratio.has_value(), mem.ratio && *mem.ratio <= 1.2);
        Row& hwm = rows.emplace_back("  the kernel's VmHWM, last read before the end (MiB)",
                                     &F.hwmMiB[0], &F.hwmMiB[1], 1, "");
        hwm.ratio = ratioOf(F.hwmMiB[0], F.hwmMiB[1]);
        Row& maxrss = rows.emplace_back("  ru_maxrss from wait4 (MiB)", &F.maxrssMiB[0],
                                        &F.maxrssMiB[1], 1, "");
        maxrss.ratio = ratioOf(F.maxrssMiB[0], F.maxrssMiB[1]);

        const std::string idleWhat = fmt(o_.idleSeconds, 0) + " s idle";
        Row& ticks =
            rows.emplace_back("CPU ticks in " + idleWhat, &F.idleTicks[0], &F.idleTicks[1], 0, "0");
        ticks.met =
            meets(!F.idleTicks[0].empty(), !F.idleTicks[0].empty() && F.idleTicks[0].max() == 0);
        rows.emplace_back("  on-CPU time in " + idleWhat + " (ms)", &F.idleCpuMs[0],
                          &F.idleCpuMs[1], 2, "");
        Row& wakeups = rows.emplace_back("wake-ups in " + idleWhat, &F.idleWakeups[0],
                                         &F.idleWakeups[1], 0, "0");
        wakeups.met = meets(!F.idleWakeups[0].empty(),
                            !F.idleWakeups[0].empty() && F.idleWakeups[0].max() == 0);

        Stats allThrows = F.throwMs;
        allThrows.values.insert(allThrows.values.end(), F.firstThrowMs.values.begin(),
                                F.firstThrowMs.values.end());
        Row& throws = rows.emplace_back("Throw click -> dart painted, every throw (ms)",
                                        keep(allThrows), nullptr, 2, "<= 16.7 ms");
        throws.met = meets(!allThrows.empty(), !allThrows.empty() && allThrows.max() <= 16.7);
        rows.emplace_back("  first Throw of a run (ms)", &F.firstThrowMs, nullptr, 2, "");
        rows.emplace_back("  later Throws (ms)", &F.throwMs, nullptr, 2, "");
    }

    using Counts = std::map<std::string, std::map<int, double>>;

    // Sums of parts per repetition; the first repetition (index 0) apart from the rest.
    static Stats series(const Counts& cg, std::initializer_list<const char*> parts, bool first) {
        Stats s;
        const auto base = cg.find(*parts.begin());
        if (base == cg.end()) return s;
        for (const auto& [index, v] : base->second) {
            if ((index == 0) != first) continue;
            double sum = 0;
            bool whole = true;
            for (const char* p : parts) {
                const auto it = cg.find(p);
                if (it == cg.end() || !it->second.contains(index))
                    whole = false;
                else
                    sum += it->second.at(index);
            }
            if (whole) s.values.push_back(sum);
        }
        return s;
    }

    void instructionRows(std::vector<Row>& rows) {
        if (o_.callgrind.empty()) return;
        Counts game;
        Counts floor;
        loadCallgrind(o_.callgrind + "/game", game);
        loadCallgrind(o_.callgrind + "/floor", floor);
        if (game.empty()) return;
        const Stats* floorRepaint = keep(series(floor, {"floor repaint"}, false));
        const Stats* floorFirst = keep(series(floor, {"floor repaint"}, true));
        rows.emplace_back("instructions: Throw handler (input::click)",
                          keep(series(game, {"throw handler"}, false)), nullptr, 0, "");
        Row& board = rows.emplace_back("instructions: handler + board repaint | floor: repaint",
                                       keep(series(game, {"throw handler", "throw board"}, false)),
                                       floorRepaint, 0, "");
        board.ratio = ratioOf(*board.game, *board.floor);
        Row& first = rows.emplace_back("  the first Throw of the process",
                                       keep(series(game, {"throw handler", "throw board"}, true)),
                                       floorFirst, 0, "");
        first.ratio = ratioOf(*first.game, *first.floor);
        rows.emplace_back("instructions: status card repaint",
                          keep(series(game, {"throw card"}, false)), nullptr, 0, "");
        Row& loop = rows.emplace_back(
            "instructions: handler + event-loop paint (dirty parts, both windows)",
            keep(series(game, {"loop handler", "loop paint"}, false)), floorRepaint, 0, "");
        loop.ratio = ratioOf(*loop.game, *loop.floor);
    }

    void printTable(const std::vector<Row>& rows, const std::vector<std::string>& gs,
                    const std::vector<std::string>& fs) const {
        const Figures& F = figures_;
        std::size_t w0 = 4;
        std::size_t w1 = 22;
        std::size_t w2 = 22;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            w0 = std::max(w0, rows[i].what.size());
            w1 = std::max(w1, gs[i].size());
            w2 = std::max(w2, fs[i].size());
        }
        std::printf(
            "\nFigures (min / median / max; ratio of medians), %zu game and %zu floor runs, "
            "idle after %.0f ms settling, %d throws a run, image polled every %d us + a round "
            "trip\n\n",
            F.startMs[0].values.size(), F.startMs[1].values.size(), o_.settleMs, o_.throws,
            o_.pollUs);
        std::printf("%-*s  %-*s  %-*s  %-10s  %-20s  %s\n", static_cast<int>(w0), "what",
                    static_cast<int>(w1), "game", static_cast<int>(w2), "floor", "game/floor",
                    "target", "met");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            std::printf("%-*s  %-*s  %-*s  %-10s  %-20s  %s\n", static_cast<int>(w0),
                        r.what.c_str(), static_cast<int>(w1), gs[i].c_str(), static_cast<int>(w2),
                        fs[i].c_str(), r.ratio ? fmt(*r.ratio, 2).c_str() : "", r.target.c_str(),
                        r.met.c_str());
        }
        for (int which = 0; which < 2; ++which) {
            std::printf("\n%s, who woke while idle: ", which == 0 ? "game" : "floor");
            for (const std::string& d : F.idleDetail[which]) std::printf("%s; ", d.c_str());
            if (!F.memDetail[which].empty())
                std::printf("\n%s, memory at the end of idling: %s", which == 0 ? "game" : "floor",
                            F.memDetail[which].front().c_str());
        }
        std::printf("\nCPU over a whole run (ms, ru_utime+ru_stime): game %s, floor %s\n",
                    triple(&F.runCpuMs[0], 0).c_str(), triple(&F.runCpuMs[1], 0).c_str());
        std::printf("exec -> first window viewable (ms): game %s, floor %s\n",
                    triple(&F.startExecMs[0], 2).c_str(), triple(&F.startExecMs[1], 2).c_str());
        if (!F.startMs[0].empty() && !F.startMs[1].empty())
            std::printf(
                "start, ratio of the minimums: %.2f; peak memory, ratio of the minimums: %.2f\n",
                F.startMs[0].min() / F.startMs[1].min(), F.memMiB[0].min() / F.memMiB[1].min());
    }

    // The row's name for Markdown: the indent kept, arrows drawn, bars escaped.
    static std::string markdownName(const std::string& what) {
        std::string out;
        std::size_t k = 0;
        if (what.rfind("  ", 0) == 0) {
            out = "&nbsp;&nbsp;";
            k = 2;
        }
        for (; k < what.size(); ++k) {
            if (what.compare(k, 2, "->") == 0) {
                out += "→";
                ++k;
            } else if (what[k] == '|') {
                out += "\\|";
            } else {
                out += what[k];
            }
        }
        return out;
    }

    void writeMarkdown(const std::vector<Row>& rows, const std::vector<std::string>& gs,
                       const std::vector<std::string>& fs, const std::string& loadAfter) const {
        std::ofstream md(o_.markdown);
        md << "| what | game min / median / max | floor min / median / max | game/floor | target | "
              "met |\n";
        md << "| --- | --- | --- | --- | --- | --- |\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            md << "| " << markdownName(r.what) << " | " << gs[i] << " | " << fs[i] << " | "
               << (r.ratio ? fmt(*r.ratio, 2) : "") << " | " << r.target << " | " << r.met
               << " |\n";
        }
        md << "\n"
           << figures_.startMs[0].values.size() << " game and " << figures_.startMs[1].values.size()
           << " floor runs, alternating; idle measured after " << o_.settleMs << " ms settling; "
           << o_.throws << " throws a run; instructions by callgrind on the offscreen platform; "
           << "load average " << loadBefore_ << " before, " << loadAfter << " after.\n";
        std::printf("\nMarkdown table written to %s\n", o_.markdown.c_str());
    }

    void report() {
        const std::string loadAfter = loadAverage();
        std::vector<Row> rows;
        rows.reserve(32);  // the rows are filled in through references
        timingRows(rows);
        instructionRows(rows);
        std::vector<std::string> gs;
        std::vector<std::string> fs;
        for (const Row& r : rows) {
            gs.push_back(triple(r.game, r.decimals));
            fs.push_back(triple(r.floor, r.decimals));
        }
        printTable(rows, gs, fs);
        std::printf("load average: %s before, %s after\n", loadBefore_.c_str(), loadAfter.c_str());
        if (!o_.markdown.empty()) writeMarkdown(rows, gs, fs, loadAfter);
    }

    Options o_;
    std::string loadBefore_;
    std::vector<std::unique_ptr<Stats>> derived_;
    Sprite dart_;
    Listener listener_;
    Display display_;
    Figures figures_;
};

void usage() {
    std::fputs(
        "usage: velmora_bench --game PATH --floor PATH [--runs N] [--idle-seconds S]\n"
        "         [--idle-runs N] [--settle-ms MS] [--throws N] [--poll-us US] [--timeout-s S]\n"
        "         [--log-dir DIR] [--callgrind DIR] [--markdown FILE]\n"
        "The X server is the one DISPLAY names; bench/run.sh starts a private one.\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--help" || a == "-h") {
                usage();
                return 0;
            }
            if (a == "--game")
                o.game = value();
            else if (a == "--floor")
                o.floor = value();
            else if (a == "--runs")
                o.runs = std::stoi(value());
            else if (a == "--idle-seconds")
                o.idleSeconds = std::stod(value());
            else if (a == "--idle-runs")
                o.idleRuns = std::stoi(value());
            else if (a == "--settle-ms")
                o.settleMs = std::stod(value());
            else if (a == "--throws")
                o.throws = std::stoi(value());
            else if (a == "--poll-us")
                o.pollUs = std::stoi(value());
            else if (a == "--timeout-s")
                o.timeoutS = std::stod(value());
            else if (a == "--log-dir")
                o.logDir = value();
            else if (a == "--callgrind")
                o.callgrind = value();
            else if (a == "--markdown")
                o.markdown = value();
            else
                throw std::invalid_argument("unknown option " + a);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_bench: %s\n", e.what());
        usage();
        return 2;
    }
    if (o.game.empty() || o.floor.empty() || o.runs < 1 || o.throws < 1) {
        usage();
        return 2;
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, onSignal);
    std::atexit(endChild);
    Bench bench(o);
    bench.run();
    return 0;
}
