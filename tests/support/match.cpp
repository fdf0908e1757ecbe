// The random-match driver and its oracle, shared by the match fuzzer and the long match-run
// test: a row of bytes played as a match on the whole program on the model, with the real
// generator on a clock the input sets, every event a user's input through runtime::input.
// After each event it checks what must hold in any match against a model of the match kept
// here from the events alone, and stops with a message at the first difference. The byte
// language is in match.h.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/numbers.h"
#include "runtime/input.h"
#include "runtime/random.h"
#include "tests/support/headless.h"
#include "tests/support/match.h"

namespace testing_support {

namespace {

// A check of the match: the message, a printf format and its arguments, is made only when it
// fails.
#define REQUIRE(condition, ...)                              \
    do {                                                     \
        if (!(condition)) {                                  \
            char what_[1024];                                \
            std::snprintf(what_, sizeof what_, __VA_ARGS__); \
            fail(what_);                                     \
        }                                                    \
    } while (false)

using velmora::Form2;
using velmora::integerRead;
using velmora::integerText;

// The model counts past this in a long long and clamps only when a total is read, so a score that
// would pass a 16-bit Integer's top must stop at 32767 in the text box too.
constexpr long long kMaxTotal = 32767;
// checkMatch compares the dart's place with this and kDartLanded by exact equality, so after an
// event the dart may be at one of the two and nowhere between.
constexpr float kDartRest = velmora::Form2::kDartRest;
constexpr float kDartLanded = 1780;  // 5800 less 134 steps of 30
// A limit in characters as runtime::input counts them, not in bytes; it holds for the two name
// boxes alone.
constexpr std::size_t kNameLength = 8;
// Both the about box and the thank-you box carry this title; the winner's box has its own.
constexpr std::string_view kGameTitle = "Kivra VelMora";
// VELMORA_MATCH_TRACE=1 in the environment prints every event and the match after it.
const bool kTrace = std::getenv("VELMORA_MATCH_TRACE") != nullptr;

// Makes a text fit for a one-line message: quotes, backslashes and bytes outside printable ASCII
// become \xNN, so a newline reads \x0A. The cut after 120 bytes keeps the result under 500
// characters, which leaves room for several texts in the message buffer of REQUIRE.
std::string shown(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text.substr(0, 120)) {
        // Without the cast a byte such as 0xE9 could be a negative char, and %02X would then print
        // more than two digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += ch;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out + (text.size() > 120 ? "\"..." : "\"");
}

// The whole program with fakes for every service but the generator.
struct Rig {
    // The order of the members matters, since they are built in the order declared: the generator
    // takes the clock, the application takes the services, and the program takes the application.
    // Moving one above what it uses would hand over an object not yet built.
    testing_support::RecordingMessageBox messages;
    testing_support::FakeClock clock;
    runtime::ClockSeededRandom random{clock, 0x5EED};
    testing_support::FakeScreen screen;
    testing_support::RecordingWindowSystem windows;
    runtime::Application app{{messages, random, screen, windows}};
    velmora::Program program{app};
    // Short names bound to the forms inside program, so they live exactly as long as it does.
    velmora::Form1& f1 = program.form1;
    velmora::Form2& f2 = program.form2;
};

// Every property of every control and window, as one text: what a refused input must leave
// exactly as it was.
std::string snapshot(const Rig& rig) {
    // Two snapshots are only compared with each other and never read back, so texts go in raw,
    // without escaping.
    std::string out;
    const auto flag = [&out](bool on) { out += on ? '1' : '0'; };
    for (const runtime::Form* form :
         {static_cast<const runtime::Form*>(&rig.program.kivraStart),
          static_cast<const runtime::Form*>(&rig.f1), static_cast<const runtime::Form*>(&rig.f2)}) {
        out += form->name() + ':' + form->caption() + ':';
        flag(form->loaded());
        flag(form->visible());
        flag(form->enabled());
        out += std::to_string(form->left()) + ',' + std::to_string(form->top()) + '\n';
        for (const runtime::Control* c : form->controls()) {
            out += c->name() + ':';
            flag(c->visible());
            flag(c->enabled());
            // The bits of the position are written, not its decimal value: std::to_string keeps
            // six decimals and could hide a very small move.
            out += std::to_string(std::bit_cast<std::uint32_t>(c->left())) + ',' +
                   std::to_string(std::bit_cast<std::uint32_t>(c->top())) + ':';
            // The kind decides the cast, so a control's kind must agree with its class. Kinds
            // without a case add only the name, flags and position written above.
            switch (c->kind()) {
                case runtime::ControlKind::TextBox:
                    out += static_cast<const runtime::TextBox*>(c)->text();
                    break;
                case runtime::ControlKind::Label:
                    out += static_cast<const runtime::Label*>(c)->caption();
                    break;
                case runtime::ControlKind::CommandButton:
                    out += static_cast<const runtime::CommandButton*>(c)->caption();
                    break;
                case runtime::ControlKind::CheckBox:
                    out += static_cast<const runtime::CheckBox*>(c)->value() ==
                                   runtime::CheckValue::Checked
                               ? '1'
                               : '0';
                    break;
                default:
                    break;
            }
            out += '\n';
        }
    }
    // The number of boxes is included so that a refused input which opens a message box is caught
    // even if no control changed.
    out += "boxes shown " + std::to_string(rig.messages.shown.size()) + ", ended ";
    flag(rig.app.ended());
    return out;
}

// The text boxes that the input bytes can address. The totals are among them so that a match also
// tries to type in boxes that must refuse it.
enum class Box { Name1, Name2, Target, Total1, Total2 };

// The match as the events make it, kept apart from the controls.
struct Model {
    // Indexed by the player's number, so slot 0 stays unused. The sum is kept uncapped: 32760 and
    // then a dart of 20 make 32780 here, which total() reads as 32767.
    std::array<long long, 3> credited{0, 0, 0};  // by player, since the last Reset
    // 1 or 2; the third dart of a turn swaps it.
    int player = 1;
    // 0 to 2 between events, since the third dart sets it back to 0.
    int goes = 0;  // darts thrown in this turn
    // One character for each dart box, in the form dartBoxes gives: the first dart of a turn makes
    // it "011", the second "001", and the third refills it.
    std::string boxes = "111";
    bool dartOnBoard = false;
    bool throwShown = true;  // at load both pictures are shown
    bool retrieveShown = true;
    bool boardEnabled = false;  // Form2 takes input: after Start, until Reset
    // Cleared by Start, and set again by a win or by Reset.
    bool startEnabled = true;

