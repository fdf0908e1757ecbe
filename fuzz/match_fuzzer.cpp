// Arbitrary bytes played as a match (tests/support/match.h): the fuzzer aborts with the
// oracle's message at the first difference between the match and its model.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        testing_support::playMatch(data, size);
    } catch (const testing_support::MatchBroken& broken) {
        std::fprintf(stderr, "\n%s\n", broken.what());
        std::abort();
    }
    return 0;
}
