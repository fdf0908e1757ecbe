// The system clock and the SplitMix64 generator.
#include "runtime/random.h"

#include <chrono>

namespace runtime {

std::uint64_t SystemClock::ticks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::uint64_t ClockSeededRandom::step() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void ClockSeededRandom::reseed() {
    state_ = step() ^ clock_.ticks();
}

float ClockSeededRandom::next() {
    // The top 24 bits fill a float's mantissa exactly: the largest value is 1 - 2^-24.
    return static_cast<float>(step() >> 40) * 0x1p-24f;
}

}  // namespace runtime