    // Expects player 1 or 2. The result never exceeds kMaxTotal, which is why callers may narrow
    // it to int.
    long long total(int p) const {
        return std::min(credited[static_cast<std::size_t>(p)], kMaxTotal);
    }
};

// Plays events on the rig and judges them. A typical event method names itself in event_, makes
// the input through attempt, moves model_ on if the input was taken, checks what is particular to
// that event, and ends in settle, which compares all the controls with model_. start must come
// first, because the model's defaults describe the match as loaded, and exitLast must come last.
class Match {
public:
    explicit Match(Rig& rig) : rig_(rig) {}

    // Calls checkMatch directly instead of settle, so the start-up is not counted and the first
    // event played from the bytes is number 0.
    void start() {
        event_ = "the start-up";
        rig_.program.start();
        rig_.program.kivraStart.Timer1.fire();
        const auto& f1 = rig_.f1;
        const auto& f2 = rig_.f2;
        REQUIRE(!rig_.program.kivraStart.loaded() && f1.loaded() && f1.visible() && f2.loaded() &&
                    f2.visible() && !f2.enabled(),
                "after the splash: the splash unloaded, both windows shown, the board disabled");
        // The target is checked only where the program draws it, here and after Reset; in between
        // a player may write anything in its box.
        requireTarget();
        requireNoBox();
        checkMatch();
    }

