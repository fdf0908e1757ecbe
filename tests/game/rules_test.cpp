// Every rule headless: the throw, retrieve, set-up, Start, Reset, Exit and the win check.
#include "game/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/identity.h"
#include "runtime/input.h"
#include "tests/support/headless.h"

namespace velmora {
namespace {

using runtime::input::click;
using runtime::input::doubleClick;
using runtime::input::edit;
using runtime::input::type;
using testing_support::Headless;
using testing_support::ScriptedRandom;

// The game started and Start pressed, with names typed; every draw is queued by the test.
struct Match : ::testing::Test, Headless {
    // The draw is queued before startGame because loading the card already draws the target, 25
    // times 10. The names go in before Start, which composes the banner from them and enables the
    // board.
    void SetUp() override {
        random.values = {ScriptedRandom::forDraw(25, 50)};  // target 250
        startGame();
        type(form1.Text1, "Ann");
        type(form1.Text2, "Bob");
        click(form1.Command2);
    }
    // Replaces the queue instead of adding to it, so the next throw out of 20 scores exactly these
    // points.
    void draw(int points) { random.values = {ScriptedRandom::forDraw(points, 20)}; }
    // One whole go: Throw, then Retrieve, which brings the Throw picture back for the next call.
    // An ASSERT that fails here leaves this helper, not the test that called it.
    void throwDart(int points) {
        draw(points);
        ASSERT_TRUE(click(form2.Picture1));
        ASSERT_TRUE(click(form2.Picture2));
    }
    // One digit for each dart box, 1 for ticked: "111" is a fresh turn and "011" has the first
    // dart spent.
    std::string boxes() const { return testing_support::dartBoxes(form1); }
};

// The two pictures take turns: a click on one hides it and shows the other. 5800 is the dart's
// place at rest and 1780 its place on the board.
TEST_F(Match, AThrowFromRestPutsTheDartOnTheBullAndShowsOnlyRetrieve) {
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    draw(7);
    ASSERT_TRUE(click(form2.Picture1));
    EXPECT_EQ(form2.arrow.left(), 1780.0f);
    EXPECT_FALSE(form2.Picture1.visible());
    EXPECT_TRUE(form2.Picture2.visible());
    EXPECT_FALSE(click(form2.Picture1));  // a second throw needs a Retrieve first
    ASSERT_TRUE(click(form2.Picture2));
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    EXPECT_TRUE(form2.Picture1.visible());
    EXPECT_FALSE(form2.Picture2.visible());
}

TEST_F(Match, TheScoreboardShowsThePointsAndAComment) {
    struct Case {
        int points;
        const char* score;
        const char* comment;
    };
    // Just the two ends of the range earn a comment; 2 and 19 sit right beside them to catch a
    // comparison that is off by one.
    for (const Case& c : {Case{20, "20", "Well Done!"}, Case{1, "1", "Bad Luck!"}, Case{7, "7", ""},
                          Case{2, "2", ""}, Case{19, "19", ""}}) {
        SCOPED_TRACE(c.points);
        // A leftover text shows that a throw without a comment empties the caption, where skipping
        // the write would leave "stale" standing.
        form2.txtwell.setCaption("stale");
        throwDart(c.points);
        EXPECT_EQ(form2.txtScore.caption(), c.score);
        EXPECT_EQ(form2.txtwell.caption(), c.comment);
    }
}

// With goes at 2 this throw is the third. It takes 95 to 100, which meets the target exactly, then
// goes returns to 0, player 2 is up and the three dart boxes are ticked again.
TEST_F(Match, TheThirdThrowOfATurnPassesItOn) {
    form2.goes.setCaption("2");
    form1.Text5.setText("95");
    form1.Text3.setText("100");
    std::string totalAtWinCheck;
    // The callback runs while the winner's box is open, in the middle of the throw, so it proves
    // that the new total is in its box before the win is announced.
    messages.onShow = [&](const auto&) { totalAtWinCheck = form1.Text5.text(); };
    throwDart(5);
    EXPECT_EQ(form1.Text5.text(), "100");
    EXPECT_EQ(totalAtWinCheck, "100");
    EXPECT_EQ(form2.goes.caption(), "0");
    EXPECT_EQ(form2.player.caption(), "2");
    EXPECT_EQ(form1.lblGo.caption(), "Bob's go");
    EXPECT_EQ(boxes(), "111");
}

// Three throws of 3 give player 1 a total of 9 while goes runs 1, 2 and back to 0. The banner
// keeps Ann's name until the third throw, and the fourth throw's 4 points land in player 2's box.
TEST_F(Match, ATurnClearsTheDartBoxesOneByOne) {
    EXPECT_EQ(boxes(), "111");
    throwDart(3);
    EXPECT_EQ(boxes(), "011");
    EXPECT_EQ(form2.goes.caption(), "1");
    throwDart(3);
    EXPECT_EQ(boxes(), "001");
    EXPECT_EQ(form2.goes.caption(), "2");
    EXPECT_EQ(form1.lblGo.caption(), "Ann's go");
    throwDart(3);
    EXPECT_EQ(boxes(), "111");
    EXPECT_EQ(form1.Text5.text(), "9");
    EXPECT_EQ(form1.Text6.text(), "0");
    throwDart(4);
    EXPECT_EQ(form1.Text6.text(), "4");  // player 2's go now
    EXPECT_EQ(boxes(), "011");
}

// The rules keep no copy of the names: an emptied box gives "'s go", and a new name waits for the
// next throw to reach the banner.
TEST_F(Match, TheBannerReadsTheNamesAtEachThrow) {
    edit(form1.Text1, "");
    throwDart(2);
    EXPECT_EQ(form1.lblGo.caption(), "'s go");
    edit(form1.Text1, "Cleo");
    EXPECT_EQ(form1.lblGo.caption(), "'s go");  // typing runs no rule
    throwDart(2);
    EXPECT_EQ(form1.lblGo.caption(), "Cleo's go");
}

// The dart is already at rest, so this Retrieve moves nothing and merely settles which picture
// shows.
TEST_F(Match, RetrieveBeforeAnyThrowShowsOnlyThrow) {
    ASSERT_TRUE(form2.Picture1.visible() && form2.Picture2.visible());  // both at load
    ASSERT_TRUE(click(form2.Picture2));
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    EXPECT_TRUE(form2.Picture1.visible());
    EXPECT_FALSE(form2.Picture2.visible());
}

// Fixes the order inside a winning third throw: the total is written and the win announced first,
// then the counters, banner and dart boxes change. The callback copies all four while the box is
// open.
TEST_F(Match, TheWinnerIsAnnouncedBeforeTheTurnMovesOn) {
    form1.Text3.setText("10");
    form2.goes.setCaption("2");
    struct Moment {
        std::string goes, player, banner, boxes;
    } atBox;
    messages.onShow = [&](const auto&) {
        atBox = {form2.goes.caption(), form2.player.caption(), form1.lblGo.caption(), boxes()};
    };
    // Unticks the two darts already thrown, to match goes at 2, and gives the banner a text no
    // rule writes, so any early update would show in the copies.
    form1.Check1.setValue(runtime::CheckValue::Unchecked);
    form1.Check2.setValue(runtime::CheckValue::Unchecked);
    form1.lblGo.setCaption("before");
    throwDart(12);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, "Ann is the winner!");
    EXPECT_EQ(messages.shown[0].title, "VelMora Winner");
    EXPECT_EQ(messages.shown[0].style, runtime::MsgBoxStyle::Information);
    EXPECT_EQ(atBox.goes, "2");
    EXPECT_EQ(atBox.player, "1");
    EXPECT_EQ(atBox.banner, "before");
    EXPECT_EQ(atBox.boxes, "001");
    EXPECT_EQ(form2.player.caption(), "2");  // and then it does
}

// Start was disabled when the match began, and the win enables it without stopping play. 25 and 5
// reach 30 exactly, which counts as a win; the next throw makes 31 and is announced again.
TEST_F(Match, AWinEnablesStartAndLaterThrowsAnnounceItAgain) {
    form1.Text3.setText("30");
    form1.Text5.setText("25");
    ASSERT_FALSE(form1.Command2.enabled());
    throwDart(5);  // exactly the target
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(form1.Command2.enabled());
    EXPECT_TRUE(form2.enabled());  // the match goes on
    throwDart(1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].prompt, "Ann is the winner!");
    EXPECT_EQ(form1.Text5.text(), "31");
}

