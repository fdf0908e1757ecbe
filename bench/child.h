// A measured program as a child process: started, awaited, reaped, always ended.
#pragma once

// Starting the program to measure, one at a time, and making sure it ends with the bench.
#include <sys/types.h>

#include <string>
#include <vector>

#include "basics.h"

namespace bench {

struct Child {
    pid_t pid = 0;
    Ns forked = 0;  // just before fork()
    Ns execed = 0;  // when exec had replaced the child
};

// Starts the program in a process group of its own, its output going to the log, on the
// X platform whatever QT_QPA_PLATFORM says.
Child spawn(const std::string& path, const std::vector<std::string>& args, const std::string& log);

// Whether the child has ended; then it is reaped.
bool ended(pid_t pid, int& status);

// Reaps a child that has ended or is ending: its status and what it used.
struct Reaped {
    int status = 0;
    long maxrssKb = 0;  // ru_maxrss
    double cpuMs = 0;   // ru_utime + ru_stime
};
Reaped reap(pid_t pid);

// Kills the running child, if any, with everything it started: on every way out.
void endChild();
void endChildOnSignals();

}  // namespace bench