    // Returns whether the throw was taken, which a burst uses to know when to stop.
    bool throwDart() {
        event_ = "click Throw";
        auto& f1 = rig_.f1;
        auto& f2 = rig_.f2;
        // The thrower and the old total are read before the click: the third dart passes the turn
        // on, and the click changes the total.
        const int thrower = model_.player;
        const std::string oldTotal = (thrower == 1 ? f1.Text5 : f1.Text6).text();
        const bool taken = attempt(model_.boardEnabled && model_.throwShown,
                                   [&] { return runtime::input::click(f2.Picture1); });
        if (taken) {
            // The model cannot foresee the draw, so it takes the points from the scoreboard once
            // they pass this check, and derives the total, the turn and the winner from them.
            // Writing the number back with integerText rejects any other spelling of the same
            // value.
            const std::optional<std::int16_t> points = integerRead(f2.txtScore.caption());
            REQUIRE(points && *points >= 1 && *points <= 20 &&
                        integerText(*points) == f2.txtScore.caption(),
                    "the throw scores %s, not 1 to 20", shown(f2.txtScore.caption()).c_str());
            // Only the two extremes have a comment; for 2 to 19 the label must be empty, so a
            // comment left from the throw before is an error.
            const std::string_view comment = *points == 20  ? "Well Done!"
                                             : *points == 1 ? "Bad Luck!"
                                                            : "";
            REQUIRE(f2.txtwell.caption() == comment, "the comment on %d points is %s", *points,
                    shown(f2.txtwell.caption()).c_str());
            // Goes to the player noted before the click, since model_.player may change a few
            // lines below.
            model_.credited[static_cast<std::size_t>(thrower)] += *points;
            ++throws_;
            // Once set it stays set, even if a later Reset clears the totals.
            reachedCap_ = reachedCap_ || model_.total(thrower) == kMaxTotal;
            model_.dartOnBoard = true;
            // A throw swaps the pictures, so a second throw is refused until the dart is
            // retrieved.
            model_.throwShown = false;
            model_.retrieveShown = true;
            // The third dart ends the turn: the count starts again, 3 - player turns 1 into 2 and
            // 2 into 1, and the next player gets full boxes.
            if (++model_.goes == 3) {
                model_.goes = 0;
                model_.player = 3 - model_.player;
                model_.boxes = "111";
            } else {
                // goes has already been raised, so goes - 1 is the place of the dart just thrown:
                // 0 for the first, 1 for the second.
                model_.boxes[static_cast<std::size_t>(model_.goes - 1)] = '0';
            }

            // The winner is announced when the thrower's total changes and reaches a target
            // that reads as a number in range; at the cap the total no longer changes.
            const std::string newTotal = integerText(static_cast<int>(model_.total(thrower)));
            // The target is read at each throw, as the players may have edited it. A text that
            // does not read as a number gives no value, and then nobody wins.
            const std::optional<std::int16_t> target = integerRead(f1.Text3.text());
            // With a target of 100, a 7 thrown at 95 makes 102 and wins; a further 3 makes 105 and
            // is announced again, because the total changed and is still high enough. At 32767
            // another throw leaves the text alone, so no box is due.
            const bool wins = target && newTotal != oldTotal && model_.total(thrower) >= *target;
            const std::string name = (thrower == 1 ? f1.Text1 : f1.Text2).text();
            if (wins) {
                ++wins_;
                // A win gives Start back but does not disable the board, so throwing may go on
                // without it.
                model_.startEnabled = true;
                REQUIRE(rig_.messages.shown.size() == 1 &&
                            rig_.messages.shown[0].title == "VelMora Winner" &&
                            rig_.messages.shown[0].prompt == name + " is the winner!",
                        "player %d reaches %s with %s: one winner box naming %s is due, %zu "
                        "boxes shown",
                        thrower, shown(f1.Text3.text()).c_str(), newTotal.c_str(),
                        shown(name).c_str(), rig_.messages.shown.size());
            } else {
                REQUIRE(rig_.messages.shown.empty(),
                        "player %d at %s (was %s) against the target %s: no box is due, %s shown",
                        thrower, newTotal.c_str(), shown(oldTotal).c_str(),
                        shown(f1.Text3.text()).c_str(), firstBoxTitle().c_str());
            }
            // Uses the player after any change of turn: following a third dart the banner must
            // name the other one.
            const std::string next = (model_.player == 1 ? f1.Text1 : f1.Text2).text();
            REQUIRE(f1.lblGo.caption() == next + "'s go", "the banner says %s after a throw",
                    shown(f1.lblGo.caption()).c_str());
        }
        settle();
        return taken;
    }

