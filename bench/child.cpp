// Starting a measured program in its own process group, and ending and reaping it on every way out.
#include "child.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// The one program running at a time.
std::atomic<pid_t> g_child{0};

// Kills the child's group and the child, then restores the signal's default action and raises it
// again, so whoever started the bench sees it ended by that signal and not by a normal exit.
void onSignal(int sig) {
    const pid_t pid = g_child.load();
    if (pid > 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void fail(const std::string& what) {
    std::fprintf(stderr, "velmora_bench: %s\n", what.c_str());
    endChild();
    std::exit(1);
}

void endChild() {
    // The exchange takes the pid and clears it in one step. std::exit in fail() comes here again
    // through atexit, and that second call finds 0 and returns instead of signalling a pid already
    // reaped.
    const pid_t pid = g_child.exchange(0);
    if (pid <= 0) return;
    // Its own process group: anything it started goes with it.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

void endChildOnSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, onSignal);
    std::atexit(endChild);
}

Child spawn(const std::string& path, const std::vector<std::string>& args, const std::string& log) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    // The pointers lead into the strings of env, as those of argv do into words, so neither may
    // change before execve.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // Both ends close on exec. A successful execve thus ends the pipe and the parent reads 0
    // bytes; after a failed one the child writes its errno and the parent reads n > 0.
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
        execve(path.c_str(), argv.data(), envp.data());
        const int err = errno;
        (void)!write(ready[1], &err, sizeof err);
        _exit(127);
    }
    // Parent and child both set the group, so it exists whichever of them runs first.
    setpgid(pid, pid);
    // Set before the read below, so that fail() can reap a child whose exec failed.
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

bool ended(pid_t pid, int& status) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
        // Once reaped, the pid may go to another process, so endChild must no longer aim at it.
        g_child = 0;
        return true;
    }
    return false;
}

Reaped reap(pid_t pid) {
    Reaped r;
    rusage usage{};
    wait4(pid, &r.status, 0, &usage);
    g_child = 0;
    r.maxrssKb = usage.ru_maxrss;
    r.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
        std::fprintf(stderr, "velmora_bench: note: pid %d ended with status %d\n", pid, r.status);
    return r;
}

}  // namespace bench
