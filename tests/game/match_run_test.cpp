// A long seeded run of random user events against the whole program on the model, checking
// after every event what must hold in any match.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "game/numbers.h"
#include "runtime/input.h"
#include "runtime/random.h"
#include "tests/support/headless.h"

namespace velmora {
namespace {

using runtime::input::click;
using runtime::input::doubleClick;
using runtime::input::edit;
using runtime::input::type;

class TickingClock : public runtime::Clock {
public:
    std::uint64_t ticks() override { return now += 3; }  // many draws share a tick's worth
    std::uint64_t now = 0;
};

struct WithRealRandom {
    TickingClock clock;
    runtime::ClockSeededRandom random{clock, 7};
};

// The whole program with the real generator.
struct Rig : WithRealRandom, testing_support::FakeApp {
    Rig() : FakeApp(random) {}
    Program program{app};
    Form1& form1 = program.form1;
    Form2& form2 = program.form2;
};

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

TEST(MatchRun, HundredThousandRandomEventsKeepTheMatchConsistent) {
    Rig rig;
    Form1& f1 = rig.form1;
    Form2& f2 = rig.form2;
    rig.program.start();
    rig.program.kivraStart.Timer1.fire();

    std::mt19937 gen(20261222);
    std::array<long, 3> credited{0, 0, 0};  // by player, since the last Reset
    std::string expectedBoxes = "111";
    int throws = 0;
    int wins = 0;
    bool sawCap = false;

    for (int event = 0; event < 100000; ++event) {
        SCOPED_TRACE(event);
        const int choice = std::uniform_int_distribution<int>(0, 99999)(gen);
        if (choice < 30000) {
            const std::string player = f2.player.caption();
            if (click(f2.Picture1)) {
                ++throws;
                const int points = *integerRead(f2.txtScore.caption());
                ASSERT_GE(points, 1);
                ASSERT_LE(points, 20);
                ASSERT_EQ(f2.arrow.left(), 1780.0f);
                credited[static_cast<std::size_t>(std::stoi(player))] += points;
                // The throw clears the box of the dart just thrown; the third refills all
                // three. (Start refills them too, whatever the counter says.)
                const int goes = std::stoi(f2.goes.caption());
                if (goes == 0)
                    expectedBoxes = "111";
                else
                    expectedBoxes[static_cast<std::size_t>(goes - 1)] = '0';
            }
        } else if (choice < 60000) {
            if (click(f2.Picture2)) {
                ASSERT_EQ(f2.arrow.left(), 5800.0f);
            }
        } else if (choice < 70000) {
            if (click(f1.Command2)) expectedBoxes = "111";
        } else if (choice < 70003) {
            // Rare, so that totals can run up to the cap between Resets.
            if (click(f1.Command3)) credited = {0, 0, 0};
        } else if (choice < 72000) {
            doubleClick(f2.Label3);
        } else {
            runtime::TextBox* boxes[] = {&f1.Text1, &f1.Text2, &f1.Text3, &f1.Text5, &f1.Text6};
            runtime::TextBox& box = *boxes[std::uniform_int_distribution<int>(0, 4)(gen)];
            const std::string text = randomText(gen);
            if (choice < 86000)
                edit(box, text);
            else
                type(box, text);
        }

        for (const auto& shown : rig.messages.shown) wins += shown.title == "VelMora Winner";
        rig.messages.shown.clear();

        ASSERT_EQ(f1.Text5.text(), integerText(static_cast<int>(std::min(credited[1], 32767L))));
        ASSERT_EQ(f1.Text6.text(), integerText(static_cast<int>(std::min(credited[2], 32767L))));
        sawCap = sawCap || f1.Text5.text() == "32767" || f1.Text6.text() == "32767";
        const std::string& goes = f2.goes.caption();
        ASSERT_TRUE(goes == "0" || goes == "1" || goes == "2") << goes;
        const std::string& player = f2.player.caption();
        ASSERT_TRUE(player == "1" || player == "2") << player;
        ASSERT_EQ(testing_support::dartBoxes(f1), expectedBoxes);
        ASSERT_LE(runtime::input::characterCount(f1.Text1.text()), 8u);
        ASSERT_LE(runtime::input::characterCount(f1.Text2.text()), 8u);
        ASSERT_FALSE(f2.player.visible());
        ASSERT_FALSE(f2.goes.visible());
        ASSERT_FALSE(rig.app.ended());
    }
    // The run must really have played: many throws, wins announced, and a total at the cap.
    EXPECT_GT(throws, 10000);
    EXPECT_GT(wins, 100);
    EXPECT_TRUE(sawCap);
}

}  // namespace
}  // namespace velmora