    // Like throwDart, returns whether the click was taken.
    bool retrieve() {
        event_ = "click Retrieve";
        // Both pictures are shown at load, so after the first Start this click is taken even
        // before a dart has been thrown.
        const bool taken = attempt(model_.boardEnabled && model_.retrieveShown,
                                   [&] { return runtime::input::click(rig_.f2.Picture2); });
        if (taken) {
            model_.dartOnBoard = false;
            model_.throwShown = true;
            model_.retrieveShown = false;
            requireNoBox();
        }
        settle();
        return taken;
    }

    void startButton() {
        event_ = "click Start";
        const bool taken =
            attempt(model_.startEnabled, [&] { return runtime::input::click(rig_.f1.Command2); });
        // Start leaves totals, goes and player as they are in the model. After a win on the first
        // dart of a turn, goes is 1 while the boxes go back to "111", so the next dart clears the
        // second box and they read "101".
        if (taken) {
            model_.boxes = "111";
            model_.boardEnabled = true;
            model_.startEnabled = false;
            REQUIRE(rig_.f1.lblGo.caption() == rig_.f1.Text1.text() + "'s go",
                    "the banner says %s after Start", shown(rig_.f1.lblGo.caption()).c_str());
            requireNoBox();
        }
        settle();
    }

    // Expected to be taken at any point of the match, whether or not Start has been clicked.
    void reset() {
        event_ = "click Reset";
        attempt(true, [&] { return runtime::input::click(rig_.f1.Command3); });
        const Model kept = model_;
        // The defaults are the state at load, which Reset restores except for the two fields set
        // next: the dart boxes, and Retrieve, which is hidden here but shown at load.
        model_ = Model{};
        model_.boxes = kept.boxes;  // Reset leaves the dart boxes; Start refills them
        model_.retrieveShown = false;
        REQUIRE(rig_.f1.Text1.text().empty() && rig_.f1.Text2.text().empty() &&
                    rig_.f2.txtScore.caption().empty() && rig_.f2.txtwell.caption().empty(),
                "Reset leaves the names %s, %s and the scoreboard %s, %s",
                shown(rig_.f1.Text1.text()).c_str(), shown(rig_.f1.Text2.text()).c_str(),
                shown(rig_.f2.txtScore.caption()).c_str(),
                shown(rig_.f2.txtwell.caption()).c_str());
        // Reset draws a new target, so the range must hold again whatever was typed before.
        requireTarget();
        requireNoBox();
        settle();
    }

    // The model has nothing to update: the box is checked here and dropped by settle, and
    // checkMatch then shows that the match itself did not move.
    void about() {
        event_ = "double click the board";
        const bool taken = attempt(model_.boardEnabled,
                                   [&] { return runtime::input::doubleClick(rig_.f2.Label3); });
        if (taken) {
            REQUIRE(rig_.messages.shown.size() == 1 && rig_.messages.shown[0].title == kGameTitle,
                    "a double click on the board shows %zu boxes, the first %s",
                    rig_.messages.shown.size(), firstBoxTitle().c_str());
        }
        settle();
    }

    // Not a user's input, so it goes through neither attempt nor settle and is not counted as an
    // event. The new time may matter to later draws but must not show in the windows.
    void setClock(std::uint64_t ticks) {
        event_ = "set the clock";
        const std::string before = snapshot(rig_);
        rig_.clock.now = ticks;
        REQUIRE(snapshot(rig_) == before, "setting the clock changed the windows");
    }

