// The measured runs: the game and the floors started, watched, played, left idle and ended.
#include "runs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

#include "child.h"
#include "procfs.h"

namespace bench {

namespace {

// The floors' windows: one at once, as the splash shows, and one a second later.
const char* const kFloorFirstTitle = "VelMora floor splash";
const char* const kFloorTitle = "VelMora floor";

// A window counts as painted once half of what the bench samples of it is no longer the
// root's colour.
constexpr double kPaintedShare = 0.5;
constexpr std::uint32_t kRootColour = 0xFF00FF;

// The resident size and high-water mark at a named moment, for the run's memory trail.
void note(std::string& trail, const Child& c, const char* moment) {
    const ProcSample s = sampleProc(c.pid);
    if (!s.ok) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%s %.1f/%.1f", trail.empty() ? "" : ", ", moment,
                  static_cast<double>(s.rssKb) / 1024, static_cast<double>(s.hwmKb) / 1024);
    trail += buf;
}

double mib(long kb) {
    return static_cast<double>(kb) / 1024;
}

}  // namespace

const char* sideName(int side) {
    switch (side) {
        case kGame:
            return "game";
        case kFloor:
            return "floor";
        default:
            return "label";
    }
}

Runs::Runs(Options o)
    : o_(std::move(o)),
      layout_(Layout::read(o_.layout)),
      places_(gamePlaces(layout_)),
      dart_(readDart()) {
    display_.paintRoot(kRootColour);
}

void Runs::run() {
    std::printf(
        "VelMora bench on %s (%dx%d): %d runs each after a warm-up round, in a shuffled order\n",
        std::getenv("DISPLAY"), display_.screenWidth(), display_.screenHeight(), o_.runs);
    std::printf("  game:  %s\n  floor: %s, and %s --label\n", o_.game.c_str(), o_.floor.c_str(),
                o_.floor.c_str());
    std::fflush(stdout);
    // A round first that counts for nothing: the first program on a fresh X server pays for
    // what the server and the caches do once, whichever program it is.
    std::printf("warm-up round, not counted:\n");
    Ns life = gameRun(-1, false);
    floorRun(kFloor, -1, false, life);
    floorRun(kLabelFloor, -1, false, life);
    figures_ = Figures{};
    // Then the three take turns in an order shuffled afresh each round, so that none always
    // follows another. The floors stay up as long as the last game run lasted.
    std::mt19937 order(o_.seed);
    for (int r = 0; r < o_.runs; ++r) {
        const bool idle = o_.idleRuns < 0 || r < o_.idleRuns;
        std::array<int, kSides> sides{kGame, kFloor, kLabelFloor};
        std::shuffle(sides.begin(), sides.end(), order);
        std::printf("round %d: %s, %s, %s\n", r + 1, sideName(sides[0]), sideName(sides[1]),
                    sideName(sides[2]));
        for (const int side : sides) {
            if (side == kGame)
                life = gameRun(r, idle);
            else
                floorRun(side, r, idle, life);
        }
    }
}

Ns Runs::deadline() const {
    return now() + static_cast<Ns>(o_.timeoutS * 1e9);
}

void Runs::checkAlive(const Child& c) const {
    int status = 0;
    if (ended(c.pid, status))
        fail("the program " + std::to_string(c.pid) + " ended early, status " +
             std::to_string(status) + "; see its log in " + o_.logDir);
}

// The next MapNotify, from the cursor on, of a window the child owns.
std::pair<XEvent, WindowInfo> Runs::nextMap(const Child& c, std::size_t& cursor, const char* what) {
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
        ev->window = display_.clientOf(ev->window);
        const WindowInfo info = display_.info(ev->window);
        if (!info.ok) continue;
        // A window manager's own windows (openbox's, with no pid and no title) are no one's.
        if (info.pid == 0 && info.title.empty()) continue;
        if (info.pid != 0 && info.pid != static_cast<std::uint32_t>(c.pid)) continue;
        return {*ev, info};
    }
}

Runs::Shown Runs::firstWindow(const Child& c, std::size_t& cursor, const char* what) {
    const auto [ev, info] = nextMap(c, cursor, what);
    Shown s{ev, info, 0};
    const Ns until = deadline();
    while (display_.paintedShare(info) < kPaintedShare) {
        if (now() > until) fail(std::string("never painted: ") + what);
        sleepNs(static_cast<Ns>(o_.pollUs) * 1000);
    }
    s.painted = now();
    return s;
}

