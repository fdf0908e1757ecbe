// The model itself: loading, unloading, ending, timers, outer geometry and handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/controls.h"
#include "tests/support/headless.h"

namespace runtime {
namespace {

using testing_support::FakeApp;
using testing_support::WithScriptedRandom;

class TestForm : public Form {
public:
    explicit TestForm(Application& app) : Form(app, "TestForm") {}
    TextBox box{*this, "box"};
    Image image{*this, "image"};
    Timer timer{*this, "timer"};
};

// The form is built but not loaded here: each test chooses when to load it, so the state before
// loading can be tested too.
struct Runtime : ::testing::Test, WithScriptedRandom, FakeApp {
    Runtime() : FakeApp(random) {}
    TestForm form{app};
};

TEST_F(Runtime, AChangedTextRaisesChangeInsideTheWrite) {
    std::vector<std::string> seen;
    form.box.onChange = [&] { seen.push_back(form.box.text()); };
    form.box.setText("a");
    ASSERT_EQ(seen, std::vector<std::string>{"a"});  // already ran when setText returned
    // Writing the text already there raises no Change, so only "a" and "b" end up in the list.
    form.box.setText("a");
    form.box.setText("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Runtime, ImageLeftReadsBackExactlyAsWritten) {
    form.image.setLeft(5800);
    // 134 steps of 30 take off 4020, and 5800 - 4020 = 1780. A float holds whole numbers of this
    // size exactly, so a difference would mean the position was rounded on its way in or out.
    for (int i = 0; i < 134; ++i) form.image.setLeft(form.image.left() - 30);
    EXPECT_EQ(form.image.left(), 1780.0f);
    // A fraction must survive as well, which rules out storing the position as a whole number.
    form.image.setLeft(1234.5678f);
    EXPECT_EQ(form.image.left(), 1234.5678f);
}

TEST_F(Runtime, LoadBuildsTheViewsThenRaisesLoadWhileHidden) {
    // Starts as true so that the test also fails when the load handler does not run at all.
    bool visibleAtLoad = true;
    std::size_t attachedAtLoad = 0;
    form.onLoad = [&] {
        visibleAtLoad = form.visible();
        attachedAtLoad = windows.attached.size();
    };
    app.load(form);
    EXPECT_TRUE(form.loaded());
    EXPECT_FALSE(visibleAtLoad);
    // The window was attached before the handler ran, so a load handler can count on its views
    // being there.
    EXPECT_EQ(attachedAtLoad, 1u);
    app.load(form);  // a loaded form is not loaded again
    EXPECT_EQ(windows.attached.size(), 1u);
}

TEST_F(Runtime, ShowingAFormLoadsIt) {
    int loads = 0;
    form.onLoad = [&] { ++loads; };
    form.setVisible(true);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(form.loaded());
    EXPECT_TRUE(form.visible());
}

TEST_F(Runtime, ATimerFiresOnlyWhileEnabledAndItsFormIsLoaded) {
    int ticks = 0;
    form.timer.setInterval(1000);
    form.timer.onTimer = [&] { ++ticks; };
    form.timer.fire();
    EXPECT_EQ(ticks, 0);  // not loaded yet
    app.load(form);
    form.timer.fire();
    EXPECT_EQ(ticks, 1);
    form.timer.setEnabled(false);
    form.timer.fire();
    // Enabled again before the unload, so that only the unloading can hold back the last `fire`.
    form.timer.setEnabled(true);
    app.unload(form);
    form.timer.fire();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(windows.detached.size(), 1u);
}

TEST_F(Runtime, AHandlerThatUnloadsItsFormRunsOn) {
    form.timer.setInterval(1000);
    bool ranOn = false;
    form.timer.onTimer = [&] {
        // The form is unloaded while its own timer's handler is still running; the handler must
        // survive that and reach its next line.
        app.unload(form);
        ranOn = true;
    };
    app.load(form);
    form.timer.fire();
    EXPECT_TRUE(ranOn);
    EXPECT_EQ(windows.quits, 0);  // no window loaded, and the program goes on
}

TEST_F(Runtime, AfterEndNoEventRunsAndNoBoxShows) {
    int changes = 0;
    form.box.onChange = [&] { ++changes; };
    app.load(form);
    form.setVisible(true);
    app.end();
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(windows.quits, 1);
    EXPECT_FALSE(form.visible());
    // The write itself is still allowed after the end; only its Change event is held back.
    form.box.setText("x");
    app.msgBox("late", MsgBoxStyle::Information, "title");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(messages.shown.empty());
}

class MarginView : public FormView {
public:
    void formChanged(Property /*property*/) override {}
    // In pixels, with the title bar's 20 at the top. At 15 twips to a pixel that is 60 twips at
    // the left, right and bottom, and 300 at the top.
    Margins frameMargins() const override { return {4, 20, 4, 4}; }
};

TEST_F(Runtime, OuterGeometryIncludesTheBorder) {
    form.setClientGeometry(1425, 810, 5745, 3630);
    EXPECT_EQ(form.width(), 5745);  // no window system border yet
    MarginView view;
    form.setView(&view);
    // The client area sits inside the border: left 1425 - 60 = 1365, top 810 - 300 = 510, width
    // 5745 + 120 = 5865, height 3630 + 360 = 3990.
    EXPECT_EQ(form.left(), 1365);
    EXPECT_EQ(form.top(), 510);
    EXPECT_EQ(form.width(), 5865);
    EXPECT_EQ(form.height(), 3990);
    // Writing Left moves the outer edge, so the client area starts 60 further in.
    form.setLeft(0);
    EXPECT_EQ(form.clientLeft(), 60);
    // The view is a local and dies before the fixture's form, so the form must let go of it first.
    form.setView(nullptr);
}

}  // namespace
}  // namespace runtime