    // Typing adds at the end of the box, while an edit replaces its whole text. The model keeps
    // neither names nor target; the checks that need them read the boxes.
    void enter(Box which, std::string_view text, bool typing) {
        runtime::TextBox& box = textBox(which);
        event_ = std::string(typing ? "type " : "edit to ") + shown(text) + " in " + box.name();
        // A copy, because the input below changes the box's text.
        const std::string old = box.text();
        const bool locked = which == Box::Total1 || which == Box::Total2;
        const bool named = which == Box::Name1 || which == Box::Name2;
        const auto input = [&] {
            return typing ? runtime::input::type(box, text) : runtime::input::edit(box, text);
        };
        // A total takes no typing; the other boxes take every edit and the keystrokes that fit.
        const bool taken = locked ? attempt(false, input) : input();
        if (!locked && typing) {
            // Keystrokes go at the end, one character at a time, until the box is full.
            const std::string all = old + std::string(text);
            // The result must begin with the old text and be a beginning of old plus new: "Anna"
            // with "bellissima" typed gives "Annabell", eight characters. A refusal is accepted
            // only from a name box that is full.
            REQUIRE(
                box.text().starts_with(old) && all.starts_with(box.text()) &&
                    (taken || (named && runtime::input::characterCount(box.text()) == kNameLength)),
                "%s held %s and now holds %s (taken: %d)", box.name().c_str(), shown(old).c_str(),
                shown(box.text()).c_str(), taken);
        } else if (!locked) {
            // An edit that is too long is cut to its first eight characters and still counts as
            // taken; the target box takes any text whole.
            const std::string_view expected =
                named ? runtime::input::firstCharacters(text, kNameLength) : text;
            REQUIRE(taken && box.text() == expected, "%s holds %s after the edit (taken: %d)",
                    box.name().c_str(), shown(box.text()).c_str(), taken);
        }
        // Lowering the target below a total already reached announces nobody; the winner is judged
        // at the next throw.
        requireNoBox();
        settle();
    }

    // Exit, the last event: the program ends and takes no input any more.
    void exitLast() {
        // Neither attempt nor settle fits here: settle runs checkMatch, which demands that the
        // program is still running with its windows open.
        event_ = "click Exit";
        auto& f1 = rig_.f1;
        auto& f2 = rig_.f2;
        const bool taken = runtime::input::click(f1.Command1);
        REQUIRE(taken && rig_.app.ended() && rig_.windows.quits == 1 &&
                    !rig_.program.kivraStart.loaded() && !f1.loaded() && !f1.visible() &&
                    !f2.loaded() && !f2.visible(),
                "Exit: taken %d, ended %d, quits %d; every window must close", taken,
                rig_.app.ended(), rig_.windows.quits);
        REQUIRE(rig_.messages.shown.size() == 1 && rig_.messages.shown[0].title == kGameTitle,
                "Exit shows %zu boxes, the first %s; the thank-you box is due",
                rig_.messages.shown.size(), firstBoxTitle().c_str());
        // Cleared before the snapshot below, so that any box found at the end was opened by an
        // input made after Exit.
        rig_.messages.shown.clear();

        event_ = "input after Exit";
        const std::string before = snapshot(rig_);
        // The chain stops at the first input taken, which is enough, since a single one already
        // fails the check at the end.
        bool anyTaken = runtime::input::click(f2.Picture1) || runtime::input::click(f2.Picture2) ||
                        runtime::input::click(f1.Command1) || runtime::input::click(f1.Command2) ||
                        runtime::input::click(f1.Command3) ||
                        runtime::input::doubleClick(f2.Label3);
        for (const Box which : {Box::Name1, Box::Name2, Box::Target, Box::Total1, Box::Total2}) {
            // The call stands left of the || so that it is made even when anyTaken is already
            // true.
            anyTaken = runtime::input::type(textBox(which), "7") || anyTaken;
            anyTaken = runtime::input::edit(textBox(which), "9") || anyTaken;
        }
        // A late tick of the splash's timer must not open the windows again; the snapshot
        // comparison below would show it.
        rig_.program.kivraStart.Timer1.fire();
        if (kTrace)
            std::fprintf(stderr, "%5zu click Exit, then every input refused: %d\n", events_,
                         !anyTaken);
        REQUIRE(!anyTaken && snapshot(rig_) == before && rig_.messages.shown.empty(),
                "after Exit an input was taken or changed something (taken: %d)", anyTaken);
    }

private:
    runtime::TextBox& textBox(Box which) const {
        switch (which) {
            case Box::Name1:
                return rig_.f1.Text1;
            case Box::Name2:
                return rig_.f1.Text2;
            case Box::Target:
                return rig_.f1.Text3;
            case Box::Total1:
                return rig_.f1.Text5;
            case Box::Total2:
                return rig_.f1.Text6;
        }
        // Each Box has returned above; this covers only a value outside the enumeration.
        return rig_.f1.Text1;
    }