// The windows with these titles, in that order, once each has mapped and painted. Every window
// mapped so far is sampled in turn, so that none waits for another's first frame.
std::vector<Runs::Shown> Runs::laterWindows(const Child& c, std::size_t& cursor, xcb_window_t first,
                                            const std::vector<std::string>& titles) {
    std::vector<std::optional<Shown>> got(titles.size());
    const auto done = [&] {
        return std::all_of(got.begin(), got.end(), [](const auto& s) { return s && s->painted; });
    };
    const Ns until = deadline();
    while (!done()) {
        const bool sampling =
            std::any_of(got.begin(), got.end(), [](const auto& s) { return s && !s->painted; });
        const std::optional<XEvent> ev =
            listener_.at(cursor, sampling ? now() : std::min(until, now() + 100 * kMs));
        if (ev) {
            ++cursor;
            if (ev->type != XCB_MAP_NOTIFY) continue;
            const xcb_window_t window = display_.clientOf(ev->window);
            if (window == first) continue;
            const WindowInfo info = display_.info(window);
            if (!info.ok || (info.pid == 0 && info.title.empty()) ||
                (info.pid != 0 && info.pid != static_cast<std::uint32_t>(c.pid)))
                continue;
            const auto it = std::find(titles.begin(), titles.end(), info.title);
            if (it == titles.end()) {
                std::fprintf(stderr, "velmora_bench: note: another window \"%s\" %dx%d\n",
                             info.title.c_str(), info.width, info.height);
                continue;
            }
            XEvent mapped = *ev;
            mapped.window = window;
            got[static_cast<std::size_t>(it - titles.begin())] = Shown{mapped, info, 0};
            continue;
        }
        checkAlive(c);
        if (now() > until) fail("the windows after the first did not all show and paint");
        for (auto& s : got) {
            if (s && !s->painted && display_.paintedShare(s->info) >= kPaintedShare)
                s->painted = now();
        }
        if (!done()) sleepNs(static_cast<Ns>(o_.pollUs) * 1000);
    }
    std::vector<Shown> out;
    out.reserve(got.size());
    for (auto& s : got) out.push_back(*s);
    return out;
}

void Runs::recordStart(int side, const Child& c, const Shown& first,
                       const std::vector<Shown>& later) {
    Figures& F = figures_;
    F.startMs[side].add(toMs(first.map.at - c.forked));
    F.startPaintedMs[side].add(toMs(first.painted - c.forked));
    F.startExecMs[side].add(toMs(first.map.at - c.execed));
    Ns mapped = 0;
    Ns painted = 0;
    for (const Shown& s : later) {
        mapped = std::max(mapped, s.map.at);
        painted = std::max(painted, s.painted);
    }
    F.splashMs[side].add(toMs(mapped - first.map.at));
    F.splashPaintedMs[side].add(toMs(painted - first.map.at));
    std::printf("%-5s %2zu: start %7.2f ms (painted %.2f)  \"%s\" %dx%d, then", sideName(side),
                F.startMs[side].values.size(), F.startMs[side].values.back(),
                F.startPaintedMs[side].values.back(), first.info.title.c_str(), first.info.width,
                first.info.height);
    for (const Shown& s : later) {
        std::printf(" \"%s\" %dx%d at %.2f ms (painted %.2f)", s.info.title.c_str(), s.info.width,
                    s.info.height, toMs(s.map.at - first.map.at), toMs(s.painted - first.map.at));
    }
    std::printf("\n");
}

