// A long seeded run of random user events against the whole program on the model, through the
// oracle the match fuzzer uses (tests/support/match.h): after every event, what must hold in
// any match.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/match.h"

namespace testing_support {
namespace {

std::string randomText(std::mt19937& gen) {
    static const std::array<std::string, 16> pieces = {
        "0", "1", "5", "9", "12", ".", "-", "+", " ", "e", "abc", "ë", "😀", "\t", "<b>", "32767"};
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 6)(gen);
    for (int i = 0; i < count; ++i) {
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(gen)];
    }
    return text;
}

// A hundred thousand events in the driver's byte language, weighted as a match is played:
// mostly throws and retrievals, Start now and then, Reset rarely enough for totals to reach
// the cap, the about box, the clock, and typing and edits in every box.
std::vector<std::uint8_t> randomMatch(std::mt19937& gen, int events) {
    std::vector<std::uint8_t> bytes;
    const auto add = [&bytes](const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    for (int event = 0; event < events; ++event) {
        const int choice = std::uniform_int_distribution<int>(0, 99999)(gen);
        if (choice < 30000) {
            add("T");
        } else if (choice < 60000) {
            add("R");
        } else if (choice < 70000) {
            add("S");
        } else if (choice < 70003) {
            add("X");
        } else if (choice < 72000) {
            add("D");
        } else if (choice < 72500) {
            add("C");
            for (int i = 0; i < 8; ++i)
                bytes.push_back(
                    static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(gen)));
        } else {
            static const char boxes[] = {'1', '2', '3', '5', '6'};
            add(choice < 86000 ? "e" : "t");
            bytes.push_back(
                static_cast<std::uint8_t>(boxes[std::uniform_int_distribution<int>(0, 4)(gen)]));
            add(randomText(gen) + "\n");
        }
    }
    return bytes;
}

TEST(MatchRun, HundredThousandRandomEventsKeepTheMatchConsistent) {
    std::mt19937 gen(20261222);
    const std::vector<std::uint8_t> bytes = randomMatch(gen, 100000);
    MatchFigures played;
    try {
        played = playMatch(bytes.data(), bytes.size());
    } catch (const MatchBroken& broken) {
        FAIL() << broken.what();
    }
    // The run must really have played: many throws, wins announced, and a total at the cap.
    EXPECT_GT(played.throws, 10000);
    EXPECT_GT(played.wins, 100);
    EXPECT_TRUE(played.reachedCap);
}

}  // namespace
}  // namespace testing_support