    // Gives messages a title to print without indexing an empty list when no box was shown.
    std::string firstBoxTitle() const {
        return rig_.messages.shown.empty() ? "none" : shown(rig_.messages.shown[0].title);
    }

    // An input is taken exactly when the match lets it be; one refused changes nothing.
    template <class Input>
    bool attempt(bool expected, const Input& input) {
        // Only a refusal that is due is compared with the windows before it; any other
        // outcome is a failure already.
        const std::string before = expected ? std::string() : snapshot(rig_);
        // The snapshot must be taken before this call, or there would be nothing to compare a
        // refused input with.
        const bool taken = input();
        REQUIRE(taken == expected, "the input was %s, it should have been %s",
                taken ? "taken" : "refused", expected ? "taken" : "refused");
        // Comparing whole snapshots catches side effects anywhere in the windows, not just in the
        // control that was addressed.
        if (!taken) REQUIRE(snapshot(rig_) == before, "a refused input changed the windows");
        return taken;
    }

    void requireNoBox() {
        REQUIRE(rig_.messages.shown.empty(), "no box is due, %zu shown, the first %s",
                rig_.messages.shown.size(), firstBoxTitle().c_str());
    }

    // 250 passes, 255 fails for not being a ten, and 510 is out of range. The text must also be
    // written just as integerText writes the number.
    void requireTarget() {
        const std::string& target = rig_.f1.Text3.text();
        const std::optional<std::int16_t> value = integerRead(target);
        REQUIRE(value && *value >= 10 && *value <= 500 && *value % 10 == 0 &&
                    integerText(*value) == target,
                "the target drawn is %s, not 10 to 500 in tens", shown(target).c_str());
    }

    // After every event: the checks of any match, then the boxes of this event are done with.
    void settle() {
        // The model must be up to date by now, so event methods change it before they call settle.
        checkMatch();
        if (kTrace) {
            std::fprintf(stderr, "%5zu %-40s %s", events_, event_.c_str(), state().c_str());
            for (const auto& box : rig_.messages.shown)
                std::fprintf(stderr, " [%s: %s]", box.title.c_str(), shown(box.prompt).c_str());
            std::fputc('\n', stderr);
        }
        // The checks that expect no box, or exactly one, count on each event starting with an
        // empty list, so this comes after the trace has printed the boxes.
        rig_.messages.shown.clear();
        // Raised last, so that a failure during an event and its trace line carry the same number.
        ++events_;
    }

    // Reads the controls and not the model, so a message shows what the program displays beside
    // what the check expected.
    std::string state() const {
        const auto& f1 = rig_.f1;
        const auto& f2 = rig_.f2;
        return "totals " + shown(f1.Text5.text()) + " / " + shown(f1.Text6.text()) + ", target " +
               shown(f1.Text3.text()) + ", player " + shown(f2.player.caption()) + ", goes " +
               shown(f2.goes.caption()) + ", score " + shown(f2.txtScore.caption()) + ", boxes " +
               testing_support::dartBoxes(f1);
    }