void Runs::idle(int side, int run, const Child& c, Ns shown) {
    sleepNs(shown + static_cast<Ns>(o_.settleMs * 1e6) - now());
    checkAlive(c);
    const ProcSample a = sampleProc(c.pid);
    sleepNs(static_cast<Ns>(o_.idleSeconds * 1e9));
    checkAlive(c);
    const ProcSample b = sampleProc(c.pid);
    const IdleFigures f = idleBetween(a, b);
    figures_.idleTicks[side].add(static_cast<double>(f.ticks));
    figures_.idleWakeups[side].add(static_cast<double>(f.wakeups));
    figures_.idleCpuMs[side].add(f.cpuMs);
    figures_.idleDetail[side].push_back("run " + std::to_string(run + 1) + ": " +
                                        (f.byTask.empty() ? "no wake-ups" : f.byTask));
    char buf[200];
    std::snprintf(buf, sizeof buf, "RSS %.1f MiB (anon %.1f, file %.1f, shmem %.1f), %zu threads",
                  mib(b.rssKb), mib(b.anonKb), mib(b.fileKb), mib(b.shmemKb), b.tasks.size());
    figures_.memDetail[side].emplace_back(buf);
    std::printf("          idle %.0f s: %ld ticks, %.2f ms on CPU, %ld wake-ups (%s); %s\n",
                o_.idleSeconds, f.ticks, f.cpuMs, f.wakeups,
                f.byTask.empty() ? "none" : f.byTask.c_str(), buf);
}

void Runs::waitFocus(xcb_window_t w, const char* what) {
    const Ns until = now() + 3 * kS;
    while (display_.focus() != w) {
        if (now() > until) {
            std::fprintf(stderr,
                         "velmora_bench: note: %s (0x%x) did not take the keyboard (0x%x has it)\n",
                         what, w, display_.focus());
            return;
        }
        sleepNs(kMs);
    }
}

void Runs::click(const WindowInfo& w, Point p) {
    display_.click(w.x + p.x, w.y + p.y);
}

// A short match: two names, a target out of reach, Start, then throws and retrievals, each
// throw timed from the click to the dart painted.
void Runs::playMatch(const Child& c, const Shown& board, const Shown& card, int run,
                     std::string& trail) {
    const GamePlaces& P = places_;
    waitFocus(card.map.window, "the status card");
    click(card.info, P.text1);
    display_.type("ann");
    click(card.info, P.text2);
    display_.type("bob");
    click(card.info, P.text3);
    display_.key('a', {kControlL});
    display_.type("500");
    click(card.info, P.start);
    sleepNs(300 * kMs);
    checkAlive(c);
    note(trail, c, "started");

    const Point dartAt{board.info.x + P.dartThrown.x, board.info.y + P.dartThrown.y};
    const Point throwAt{board.info.x + P.throwPicture.x, board.info.y + P.throwPicture.y};
    // Polls the dart's rectangle until the test holds; the time of the reply that shows it.
    const auto watchDart = [&](const std::function<bool(const std::vector<std::uint32_t>&)>& test,
                               Ns until) -> std::optional<Ns> {
        std::vector<std::uint32_t> shot;
        for (;;) {
            if (!display_.grab(dartAt.x, dartAt.y, dart_.width, dart_.height, shot))
                return std::nullopt;
            const Ns at = now();
            if (test(shot)) return at;
            if (at > until) return std::nullopt;
            sleepNs(static_cast<Ns>(o_.pollUs) * 1000);
        }
    };
    std::string latencies;
    for (int t = 0; t < o_.throws; ++t) {
        display_.move(throwAt.x, throwAt.y);
        display_.sync();
        sleepNs(50 * kMs);
        const Ns clicked = now();
        display_.pressRelease();
        const auto painted =
            watchDart([&](const auto& s) { return dartShows(dart_, s); }, now() + 5 * kS);
        if (!painted)
            fail("the dart did not show after a Throw (run " + std::to_string(run + 1) + ")");
        const double ms = toMs(*painted - clicked);
        (t == 0 ? figures_.firstThrowMs : figures_.throwMs).add(ms);
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.2f", ms);
        latencies += buf;
        sleepNs(100 * kMs);
        click(board.info, P.retrievePicture);
        if (!watchDart([&](const auto& s) { return dartGone(dart_, s); }, now() + 5 * kS))
            fail("the dart stayed after a Retrieve");
        sleepNs(100 * kMs);
        if (t == 0) note(trail, c, "thrown");
    }
    note(trail, c, "all thrown");
    std::printf("          Throw click to dart painted, ms:%s\n", latencies.c_str());
}

