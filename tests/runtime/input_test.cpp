// The one road of input: what is taken, what is refused, and typing cut at MaxLength.
#include "runtime/input.h"

#include <gtest/gtest.h>

#include "runtime/controls.h"
#include "tests/support/headless.h"

namespace runtime {
namespace {

using testing_support::FakeApp;
using testing_support::WithScriptedRandom;

// The controls register with the form through `*this`, and each starts directly on the form until
// `place` gives it a container.
class TestForm : public Form {
public:
    explicit TestForm(Application& app) : Form(app, "TestForm") {}
    Frame frame{*this, "frame"};
    TextBox name{*this, "name"};
    CommandButton button{*this, "button"};
    PictureBox picture{*this, "picture"};
    Label label{*this, "label"};
};

// A shown form with a name box in a frame, a button, a picture and a label, counting events.
struct Rig : WithScriptedRandom, FakeApp {
    // The form is a member while the random source and the application are bases, so both exist
    // before it is built and outlive it on teardown.
    TestForm form{app};
    int changes = 0;
    int clicks = 0;

    // Only the name box goes into the frame; the button, picture and label stay on the form
    // itself, so hiding or disabling the frame cuts off the box alone. The handlers capture
    // `this`, so a Rig must stay where it was built. Showing the form also loads it.
    Rig() : FakeApp(random) {
        form.name.place(&form.frame, 0, 0, 100, 100);
        form.name.setMaxLength(8);
        form.name.onChange = [this] { ++changes; };
        form.button.onClick = [this] { ++clicks; };
        form.picture.onClick = [this] { ++clicks; };
        form.label.onDblClick = [this] { ++clicks; };
        form.setVisible(true);
    }
};

struct Input : ::testing::Test, Rig {};

TEST_F(Input, TypingStopsAtMaxLength) {
    // Nine characters against a limit of eight: the first eight stay in the box, and the ninth
    // makes `type` return false.
    EXPECT_FALSE(input::type(form.name, "Alexandra"));
    EXPECT_EQ(form.name.text(), "Alexandr");
    EXPECT_EQ(changes, 8);  // one Change per character taken
    EXPECT_FALSE(input::type(form.name, "x"));
    EXPECT_EQ(form.name.text(), "Alexandr");
}

TEST_F(Input, MaxLengthCountsCharactersNotBytes) {
    // Eight characters but ten bytes in UTF-8, as ë and ü take two each; a limit counted in bytes
    // would cut this text.
    EXPECT_TRUE(input::type(form.name, "Zoë Müll"));
    EXPECT_EQ(form.name.text(), "Zoë Müll");
    EXPECT_FALSE(input::type(form.name, "é"));
    EXPECT_TRUE(input::edit(form.name, ""));
    // `edit` replaces the whole text and, unlike `type`, returns true even when it cuts: ten
    // characters go in and eight stay.
    EXPECT_TRUE(input::edit(form.name, "ÅÅÅÅÅÅÅÅÅÅ"));
    EXPECT_EQ(form.name.text(), "ÅÅÅÅÅÅÅÅ");
}

TEST_F(Input, ALockedBoxRefusesTyping) {
    form.name.setLocked(true);
    EXPECT_FALSE(input::type(form.name, "a"));
    EXPECT_FALSE(input::edit(form.name, "a"));
    EXPECT_EQ(form.name.text(), "");
    EXPECT_EQ(changes, 0);
    form.name.setText("7");  // the program's own writes still go through
    EXPECT_EQ(changes, 1);
}

// A plain TEST, not the fixture, because each case needs a Rig of its own.
TEST(InputPath, NothingIsTakenWhereTheUserCannotReach) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> arrange;
        bool wholeForm;  // whether the buttons and the label are cut off too
    };
    // The first three cases shut off the whole form. The last three reach only the name box, two
    // of them through the frame that holds it.
    const Case cases[] = {
        {"form disabled", [](Rig& r) { r.form.setEnabled(false); }, true},
        {"form hidden", [](Rig& r) { r.form.setVisible(false); }, true},
        {"program ended", [](Rig& r) { r.app.end(); }, true},
        {"container hidden", [](Rig& r) { r.form.frame.setVisible(false); }, false},
        {"container disabled", [](Rig& r) { r.form.frame.setEnabled(false); }, false},
        {"control disabled", [](Rig& r) { r.form.name.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Rig per case starts the counters at zero and keeps one case, such as an ended
        // program, from spilling into the next.
        Rig rig;
        c.arrange(rig);
        EXPECT_FALSE(input::type(rig.form.name, "a"));
        EXPECT_FALSE(input::edit(rig.form.name, "a"));
        EXPECT_EQ(input::click(rig.form.button), !c.wholeForm);
        EXPECT_EQ(input::click(rig.form.picture), !c.wholeForm);
        EXPECT_EQ(input::doubleClick(rig.form.label), !c.wholeForm);
        EXPECT_EQ(rig.changes, 0);
        // When only the box is cut off, the button, picture and label each still add one click,
        // which makes three.
        EXPECT_EQ(rig.clicks, c.wholeForm ? 0 : 3);
    }
}

TEST_F(Input, NothingIsTakenWhileAMessageBoxIsOpenAndAllIsAfterwards) {
    int refused = 0;
    // The handler runs while its box is open, so the checks inside it see the program blocked.
    messages.onShow = [&](const testing_support::RecordingMessageBox::Shown&) {
        // Boxes nest: the inner one's close leaves the outer one open.
        if (messages.shown.size() == 1) app.msgBox("inner", MsgBoxStyle::Information, "t");
        // Each pass adds up to six refusals. The outer box opens the inner one first, whose own
        // pass sees two boxes shown and opens no more; the outer pass then counts after the inner
        // box has closed. Two passes of six give 12.
        refused += !input::type(form.name, "a") + !input::edit(form.name, "a") +
                   !input::click(form.button) + !input::click(form.picture) +
                   !input::doubleClick(form.label) + !input::acceptsInput(form.button);
    };
    app.msgBox("outer", MsgBoxStyle::Information, "t");
    EXPECT_EQ(refused, 12);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
    // With both boxes closed, input must work again; a block left over from the nesting would show
    // here.
    EXPECT_TRUE(input::click(form.button));
    EXPECT_TRUE(input::type(form.name, "a"));
}

TEST_F(Input, AHiddenPictureIsNotClicked) {
    form.picture.setVisible(false);
    EXPECT_FALSE(input::click(form.picture));
    form.picture.setVisible(true);
    EXPECT_TRUE(input::click(form.picture));
    EXPECT_TRUE(input::click(form.button));
    EXPECT_TRUE(input::doubleClick(form.label));
    EXPECT_EQ(clicks, 3);
}

TEST_F(Input, TypingStopsWhenAChangeHandlerEndsTheProgram) {
    form.name.onChange = [this] {
        ++changes;
        // Change runs inside the write of the first character, so "a" is already in the box when
        // the program ends. `type` then stops before "b" and returns false.
        app.end();
    };
    EXPECT_FALSE(input::type(form.name, "abc"));
    EXPECT_EQ(form.name.text(), "a");
    EXPECT_EQ(changes, 1);
}

TEST(Characters, CountAndCut) {
    EXPECT_EQ(input::characterCount(""), 0u);
    EXPECT_EQ(input::characterCount("abc"), 3u);
    // Two, one and four bytes in UTF-8: seven bytes, three characters.
    EXPECT_EQ(input::characterCount("ëa😀"), 3u);
    EXPECT_EQ(input::firstCharacters("ëa😀b", 3), "ëa😀");
    EXPECT_EQ(input::firstCharacters("ab", 5), "ab");
    // 0x80 is a continuation byte in UTF-8, so neither byte starts a character and even a limit of
    // 0 drops nothing.
    EXPECT_EQ(input::firstCharacters("\x80\x80", 0), "\x80\x80");  // stray bytes are kept whole
}

}  // namespace
}  // namespace runtime