// The player caption picks both the total to add to and the name to announce: 15 and 6 make 21
// against a target of 20, and player 1's total stays 0.
TEST_F(Match, PlayerTwoWinsThroughTheirOwnBox) {
    form1.Text3.setText("20");
    form2.player.setCaption("2");
    form1.Text6.setText("15");
    throwDart(6);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, "Bob is the winner!");
    EXPECT_EQ(form1.Text6.text(), "21");
    EXPECT_EQ(form1.Text5.text(), "0");
}

// The name is put in front of the fixed words as it stands, so an empty one leaves the prompt
// starting with a space.
TEST_F(Match, AWinnerWithNoNameIsStillAnnounced) {
    edit(form1.Text1, "");
    form1.Text3.setText("10");
    throwDart(10);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, " is the winner!");
}

// An unreadable target switches off the win check alone; points are still added. "40000" and
// "32767.5" are numbers, but both fall outside the 16-bit range once rounded.
TEST_F(Match, ATargetThatIsNotANumberAnnouncesNothingAndTheMatchGoesOn) {
    for (const char* target : {"", "abc", "1e3", "12.5.3", "40000", "32767.5", "-", " . "}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(edit(form1.Text3, target));
        const std::string before = form1.Text5.text();
        throwDart(3);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(form1.Command2.enabled());
        EXPECT_EQ(std::stoi(form1.Text5.text()), std::stoi(before) + 3);
        // Gives player 1 a fresh turn for the next target. Left alone, the fourth throw would go
        // to player 2, and Text5 would not grow by 3.
        form2.goes.setCaption("0");
        form2.player.setCaption("1");
    }
    edit(form1.Text3, "12.5");  // reads as 12: the next throw wins at once
    throwDart(2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(form1.Command2.enabled());
}

// The sign is kept when the target is read, so a first throw of 1 is already at or above -5.
TEST_F(Match, ANegativeTargetIsWonByAnyTotal) {
    edit(form1.Text3, "-5");
    throwDart(1);
    EXPECT_EQ(messages.shown.size(), 1u);
}

// 32760 and 20 would make 32780, so the total is held at 32767, which meets the target and is
// announced once. Later throws write the same text, and the win check does not run again.
TEST_F(Match, ATotalStopsAtTheLargestSixteenBitNumber) {
    form1.Text3.setText("32767");
    form1.Text5.setText("32760");
    throwDart(20);
    EXPECT_EQ(form1.Text5.text(), "32767");
    throwDart(20);
    form2.goes.setCaption("0");
    form2.player.setCaption("1");
    throwDart(5);
    EXPECT_EQ(form1.Text5.text(), "32767");
    EXPECT_EQ(messages.shown.size(), 1u);  // an unchanged total raises no Change
}

// The generator gives values from 0 up to but not including 1, and nextafter finds the largest
// float below 1. A draw scales, drops the fraction and adds one: 0.5 gives 11 of 20 and 26 of 50,
// hence a target of 260.
TEST_F(Match, TheDrawsStayInRangeForEveryValueTheGeneratorCanGive) {
    const float largest = std::nextafter(1.0f, 0.0f);
    struct Case {
        float r;
        const char* points;
        const char* target;
    };
    for (const Case& c : {Case{0.0f, "1", "10"}, Case{largest, "20", "500"}, Case{0.05f, "2", "30"},
                          Case{0.5f, "11", "260"}}) {
        SCOPED_TRACE(c.r);
        // One queued value serves both draws of the row, the throw's out of 20 and Reset's out of
        // 50.
        random.values = {c.r};
        ASSERT_TRUE(click(form2.Picture1));
        EXPECT_EQ(form2.txtScore.caption(), c.points);
        ASSERT_TRUE(click(form2.Picture2));
        click(form1.Command3);  // Reset draws a target
        EXPECT_EQ(form1.Text3.text(), c.target);
        // Reset disabled the board, so without this Start the next row's click on Throw would be
        // refused.
        click(form1.Command2);
    }
}

// Unclamped, 1.0 would score 21 and set a target of 510. NaN answers false to ordinary
// comparisons, and converting it or an infinity to an integer is undefined in C++, so the clamp
// has to come before the conversion.
TEST_F(Match, ADrawOutsideTheGeneratorsRangeIsClampedToIt) {
    // A generator that breaks its promise still makes a draw in range, NaN included.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r;
        const char* points;
        const char* target;
    };
    for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(), "1", "10"},
                          Case{-inf, "1", "10"}, Case{-0.5f, "1", "10"}, Case{1.0f, "20", "500"},
                          Case{2.0f, "20", "500"}, Case{inf, "20", "500"}}) {
        SCOPED_TRACE(c.r);
        random.values = {c.r};
        ASSERT_TRUE(click(form2.Picture1));
        EXPECT_EQ(form2.txtScore.caption(), c.points);
        ASSERT_TRUE(click(form2.Picture2));
        click(form1.Command3);
        EXPECT_EQ(form1.Text3.text(), c.target);
        click(form1.Command2);
    }
}

