// The bench's runs and the figures they gather.
#pragma once

// The measurements: runs of the game and of the two floors, taking turns, each started,
// watched as its windows appear and paint, left idle, played or kept up, and ended.
#include <string>
#include <vector>

#include "dart.h"
#include "layout.h"
#include "stats.h"
#include "xclient.h"

namespace bench {

// The three programs measured side by side.
enum Side { kGame = 0, kFloor = 1, kLabelFloor = 2 };
constexpr int kSides = 3;
const char* sideName(int side);

struct Options {
    std::string game, floor, layout, markdown, logDir = "/tmp", callgrind;
    int runs = 10;
    int idleRuns = -1;  // runs with an idle period: all of them unless told
    double idleSeconds = 10;
    double settleMs = 500;
    int throws = 5;
    int pollUs = 250;
    double timeoutS = 20;
    unsigned seed = 20261225;  // of the order the programs take turns in
};

struct Figures {
    // Indexed by Side.
    Stats startMs[kSides];  // fork to the first window viewable, and painted
    Stats startPaintedMs[kSides];
    Stats startExecMs[kSides];
    Stats splashMs[kSides];  // the first window viewable to the later ones viewable, and painted
    Stats splashPaintedMs[kSides];
    Stats memMiB[kSides];     // the largest resident size seen while the program ran
    Stats hwmMiB[kSides];     // the kernel's VmHWM then
    Stats maxrssMiB[kSides];  // ru_maxrss, its shutdown included
    Stats idleTicks[kSides], idleWakeups[kSides], idleCpuMs[kSides];
    Stats lifeS[kSides];
    Stats runCpuMs[kSides];
    Stats throwMs, firstThrowMs;
    std::vector<std::string> idleDetail[kSides];
    std::vector<std::string> memDetail[kSides];
};

struct Child;

class Runs {
public:
    explicit Runs(Options o);
    // Every run, each printing a line or two as it goes.
    void run();
    const Options& options() const { return o_; }
    const Figures& figures() const { return figures_; }

private:
    // A window of the program: when it became viewable, and when its first frame showed.
    struct Shown {
        XEvent map{};
        WindowInfo info;
        Ns painted = 0;
    };
    Ns gameRun(int run, bool withIdle);
    void floorRun(int side, int run, bool withIdle, Ns life);

    Ns deadline() const;
    void checkAlive(const Child& c) const;
    std::pair<XEvent, WindowInfo> nextMap(const Child& c, std::size_t& cursor, const char* what);
    Shown firstWindow(const Child& c, std::size_t& cursor, const char* what);
    std::vector<Shown> laterWindows(const Child& c, std::size_t& cursor, xcb_window_t first,
                                    const std::vector<std::string>& titles);
    void recordStart(int side, const Child& c, const Shown& first, const std::vector<Shown>& later);
    void idle(int side, int run, const Child& c, Ns shown);
    void waitFocus(xcb_window_t w, const char* what);
    void click(const WindowInfo& w, Point p);
    void playMatch(const Child& c, const Shown& board, const Shown& card, int run,
                   std::string& trail);
    void recordEnd(int side, const Child& c, long peakKb, long hwmKb);

    Options o_;
    Layout layout_;
    GamePlaces places_;
    Sprite dart_;
    Listener listener_;
    Display display_;
    Figures figures_;
};

}  // namespace bench
