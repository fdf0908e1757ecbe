// The real generator: its range, and re-seeds within one clock tick.
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "tests/support/headless.h"

namespace runtime {
namespace {

TEST(ClockSeededRandom, ValuesLieInZeroToOneAndCoverTheRange) {
    testing_support::FakeClock clock;
    ClockSeededRandom random(clock);
    std::array<int, 20> buckets{};
    // 200000 draws over 20 buckets give 10000 each on average, with a standard deviation near 97,
    // so a margin of 600 leaves chance failures very unlikely.
    for (int i = 0; i < 200000; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // The asserts above must come first: only a value from 0 up to but not including 1 gives
        // an index from 0 to 19.
        ++buckets[static_cast<std::size_t>(r * 20)];
    }
    for (int count : buckets) EXPECT_NEAR(count, 10000, 600);
}

TEST(ClockSeededRandom, ReseedsWithinOneClockTickGiveFreshValues) {
    testing_support::FakeClock clock;
    // The fake clock stands still, so the 100 values can differ only through something besides the
    // time.
    clock.now = 123456789;
    ClockSeededRandom random(clock);
    std::set<float> firsts;
    for (int i = 0; i < 100; ++i) {
        random.reseed();
        firsts.insert(random.next());
    }
    EXPECT_EQ(firsts.size(), 100u);
}

TEST(ClockSeededRandom, TheClockChangesTheSequence) {
    testing_support::FakeClock a;
    testing_support::FakeClock b;
    // One tick apart is enough to demand a different first value.
    b.now = 1;
    ClockSeededRandom ra(a);
    ClockSeededRandom rb(b);
    ra.reseed();
    rb.reseed();
    EXPECT_NE(ra.next(), rb.next());
}

}  // namespace
}  // namespace runtime