// Counts from a stored figure because loading has already drawn a target. The throw adds one
// reseed, the Retrieve inside throwDart none, and Reset one more.
TEST_F(Match, EveryDrawReseedsFirst) {
    const int before = random.reseeds;
    throwDart(4);
    EXPECT_EQ(random.reseeds, before + 1);
    click(form1.Command3);
    EXPECT_EQ(random.reseeds, before + 2);
}

// Start ticks the dart boxes again and writes player 1's name on the banner, but leaves the
// counters and totals alone: player stays 2, goes stays 1 and the total stays 40.
TEST_F(Match, StartDuringPlayerTwosTurnNamesPlayerOne) {
    form2.player.setCaption("2");
    form2.goes.setCaption("1");
    form1.Check1.setValue(runtime::CheckValue::Unchecked);
    // The fixture's own Start disabled the button, and a click on a disabled button is refused.
    form1.Command2.setEnabled(true);
    form1.Text5.setText("40");
    ASSERT_TRUE(click(form1.Command2));
    EXPECT_EQ(boxes(), "111");
    EXPECT_EQ(form1.lblGo.caption(), "Ann's go");
    EXPECT_FALSE(form1.Command2.enabled());
    EXPECT_TRUE(form2.enabled());
    EXPECT_EQ(form2.player.caption(), "2");
    EXPECT_EQ(form2.goes.caption(), "1");
    EXPECT_EQ(form1.Text5.text(), "40");
}