    // Compares the controls with model_ and changes nothing. The banner and the comment on a throw
    // are not checked here, because what they should say depends on the event; the event methods
    // do that.
    void checkMatch() {
        const auto& f1 = rig_.f1;
        const auto& f2 = rig_.f2;
        for (const int p : {1, 2}) {
            const std::string& total = (p == 1 ? f1.Text5 : f1.Text6).text();
            const std::string expected = integerText(static_cast<int>(model_.total(p)));
            REQUIRE(total == expected,
                    "player %d's total is %s; the points credited since the last Reset make %s", p,
                    shown(total).c_str(), expected.c_str());
        }

        const std::string& goes = f2.goes.caption();
        // The form of the label is checked before its value, so the next message can print it
        // unescaped, knowing it is a single digit.
        REQUIRE(goes == "0" || goes == "1" || goes == "2", "the goes label says %s",
                shown(goes).c_str());
        REQUIRE(goes == integerText(model_.goes), "the goes label says %s, %d darts are thrown",
                goes.c_str(), model_.goes);
        const std::string& player = f2.player.caption();
        REQUIRE(player == "1" || player == "2", "the player label says %s", shown(player).c_str());
        REQUIRE(player == integerText(model_.player), "the player label says %s, it is %d's go",
                player.c_str(), model_.player);
        REQUIRE(!f2.goes.visible() && !f2.player.visible(), "a hidden label is shown");

        // Empty until the first throw and again after Reset. This checks the range alone;
        // throwDart ties the number to the credited points.
        const std::string& score = f2.txtScore.caption();
        const std::optional<std::int16_t> points = integerRead(score);
        REQUIRE(score.empty() ||
                    (points && *points >= 1 && *points <= 20 && integerText(*points) == score),
                "the scoreboard says %s", shown(score).c_str());

        const std::string boxes = testing_support::dartBoxes(f1);
        REQUIRE(boxes == model_.boxes, "the dart boxes are %s, the darts thrown make %s",
                boxes.c_str(), model_.boxes.c_str());

        for (const runtime::TextBox* name : {&f1.Text1, &f1.Text2}) {
            REQUIRE(runtime::input::characterCount(name->text()) <= kNameLength,
                    "%s holds %zu characters: %s", name->name().c_str(),
                    runtime::input::characterCount(name->text()), shown(name->text()).c_str());
        }

        // Nine significant digits tell any two floats apart, so the message shows even the
        // smallest deviation from the two allowed places.
        const float left = f2.arrow.left();
        REQUIRE(left == kDartRest || left == kDartLanded, "the dart is at %.9g", double(left));
        // Dart and pictures are checked together because a throw or a retrieve changes all three;
        // one left behind would let a player throw twice or leave no way to go on.
        REQUIRE(left == (model_.dartOnBoard ? kDartLanded : kDartRest) &&
                    f2.Picture2.visible() == model_.retrieveShown &&
                    f2.Picture1.visible() == model_.throwShown,
                "the dart at %.9g with Retrieve %s and Throw %s; the dart is %s", double(left),
                f2.Picture2.visible() ? "shown" : "hidden",
                f2.Picture1.visible() ? "shown" : "hidden",
                model_.dartOnBoard ? "on the board" : "at rest");

        REQUIRE(f2.enabled() == model_.boardEnabled && f1.Command2.enabled() == model_.startEnabled,
                "the board is %s and Start %s", f2.enabled() ? "enabled" : "disabled",
                f1.Command2.enabled() ? "enabled" : "disabled");
        REQUIRE(!rig_.app.ended() && f1.loaded() && f1.visible() && f2.loaded() && f2.visible(),
                "the program ended or a window closed without Exit");
    }

