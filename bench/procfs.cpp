// Reading /proc: CPU time, wake-ups and resident memory of a program and its threads.
#include "procfs.h"

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace bench {

// Reads to the end of the stream without asking for a size, as /proc files report none. A file
// that cannot be opened, such as one of a thread that has ended, gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The newline put before both texts ties the name to the start of a line: the first line can
// match, and "voluntary_ctxt_switches" is not found inside "nonvoluntary_ctxt_switches". strtol
// skips the blanks and stops before a unit such as kB.
long statusField(const std::string& status, const std::string& name) {
    const std::string key = "\n" + name + ":";
    const std::string text = "\n" + status;
    const auto at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

ProcSample sampleProc(pid_t pid) {
    ProcSample s;
    const std::string base = "/proc/" + std::to_string(pid);
    const std::string stat = slurp(base + "/stat");
    // The command name stands in parentheses and may itself hold blanks or ')', so counting starts
    // after the last one.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return s;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // Fields from the third on: utime is the 14th, stime the 15th.
    if (f.size() < 13) return s;
    // f[0] is field 3, so field n is f[n - 3]: 14 gives 11 and 15 gives 12.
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
            // The thread ended between readdir and this read.
            if (ts.empty()) continue;
            TaskSample t;
            // A field not found is -1 and must count as 0 in the sum.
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

// A thread that is new in b counts from zero; one that is gone by then adds nothing to the sums by
// thread. With 40 switches in a and 45 in b, a thread adds 5 wake-ups.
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

void RssWatch::read() {
    const std::string status = slurp("/proc/" + std::to_string(pid_) + "/status");
    const long hwm = statusField(status, "VmHWM");
    const long rss = statusField(status, "VmRSS");
    // A failed read gives -1, which neither replaces the last good value here nor wins the maximum
    // below.
    if (hwm > 0) lastHwmKb_ = hwm;
    peakKb_ = std::max({peakKb_.load(), hwm, rss});
}

void RssWatch::loop() {
    while (!stop_) {
        read();
        sleepNs(kMs);
    }
}

RssWatch::Peak RssWatch::stop() {
    // After a first stop the thread is no longer joinable, so a later call, such as the
    // destructor's, only returns the figures already kept.
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
        read();
    }
    return {peakKb_, lastHwmKb_};
}

// WNOWAIT leaves the ended program unreaped, so that reap() can still collect its usage. With
// WNOHANG the call also returns 0 when nothing has ended, and only si_pid tells the two apart.
void awaitExit(pid_t pid, Ns deadline) {
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return;
        if (now() > deadline)
            fail("the program did not end in time (pid " + std::to_string(pid) + ")");
        sleepNs(kMs);
    }
}

}  // namespace bench