// Starts from an untidy state, with two darts spent and one still on the board, so that each value
// Reset restores has something to undo where it can. The draw of 7 makes the new target 70.
TEST_F(Match, ResetReturnsTheMatchToBeforeStart) {
    throwDart(9);
    draw(9);
    ASSERT_TRUE(click(form2.Picture1));  // the dart left on the board
    form1.lblGo.setCaption("Ann's go");
    // Reset leaves the banner and the dart boxes as they were, here "001", so they are compared
    // with their earlier state and not with a fresh one.
    const std::string boxesBefore = boxes();
    random.values = {ScriptedRandom::forDraw(7, 50)};
    ASSERT_TRUE(click(form1.Command3));
    EXPECT_TRUE(form1.Command2.enabled());
    EXPECT_EQ(form1.Text1.text(), "");
    EXPECT_EQ(form1.Text2.text(), "");
    EXPECT_EQ(form1.Text3.text(), "70");
    EXPECT_EQ(form1.Text5.text(), "0");
    EXPECT_EQ(form1.Text6.text(), "0");
    EXPECT_FALSE(form2.Picture2.visible());
    EXPECT_TRUE(form2.Picture1.visible());
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    EXPECT_EQ(form2.txtScore.caption(), "");
    EXPECT_EQ(form2.txtwell.caption(), "");
    EXPECT_EQ(form2.goes.caption(), "0");
    EXPECT_EQ(form2.player.caption(), "1");
    EXPECT_FALSE(form2.enabled());
    EXPECT_EQ(form1.lblGo.caption(), "Ann's go");
    EXPECT_EQ(boxes(), boxesBefore);
    EXPECT_TRUE(messages.shown.empty());  // the zeroed totals' win checks find nothing
    // The Throw picture is visible again, yet the click is refused because the whole board is
    // disabled until Start.
    EXPECT_FALSE(click(form2.Picture1));
}

