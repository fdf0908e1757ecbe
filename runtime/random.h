// The real generator and the clock it is seeded from.
#pragma once

#include <cstdint>

#include "runtime/services.h"

namespace runtime {

// Nanoseconds of the system clock.
class SystemClock : public Clock {
public:
    std::uint64_t ticks() override;
};

// A SplitMix64 stream whose re-seed mixes the clock into the running state rather than
// replacing it, so two re-seeds within one clock tick still give fresh values.
class ClockSeededRandom : public Random {
public:
    explicit ClockSeededRandom(Clock& clock, std::uint64_t state = 0)
        : clock_(clock), state_(state) {}

    void reseed() override;
    float next() override;

private:
    std::uint64_t step();

    Clock& clock_;
    std::uint64_t state_;
};

}  // namespace runtime
