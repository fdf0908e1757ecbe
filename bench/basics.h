// The bench's common ground: its clock in nanoseconds, sleeping, and failing with a message.
#pragma once

// What every part of the bench uses: one clock, and one way out that ends the program being
// measured before the bench goes.
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

namespace bench {

using Ns = std::int64_t;

constexpr Ns kMs = 1'000'000;
constexpr Ns kS = 1'000'000'000;

inline Ns now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Ns>(ts.tv_sec) * kS + ts.tv_nsec;
}

inline double toMs(Ns ns) {
    return static_cast<double>(ns) / 1e6;
}

inline void sleepNs(Ns ns) {
    if (ns <= 0) return;
    timespec ts{static_cast<time_t>(ns / kS), static_cast<long>(ns % kS)};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

// Says what went wrong, ends the program being measured and exits with status 1.
[[noreturn]] void fail(const std::string& what);

}  // namespace bench