// The thanks come while the program is still running; once the box is answered the program ends
// with a single quit and both windows hidden, and clicks no longer reach the board.
TEST_F(Match, ExitThanksThePlayersThenEndsTheProgram) {
    bool runningAtBox = false;
    messages.onShow = [&](const auto&) { runningAtBox = !app.ended(); };
    ASSERT_TRUE(click(form1.Command1));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt,
              std::string("Thankyou for playing Kivra Velmora, in return for this product being "
                          "freeware, please send your comments and suggestions to Kivra at ") +
                  kContactEmail);
    EXPECT_EQ(messages.shown[0].title, "Kivra VelMora");
    EXPECT_TRUE(runningAtBox);
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(windows.quits, 1);
    EXPECT_FALSE(form1.visible());
    EXPECT_FALSE(form2.visible());
    EXPECT_FALSE(click(form2.Picture1));
}

// Start in the fixture enabled the board, and Reset disables it again, after which the double
// click is refused and the count of boxes stays at 1.
TEST_F(Match, TheBoardOpensTheAboutBoxOnlyWhileEnabled) {
    ASSERT_TRUE(doubleClick(form2.Label3));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt,
              std::string("VelMora, by Kivra. For more information e-mail ") + kContactEmail);
    EXPECT_EQ(messages.shown[0].title, "Kivra VelMora");
    click(form1.Command3);
    EXPECT_FALSE(doubleClick(form2.Label3));
    EXPECT_EQ(messages.shown.size(), 1u);
}

// What a player who follows the game by ear hears, as the program composes it from the texts
// the windows show.
TEST_F(Match, StartSaysWhoseGoItIsAndTheTarget) {
    // Compares the whole list, so loading the game and typing the names must have said nothing.
    EXPECT_EQ(windows.announced, std::vector<std::string>{"Ann's go. Play up until: 250."});
}

TEST_F(Match, EveryThrowSaysThePointsTheCommentAndTheDartsLeftOrWhoseGoItIsNow) {
    struct Said {
        int points;
        const char* line;
    };
    // Goes left is 3 less the darts thrown. The third throw of a turn names the next player and
    // both totals in its place: Ann has 7, 1 and 12, which make 20, and Bob then has 20, 3 and 4,
    // which make 27.
    const Said turns[] = {
        {7, "7. Goes left: 2."},
        {1, "1. Bad Luck! Goes left: 1."},
        {12, "12. Bob's go. Ann 20, Bob 0."},
        {20, "20. Well Done! Goes left: 2."},
        {3, "3. Goes left: 1."},
        {4, "4. Ann's go. Ann 20, Bob 27."},
    };
    for (const Said& said : turns) {
        SCOPED_TRACE(said.line);
        windows.announced.clear();
        throwDart(said.points);
        // Retrieve says nothing: the focus on Throw tells its own story.
        EXPECT_EQ(windows.announced, std::vector<std::string>{said.line});
    }
}

// The totals are read as the card shows them, whatever was written there, and a player without
// a name is called by the caption of the name's row.
TEST_F(Match, ThePassOfATurnSaysBothTotalsAsTheCardShowsThem) {
    // Ann's 5, 6 and 7 make 18, told under the row's caption because her name is empty. Bob's
    // "007" is spoken as written, not turned into a number first.
    edit(form1.Text1, "");
    form1.Text6.setText("007");
    windows.announced.clear();
    throwDart(5);
    throwDart(6);
    throwDart(7);
    EXPECT_EQ(windows.announced.back(), "7. Bob's go. Player 1: 18, Bob 007.");
}

TEST_F(Match, ResetSaysTheMatchStartsAfreshAndTheNewTarget) {
    throwDart(9);
    windows.announced.clear();
    // The 12th of 50 steps makes the target 120, and the line must carry this new figure, not the
    // 250 of the match before.
    random.values = {ScriptedRandom::forDraw(12, 50)};
    ASSERT_TRUE(click(form1.Command3));
    EXPECT_EQ(windows.announced,
              std::vector<std::string>{"Reset. The match starts afresh. Play up until: 120."});
    // The target as typed is the target the card shows.
    edit(form1.Text3, "abc");
    // Reset emptied the names, so a new one is needed for the banner that Start speaks.
    type(form1.Text1, "Cy");
    windows.announced.clear();
    ASSERT_TRUE(click(form1.Command2));
    EXPECT_EQ(windows.announced, std::vector<std::string>{"Cy's go. Play up until: abc."});
}