    // Leaves playMatch by exception at the first difference, so later events never run on a match
    // that no longer agrees with its model.
    [[noreturn]] void fail(const char* what) const {
        throw MatchBroken("VelMora match broken at event " + std::to_string(events_) + " (" +
                          event_ + "):\n  " + what + "\n  " + state());
    }

public:
    // Refused inputs count as events too, but the start-up, clock settings and Exit do not; throws
    // and wins count only throws that were taken.
    MatchFigures figures() const { return {events_, throws_, wins_, reachedCap_}; }

private:
    // Held by reference, so the rig must outlive the match; playMatch declares it first.
    Rig& rig_;
    Model model_;
    std::string event_;
    std::size_t events_ = 0;
    int throws_ = 0;
    int wins_ = 0;
    bool reachedCap_ = false;
};

// Reads the row of bytes from front to back. It does not own them, and at_ never passes size_.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ == size_; }
    // Past the end it gives 0, so an event cut short still has a meaning: a final 'B' is a burst
    // of one throw, and a final 't' types nothing in the first name box.
    std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
    // The bytes up to the next newline, which is consumed, or to the end.
    std::string_view line() {
        const std::size_t from = at_;
        while (at_ < size_ && data_[at_] != '\n') ++at_;
        // A view into the caller's bytes, not a copy. It may hold any byte except a newline, zeros
        // included.
        const std::string_view text(reinterpret_cast<const char*>(data_) + from, at_ - from);
        if (at_ < size_) ++at_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum class Event { Throw, Retrieve, Start, Reset, About, Burst, Clock, Type, Edit, Exit };

// Letters name their events, and any other byte is folded onto the table below, so no byte is
// invalid. Exit is left out of the table and comes only from 'Q', which keeps arbitrary bytes from
// ending matches early.
Event eventOf(std::uint8_t b) {
    switch (b) {
        case 'T':
            return Event::Throw;
        case 'R':
            return Event::Retrieve;
        case 'S':
            return Event::Start;
        case 'X':
            return Event::Reset;
        case 'D':
            return Event::About;
        case 'B':
            return Event::Burst;
        case 'C':
            return Event::Clock;
        case 't':
            return Event::Type;
        case 'e':
            return Event::Edit;
        case 'Q':
            return Event::Exit;
        default:
            break;
    }
    // Weighted toward the events a match is made of.
    constexpr std::array folded{Event::Throw, Event::Retrieve, Event::Throw, Event::Retrieve,
                                Event::Start, Event::Reset,    Event::About, Event::Burst,
                                Event::Clock, Event::Type,     Event::Edit,  Event::Type,
                                Event::Edit,  Event::Start};
    // Byte 0 gives Throw, and 'A', which is 65, gives 65 % 14 = 9, Type. Adding to or reordering
    // the table changes the match that a stored row of bytes plays.
    return folded[b % folded.size()];
}

// The digits are those in the text boxes' names, Text1 to Text6. Other bytes fold onto the five
// boxes: '4' is 52, and 52 % 5 = 2 gives the target.
Box boxOf(std::uint8_t b) {
    switch (b) {
        case '1':
            return Box::Name1;
        case '2':
            return Box::Name2;
        case '3':
            return Box::Target;
        case '5':
            return Box::Total1;
        case '6':
            return Box::Total2;
        default:
            break;
    }
    constexpr std::array folded{Box::Name1, Box::Name2, Box::Target, Box::Total1, Box::Total2};
    return folded[b % folded.size()];
}

}  // namespace

// Each call builds a new program with the clock at 0 and a fixed seed, so nothing is carried over
// from one match to the next. A broken rule leaves as a MatchBroken exception; otherwise the
// figures come back.
MatchFigures playMatch(const std::uint8_t* data, std::size_t size) {
    Rig rig;
    Match match(rig);
    // Comes before any byte is read, so even an empty row checks the start-up.
    match.start();

    Input input(data, size);
    while (!input.done()) {
        const Event event = eventOf(input.byte());
        switch (event) {
            case Event::Throw:
                match.throwDart();
                break;
            case Event::Retrieve:
                match.retrieve();
                break;
            case Event::Start:
                match.startButton();
                break;
            case Event::Reset:
                match.reset();
                break;
            case Event::About:
                match.about();
                break;
            case Event::Burst: {
                // One more than the byte, so a burst asks for 1 to 256 throws.
                const int throws = input.byte() + 1;
                // The work is done in the condition: each throw needs its retrieve before the next
                // can be taken, and the first refusal ends the burst. Before Start that is the
                // very first throw, which still counts as an event.
                for (int i = 0; i < throws && match.throwDart() && match.retrieve(); ++i) {
                }
                break;
            }
            case Event::Clock: {
                std::uint64_t ticks = 0;
                // Up to eight bytes, lowest first: 0x10 then 0x02 set the clock to 0x0210, or 528.
                // If the row ends early the higher bytes stay 0. The widening before the shift is
                // needed, as the shift goes up to 56 bits.
                for (int i = 0; i < 8 && !input.done(); ++i)
                    ticks |= std::uint64_t{input.byte()} << (8 * i);
                match.setClock(ticks);
                break;
            }
            case Event::Type:
            case Event::Edit: {
                // Read in a statement of its own, because the box's byte comes before the text,
                // and the arguments of one call have no fixed order of evaluation.
                const Box box = boxOf(input.byte());
                match.enter(box, input.line(), event == Event::Type);
                break;
            }
            case Event::Exit:
                // Exit counts only as the last byte of the row. A 'Q' anywhere else is passed
                // over, so the events behind it are still played.
                if (input.done()) match.exitLast();
                break;
        }
    }
    return match.figures();
}

}  // namespace testing_support
