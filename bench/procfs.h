// What /proc says of a measured program: its CPU, its wake-ups, its memory, sampled while it runs.
#pragma once

// What /proc says of a running program: its CPU time, its threads' wake-ups, its memory.
#include <sys/types.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "basics.h"

namespace bench {

std::string slurp(const std::string& path);
// A "Name: value" field of a /proc status file, or -1.
long statusField(const std::string& status, const std::string& name);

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

ProcSample sampleProc(pid_t pid);

struct IdleFigures {
    long ticks = 0;
    long wakeups = 0;
    double cpuMs = 0;    // on-CPU time of every task, from schedstat
    std::string byTask;  // "comm:switches" of each task that woke
};

IdleFigures idleBetween(const ProcSample& a, const ProcSample& b);

// The resident size of a running program, read from /proc/PID/status every millisecond by a
// thread of its own until it is stopped. The kernel's VmHWM and ru_maxrss move only at some
// events (an unmapping, the exit), so a size that rose and fell in between can be missed by
// them; the largest reading of VmRSS or VmHWM is the peak.
class RssWatch {
public:
    explicit RssWatch(pid_t pid) : pid_(pid), thread_([this] { loop(); }) {}
    ~RssWatch() { stop(); }
    RssWatch(const RssWatch&) = delete;
    RssWatch& operator=(const RssWatch&) = delete;

    struct Peak {
        long peakKb = 0;  // the largest resident size seen
        long hwmKb = 0;   // the kernel's VmHWM when the watch stopped
    };
    // Stops watching, with one last reading: called while the program still runs, before it is
    // asked to end, so that what its shutdown does is not counted.
    Peak stop();

private:
    void loop();
    void read();

    pid_t pid_;
    std::atomic<bool> stop_{false};
    std::atomic<long> peakKb_{0};
    std::atomic<long> lastHwmKb_{0};
    std::thread thread_;
};

// Waits until the program has ended (failing after the deadline), without reaping it.
void awaitExit(pid_t pid, Ns deadline);

}  // namespace bench