TEST_F(Match, TheWinnersThrowIsToldOnceTheBoxIsAnswered) {
    edit(form1.Text3, "10");
    // Starts at a count the list cannot have, so a box that never opened fails the test instead of
    // passing as 0.
    std::size_t toldWhileOpen = 99;
    messages.onShow = [&](const auto&) { toldWhileOpen = windows.announced.size(); };
    windows.announced.clear();
    draw(15);
    ASSERT_TRUE(click(form2.Picture1));
    EXPECT_EQ(toldWhileOpen, 0u);
    EXPECT_EQ(windows.announced, std::vector<std::string>{"15. Goes left: 2."});
}

// The address is part of the thanks and of the about box; this checks no more than that it
// contains an @.
TEST(ContactEmail, IsAnAddress) {
    EXPECT_NE(std::string(kContactEmail).find('@'), std::string::npos);
}

// Before Start, as the timer leaves the game.
struct StartUp : ::testing::Test, Headless {};

// Watches the order from inside the card's Load: by the time its own handler has run, the board is
// up and the card is not. The splash is unloaded in the same timer event, and the draw of 1 gives
// a target of 10.
TEST_F(StartUp, TheBoardIsShownBeforeTheStatusCardWithinOneTimerEvent) {
    bool boardShownAtLoad = false;
    bool cardHiddenAtLoad = false;
    random.values = {ScriptedRandom::forDraw(1, 50)};
    program.start();
    EXPECT_TRUE(program.kivraStart.visible());
    // Keeps the program's own handler so the replacement can run it first and look at the windows
    // afterwards; without that call the game would not be set up.
    const auto setUp = form1.onLoad;
    form1.onLoad = [&] {
        setUp();
        boardShownAtLoad = form2.visible();
        cardHiddenAtLoad = !form1.visible();
    };
    program.kivraStart.Timer1.fire();
    EXPECT_TRUE(boardShownAtLoad);
    EXPECT_TRUE(cardHiddenAtLoad);
    EXPECT_FALSE(program.kivraStart.loaded());
    EXPECT_TRUE(form1.visible());
    EXPECT_EQ(form1.Text3.text(), "10");
    program.kivraStart.Timer1.fire();  // the splash is gone: it fires once
    // Three windows were attached by the first event, and the second one adds none.
    EXPECT_EQ(windows.attached.size(), 3u);
}

// Before Start both pictures are visible but the disabled board refuses clicks and double clicks.
// The player and goes captions already hold 1 and 0, though they are never shown at this stage.
TEST_F(StartUp, AtLoadTheBoardIsDisabledAndEmpty) {
    startGame();
    EXPECT_FALSE(form2.enabled());
    EXPECT_TRUE(form2.Picture1.visible());
    EXPECT_TRUE(form2.Picture2.visible());
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    EXPECT_EQ(form2.txtScore.caption(), "");
    EXPECT_EQ(form2.txtwell.caption(), "");
    EXPECT_EQ(form2.player.caption(), "1");
    EXPECT_EQ(form2.goes.caption(), "0");
    EXPECT_FALSE(form2.player.visible());
    EXPECT_FALSE(form2.goes.visible());
    EXPECT_EQ(form1.Text5.text(), "0");
    EXPECT_EQ(form1.Text6.text(), "0");
    EXPECT_TRUE(form1.Command2.enabled());
    EXPECT_FALSE(click(form2.Picture1));
    EXPECT_FALSE(doubleClick(form2.Label3));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartUp, TheSplashCentresItself) {
    struct Case {
        int extraWidth, extraHeight, left, top;
    };
    // Half the spare space, with the fraction dropped toward zero on either side: 9 gives 4, -9
    // gives -4, and both 1 and -1 give 0. A screen smaller than the splash puts it at a negative
    // place.
    for (const Case& c : {Case{9, 9, 4, 4}, Case{0, 0, 0, 0}, Case{-9, -9, -4, -4},
                          Case{10, 1, 5, 0}, Case{-1, 15000, 0, 7500}}) {
        // A fresh program for each row, with the screen sized before start, because that is when
        // the splash works out its place.
        Headless h;
        h.screen.widthTwips = h.program.kivraStart.width() + c.extraWidth;
        h.screen.heightTwips = h.program.kivraStart.height() + c.extraHeight;
        h.program.start();
        EXPECT_EQ(h.program.kivraStart.left(), c.left) << c.extraWidth;
        EXPECT_EQ(h.program.kivraStart.top(), c.top) << c.extraHeight;
    }
}

}  // namespace
}  // namespace velmora