void Runs::recordEnd(int side, const Child& c, long peakKb, long hwmKb) {
    const Ns asked = now();
    awaitExit(c.pid, deadline());
    const Ns gone = now();
    const Reaped r = reap(c.pid);
    Figures& F = figures_;
    F.memMiB[side].add(mib(peakKb));
    F.hwmMiB[side].add(mib(hwmKb));
    F.maxrssMiB[side].add(mib(r.maxrssKb));
    F.runCpuMs[side].add(r.cpuMs);
    F.lifeS[side].add(static_cast<double>(asked - c.forked) / 1e9);
    std::printf(
        "          asked to end after %.2f s, gone %.0f ms later: peak RSS while running %.1f MiB "
        "(VmHWM %.1f), ru_maxrss %.1f, CPU %.0f ms\n",
        static_cast<double>(asked - c.forked) / 1e9, toMs(gone - asked), mib(peakKb), mib(hwmKb),
        mib(r.maxrssKb), r.cpuMs);
    std::fflush(stdout);
}

Ns Runs::gameRun(int run, bool withIdle) {
    std::size_t cursor = listener_.size();
    std::string trail;
    const std::string log = o_.logDir + "/game-" + std::to_string(run + 1) + ".log";
    const Child c = spawn(o_.game, {}, log);
    RssWatch watch(c.pid);

    const Shown splash = firstWindow(c, cursor, "the splash");
    note(trail, c, "splash");
    const std::vector<Shown> windows =
        laterWindows(c, cursor, splash.map.window, {places_.boardTitle, places_.cardTitle});
    const Shown& board = windows[0];
    const Shown& card = windows[1];
    recordStart(kGame, c, splash, windows);
    note(trail, c, "windows");
    const Box bc = places_.boardClient;
    const Box cc = places_.cardClient;
    if (board.info.width != bc.width || board.info.height != bc.height ||
        card.info.width != cc.width || card.info.height != cc.height) {
        std::printf("          note: the windows are not %dx%d and %dx%d as the layout says\n",
                    bc.width, bc.height, cc.width, cc.height);
    }

    if (withIdle) idle(kGame, run, c, std::max(board.map.at, card.map.at));
    note(trail, c, "idle");
    playMatch(c, board, card, run, trail);

    // Exit with Alt+X, and OK on the thank-you box with Return. A click on the board gave it
    // the keyboard: a click on a caption of the card takes it back.
    click(card.info, places_.playersCaption);
    waitFocus(card.map.window, "the status card");
    display_.key('x', {kAltL});
    const auto [boxEv, box] = nextMap(c, cursor, "the thank-you box");
    waitFocus(boxEv.window, "the thank-you box");
    sleepNs(50 * kMs);
    note(trail, c, "box");
    // Its memory while it runs, the box included: what the end does is not counted.
    const RssWatch::Peak peak = watch.stop();
    const Ns life = now() - c.forked;
    display_.key(kReturn);
    recordEnd(kGame, c, peak.peakKb, peak.hwmKb);
    std::printf("          VmRSS/VmHWM MiB at: %s\n", trail.c_str());
    return life;
}

void Runs::floorRun(int side, int run, bool withIdle, Ns life) {
    std::size_t cursor = listener_.size();
    const std::string log =
        o_.logDir + "/" + sideName(side) + "-" + std::to_string(run + 1) + ".log";
    const Child c = spawn(
        o_.floor,
        side == kLabelFloor ? std::vector<std::string>{"--label"} : std::vector<std::string>{},
        log);
    RssWatch watch(c.pid);
    const Shown first = firstWindow(c, cursor, kFloorFirstTitle);
    const std::vector<Shown> later = laterWindows(c, cursor, first.map.window, {kFloorTitle});
    recordStart(side, c, first, later);
    if (withIdle) idle(side, run, c, later[0].map.at);
    // As long as the game ran, then closed as a user closes it.
    while (now() < c.forked + life) {
        checkAlive(c);
        sleepNs(std::min<Ns>(50 * kMs, c.forked + life - now()));
    }
    // Closing it opens a message box, as Exit opens the thank-you box: its memory is read
    // while the box is up, as the game's is, and Return dismisses it.
    display_.askToClose(later[0].map.window);
    const auto [boxEv, box] = nextMap(c, cursor, "the floor's message box");
    waitFocus(boxEv.window, "the floor's message box");
    sleepNs(50 * kMs);
    const RssWatch::Peak peak = watch.stop();
    display_.key(kReturn);
    recordEnd(side, c, peak.peakKb, peak.hwmKb);
}

}  // namespace bench
