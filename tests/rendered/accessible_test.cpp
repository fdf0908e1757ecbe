// The windows as assistive technology sees them through Qt's accessibility interfaces: roles,
// names, texts, actions, and the events a screen reader follows.
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

// Offscreen, nothing turns accessibility on; the tests do it as Qt's own tests do.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::Rendered;
using testing_support::ScriptedRandom;

// One event as Qt hands it to the bridge.
struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QString object;  // the control's name
    QString removed;
    QString inserted;
    bool checkedChanged = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

std::vector<Heard>* heard = nullptr;

void record(QAccessibleEvent* event) {
    Heard h;
    h.type = event->type();
    h.object = event->object() ? event->object()->objectName() : QString();
    if (event->type() == QAccessible::TextUpdated) {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        h.removed = update->textRemoved();
        h.inserted = update->textInserted();
    }
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        h.role = iface->role();
        h.name = iface->text(QAccessible::Name);
    }
    if (event->type() == QAccessible::StateChanged)
        h.checkedChanged =
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
    heard->push_back(h);
}

QPlatformAccessibility& platform() {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (accessibility == nullptr) throw std::runtime_error("no platform accessibility");
    return *accessibility;
}

// The game as a screen reader meets it: accessibility on before the windows are built.
struct Accessible : ::testing::Test {
    void SetUp() override {
        heard = &events;
        QAccessible::installUpdateHandler(&record);
        platform().setActive(true);
        game.emplace();
        QApplication::processEvents();
        events.clear();
    }
    void TearDown() override {
        game.reset();
        platform().setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        heard = nullptr;
    }

    QAccessibleInterface& of(const runtime::Control& control) const {
        return *QAccessible::queryAccessibleInterface(&game->widget(control));
    }
    QAccessibleInterface& of(const runtime::Form& form) const {
        return *QAccessible::queryAccessibleInterface(&game->window(form));
    }
    void start() {
        runtime::input::type(game->form1.Text1, "Ann");
        ASSERT_TRUE(runtime::input::click(game->form1.Command2));
    }
    // Runs an action as an assistive technology asks for it, and lets it take effect.
    static void act(QAccessibleInterface& iface, const QString& action) {
        iface.actionInterface()->doAction(action);
        QApplication::processEvents();
    }
    static bool offers(QAccessibleInterface& iface, const QString& action) {
        return iface.actionInterface()->actionNames().contains(action);
    }
    std::vector<Heard> heardFrom(const QString& object, QAccessible::Event type) const {
        std::vector<Heard> found;
        for (const Heard& h : events)
            if (h.object == object && h.type == type) found.push_back(h);
        return found;
    }
    // What the notifications told, in order: each renaming and each showing, with the text.
    std::vector<std::string> notified() const {
        std::vector<std::string> told;
        for (const Heard& h : events) {
            if (h.role != QAccessible::Notification) continue;
            if (h.type == QAccessible::NameChanged) told.push_back("named " + h.name.toStdString());
            if (h.type == QAccessible::ObjectShow) told.push_back("shown " + h.name.toStdString());
        }
        return told;
    }
    static QString textOf(QAccessibleInterface& iface) {
        QAccessibleTextInterface* text = iface.textInterface();
        return text != nullptr ? text->text(0, text->characterCount()) : QStringLiteral("<none>");
    }

    std::vector<Heard> events;
    std::optional<Rendered> game;
};

struct Presented {
    const char* name;
    std::function<const runtime::Control&(Rendered&)> control;
    QAccessible::Role role;
    const char* accessibleName;
};

void PrintTo(const Presented& row, std::ostream* os) {
    *os << row.name;
}

struct Presents : Accessible, ::testing::WithParamInterface<Presented> {};

TEST_P(Presents, ARoleAndAShortName) {
    const Presented& row = GetParam();
    QAccessibleInterface& iface = of(row.control(*game));
    EXPECT_EQ(iface.role(), row.role);
    EXPECT_EQ(iface.text(QAccessible::Name), row.accessibleName);
}

const Presented kPresented[] = {
    {"Throw", [](Rendered& r) -> const runtime::Control& { return r.form2.Picture1; },
     QAccessible::Button, "Throw"},
    {"Retrieve", [](Rendered& r) -> const runtime::Control& { return r.form2.Picture2; },
     QAccessible::Button, "Retrieve"},
    {"Dartboard", [](Rendered& r) -> const runtime::Control& { return r.form2.Label3; },
     QAccessible::Graphic, "Dartboard"},
    {"Points", [](Rendered& r) -> const runtime::Control& { return r.form2.txtScore; },
     QAccessible::StaticText, "Points"},
    {"Comment", [](Rendered& r) -> const runtime::Control& { return r.form2.txtwell; },
     QAccessible::StaticText, "Comment"},
    {"ControlPanel", [](Rendered& r) -> const runtime::Control& { return r.form2.Frame1; },
     QAccessible::Grouping, "Control Panel"},
    {"ThrowCaption", [](Rendered& r) -> const runtime::Control& { return r.form2.Label2; },
     QAccessible::StaticText, "Throw:"},
    {"Banner", [](Rendered& r) -> const runtime::Control& { return r.form1.lblGo; },
     QAccessible::StaticText, "Turn"},
    {"FirstDart", [](Rendered& r) -> const runtime::Control& { return r.form1.Check1; },
     QAccessible::CheckBox, "First dart"},
    {"SecondDart", [](Rendered& r) -> const runtime::Control& { return r.form1.Check2; },
     QAccessible::CheckBox, "Second dart"},
    {"ThirdDart", [](Rendered& r) -> const runtime::Control& { return r.form1.Check3; },
     QAccessible::CheckBox, "Third dart"},
    {"Exit", [](Rendered& r) -> const runtime::Control& { return r.form1.Command1; },
     QAccessible::Button, "Exit"},
    {"PlayerOneName", [](Rendered& r) -> const runtime::Control& { return r.form1.Text1; },
     QAccessible::EditableText, "Player 1 name"},
};

INSTANTIATE_TEST_SUITE_P(Windows, Presents, ::testing::ValuesIn(kPresented),
                         [](const ::testing::TestParamInfo<Presented>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(Accessible, TheWindowsAreFramesNamedByTheirTitles) {
    EXPECT_EQ(of(game->form2).role(), QAccessible::Window);
    EXPECT_EQ(of(game->form2).text(QAccessible::Name), "Kivra VelMora");
    EXPECT_EQ(of(game->form1).role(), QAccessible::Window);
    EXPECT_EQ(of(game->form1).text(QAccessible::Name), "Kivra VelMora Status Card");
}

TEST(AccessibleSplash, IsAFrameThatShowsTheLogoAlone) {
    testing_support::Unstarted game;
    game.program.start();
    QAccessibleInterface& splash =
        *QAccessible::queryAccessibleInterface(game.windows.windowFor(game.program.kivraStart));
    EXPECT_EQ(splash.role(), QAccessible::Window);
    ASSERT_EQ(splash.childCount(), 1);  // the logo; its frame line is a shape
    EXPECT_EQ(splash.child(0)->role(), QAccessible::Graphic);
    EXPECT_EQ(splash.child(0)->text(QAccessible::Name), "Kivra logo");
    EXPECT_EQ(splash.child(0)->childCount(), 0);
}

// Accessibility on, and the game not yet made: what the windows say as they open.
struct AccessibleOpening : Accessible {
    void SetUp() override {
        heard = &events;
        QAccessible::installUpdateHandler(&record);
        platform().setActive(true);
    }
};

// A window comes up with its controls in it: a screen reader hears of the window, not of
// each of its controls joining it, as when one that was hidden comes back.
TEST_F(AccessibleOpening, AWindowThatOpensSaysNoControlJoinedOrLeftIt) {
    game.emplace();
    QApplication::processEvents();
    ASSERT_TRUE(game->window(game->form2).isVisible());
    for (const runtime::Form* form :
         {static_cast<runtime::Form*>(&game->form1), static_cast<runtime::Form*>(&game->form2)}) {
        for (const runtime::Control* control : form->controls()) {
            const QString name = QString::fromStdString(control->name());
            EXPECT_TRUE(heardFrom(name, QAccessible::ObjectCreated).empty()) << control->name();
            EXPECT_TRUE(heardFrom(name, QAccessible::ObjectDestroyed).empty()) << control->name();
        }
    }
}

// Every object under a window, depth first, checking that each child knows its place.
// The controls of a form a player reads or uses, whichever the layout holds: every one shown
// but the board's rings and the dart, which are pictures a screen reader has no words for.
std::size_t presented(const runtime::Form& form) {
    return static_cast<std::size_t>(std::count_if(
        form.controls().begin(), form.controls().end(), [](const runtime::Control* c) {
            return c->visible() && c->kind() != runtime::ControlKind::Shape &&
                   c->kind() != runtime::ControlKind::Image &&
                   c->kind() != runtime::ControlKind::Timer;
        }));
}

void walk(QAccessibleInterface& parent, std::vector<QAccessibleInterface*>& found) {
    for (int i = 0; i < parent.childCount(); ++i) {
        QAccessibleInterface* child = parent.child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent()->object(), parent.object());
        EXPECT_EQ(parent.indexOfChild(child), i);
        found.push_back(child);
        walk(*child, found);
    }
}

TEST_F(Accessible, TheTreeHoldsOnlyWhatAPlayerReadsOrUsesAllNamed) {
    for (const runtime::Form* form :
         {static_cast<runtime::Form*>(&game->form1), static_cast<runtime::Form*>(&game->form2)}) {
        std::vector<QAccessibleInterface*> tree;
        walk(of(*form), tree);
        std::vector<QString> names;
        for (QAccessibleInterface* iface : tree) {
            names.push_back(iface->object()->objectName());
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << names.back().toStdString();
            EXPECT_NE(iface->role(), QAccessible::Client) << names.back().toStdString();
        }
        for (const char* hidden : {"player", "goes", "arrow", "Shape1", "Shape2", "Shape3",
                                   "Shape4", "Shape5", "Shape6"})
            EXPECT_EQ(std::count(names.begin(), names.end(), hidden), 0) << hidden;
        EXPECT_EQ(tree.size(), presented(*form));
    }
    // In reading order: the points above the comment, the captions above their pictures.
    QAccessibleInterface& scoreboard = of(game->form2.Frame2);
    ASSERT_EQ(scoreboard.childCount(), 2);
    EXPECT_EQ(scoreboard.child(0)->object(), &game->widget(game->form2.txtScore));
    QAccessibleInterface& panel = of(game->form2.Frame1);
    ASSERT_EQ(panel.childCount(), 4);
    EXPECT_EQ(panel.child(0)->text(QAccessible::Name), "Retrieve:");
    EXPECT_EQ(panel.child(3)->text(QAccessible::Name), "Throw");
}

struct DrawnIn {
    const char* name;
    int left;      // where the window's own score box is put, in twips
    bool inFrame;  // whether it is then drawn wholly inside the Status frame
};

void PrintTo(const DrawnIn& row, std::ostream* os) {
    *os << row.name;
}

struct Containment : Accessible, ::testing::WithParamInterface<DrawnIn> {};

// Player 2's score belongs to the window and is drawn over the Status frame: a screen reader
// meets it inside the frame, or leaving it for Exit it would announce the frame again.
TEST_P(Containment, AControlIsPresentedInsideTheFrameItIsDrawnIn) {
    const DrawnIn& row = GetParam();
    game->form1.Text6.setLeft(static_cast<float>(row.left));
    QApplication::processEvents();
    QAccessibleInterface& window = of(game->form1);
    QAccessibleInterface& frame = of(game->form1.Frame1);
    QAccessibleInterface& score = of(game->form1.Text6);
    QAccessibleInterface& around = row.inFrame ? frame : window;
    EXPECT_EQ(score.parent()->object(), around.object());
    EXPECT_GE(around.indexOfChild(&score), 0);
    EXPECT_EQ((row.inFrame ? window : frame).indexOfChild(&score), -1);
    EXPECT_EQ(window.childCount(), row.inFrame ? 1 : 2);
    // The layout is as it was: the box is the window's, not the frame's.
    EXPECT_EQ(game->form1.Text6.container(), nullptr);
    EXPECT_EQ(game->widget(game->form1.Text6).parentWidget(), &game->window(game->form1));
    std::vector<QAccessibleInterface*> tree;
    walk(window, tree);
    EXPECT_EQ(tree.size(), presented(game->form1));
}

const DrawnIn kDrawnIn[] = {
    {"AsLaidOut", 2520, true},
    {"ReachingPastTheFramesEdge", 5000, false},
};

INSTANTIATE_TEST_SUITE_P(Card, Containment, ::testing::ValuesIn(kDrawnIn),
                         [](const ::testing::TestParamInfo<DrawnIn>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(Accessible, TheScoresAreReadInTheFramesRowsAfterTheirNeighbours) {
    QAccessibleInterface& frame = of(game->form1.Frame1);
    std::vector<QString> order;
    order.reserve(static_cast<std::size_t>(frame.childCount()));
    for (int i = 0; i < frame.childCount(); ++i)
        order.push_back(frame.child(i)->text(QAccessible::Name));
    const auto at = [&](const char* name) {
        return std::find(order.begin(), order.end(), QString(name)) - order.begin();
    };
    // Row by row: Player 1's name and score, then Player 2's name and score.
    EXPECT_LT(at("Player 1 name"), at("Player 1 score"));
    EXPECT_LT(at("Player 1 score"), at("Player 2 name"));
    EXPECT_EQ(at("Player 2 score"), at("Player 2 name") + 1);
}

TEST_F(Accessible, PressThrowsAndRetrievesAsAClickDoesAndOnlyWhenAClickWould) {
    QAccessibleInterface& throwButton = of(game->form2.Picture1);
    QAccessibleInterface& retrieve = of(game->form2.Picture2);
    // The board is disabled before Start: Press is neither offered nor taken.
    EXPECT_FALSE(offers(throwButton, QAccessibleActionInterface::pressAction()));
    act(throwButton, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(game->form2.arrow.left(), 5800.0f);

    start();
    ASSERT_TRUE(offers(throwButton, QAccessibleActionInterface::pressAction()));
    throwButton.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // As a click, it comes from the event loop: the caller is not held up by the throw.
    EXPECT_EQ(game->form2.arrow.left(), 5800.0f);
    QApplication::processEvents();
    EXPECT_EQ(game->form2.arrow.left(), 1780.0f);
    EXPECT_EQ(game->form2.goes.caption(), "1");

    // Throw is hidden now: a second Press finds nothing to throw.
    EXPECT_FALSE(offers(throwButton, QAccessibleActionInterface::pressAction()));
    act(throwButton, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(game->form2.goes.caption(), "1");

    act(retrieve, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(game->form2.arrow.left(), 5800.0f);
    EXPECT_TRUE(game->form2.Picture1.visible());
}

TEST_F(Accessible, TheBoardOffersTheAboutBoxOnlyWhileItIsEnabled) {
    QAccessibleInterface& board = of(game->form2.Label3);
    EXPECT_FALSE(offers(board, "About"));
    act(board, "About");
    EXPECT_TRUE(game->messages.shown.empty());

    start();
    ASSERT_TRUE(offers(board, "About"));
    act(board, "About");
    ASSERT_EQ(game->messages.shown.size(), 1u);
    EXPECT_EQ(game->messages.shown[0].title, "Kivra VelMora");
    EXPECT_EQ(game->messages.shown[0].prompt.rfind("VelMora, by Kivra.", 0), 0u);
}

TEST_F(Accessible, TheScoreboardAndTheBannerReadAsTextAndTellEveryChange) {
    start();
    EXPECT_EQ(textOf(of(game->form1.lblGo)), "Ann's go");
    EXPECT_TRUE(of(game->form1.lblGo).state().readOnly);
    EXPECT_EQ(heardFrom("lblGo", QAccessible::TextUpdated).size(), 1u);

    game->random.values = {ScriptedRandom::forDraw(20, 20), ScriptedRandom::forDraw(7, 20)};
    runtime::input::click(game->form2.Picture1);
    EXPECT_EQ(textOf(of(game->form2.txtScore)), "20");
    EXPECT_EQ(textOf(of(game->form2.txtwell)), "Well Done!");
    EXPECT_EQ(of(game->form2.txtScore).text(QAccessible::Name), "Points");
    runtime::input::click(game->form2.Picture2);
    runtime::input::click(game->form2.Picture1);
    EXPECT_EQ(textOf(of(game->form2.txtScore)), "7");
    EXPECT_EQ(textOf(of(game->form2.txtwell)), "");

    const std::vector<Heard> points = heardFrom("txtScore", QAccessible::TextUpdated);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].removed, "");
    EXPECT_EQ(points[0].inserted, "20");
    EXPECT_EQ(points[1].removed, "20");
    EXPECT_EQ(points[1].inserted, "7");
    const std::vector<Heard> comment = heardFrom("txtwell", QAccessible::TextUpdated);
    ASSERT_EQ(comment.size(), 2u);
    EXPECT_EQ(comment[0].inserted, "Well Done!");
    EXPECT_EQ(comment[1].removed, "Well Done!");
    // The hidden counters changed with every throw; nothing of them is heard.
    EXPECT_TRUE(heardFrom("goes", QAccessible::TextUpdated).empty());
    EXPECT_TRUE(heardFrom("player", QAccessible::TextUpdated).empty());

    // Start again writes the same banner: an equal text tells nobody.
    game->form1.Command2.setEnabled(true);
    runtime::input::click(game->form1.Command2);
    EXPECT_EQ(heardFrom("lblGo", QAccessible::TextUpdated).size(), 1u);
}

TEST_F(Accessible, TheBannerSaysWhereEachCharacterIs) {
    start();
    QAccessibleTextInterface& text = *of(game->form1.lblGo).textInterface();
    QWidget& banner = game->widget(game->form1.lblGo);
    const QRect onScreen(banner.mapToGlobal(QPoint(0, 0)), banner.size());
    QRect previous;
    for (int i = 0; i < text.characterCount(); ++i) {
        const QRect box = text.characterRect(i);
        EXPECT_TRUE(onScreen.contains(box)) << i;
        if (i > 0) {
            EXPECT_GE(box.left(), previous.left()) << i;
        }
        EXPECT_EQ(text.offsetAtPoint(box.center()), i);
        previous = box;
    }
    EXPECT_TRUE(text.characterRect(text.characterCount()).isEmpty());
    EXPECT_EQ(text.offsetAtPoint(onScreen.bottomRight() + QPoint(5, 5)), -1);
}

// The scoreboard draws its points in the middle of its border: a reader finds them there too,
// from the same layout, not at the top where the label's box begins.
TEST_F(Accessible, TheScoreboardSaysWhereItsPointsAreDrawn) {
    start();
    game->random.values = {ScriptedRandom::forDraw(14, 20)};
    runtime::input::click(game->form2.Picture1);
    QApplication::processEvents();
    QAccessibleTextInterface& text = *of(game->form2.txtScore).textInterface();
    ASSERT_EQ(text.characterCount(), 2);
    QWidget& board = game->widget(game->form2.txtScore);
    const QRect onScreen(board.mapToGlobal(QPoint(0, 0)), board.size());
    const QRect first = text.characterRect(0);
    EXPECT_TRUE(onScreen.contains(first));
    EXPECT_LE(std::abs(first.center().y() - onScreen.center().y()), 2)
        << first.center().y() << " against " << onScreen.center().y();
}

TEST_F(Accessible, TheDartBoxesSayCheckedAndWhenThatChanges) {
    start();
    EXPECT_TRUE(of(game->form1.Check1).state().checked);
    game->random.values = {ScriptedRandom::forDraw(5, 20)};
    runtime::input::click(game->form2.Picture1);
    EXPECT_FALSE(of(game->form1.Check1).state().checked);
    EXPECT_TRUE(of(game->form1.Check2).state().checked);
    const std::vector<Heard> changes = heardFrom("Check1", QAccessible::StateChanged);
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(),
                            [](const Heard& h) { return h.checkedChanged; }));
}

TEST_F(Accessible, AHiddenPictureLeavesThePanelAndComesBackWhenShown) {
    start();
    QAccessibleInterface& panel = of(game->form2.Frame1);
    QAccessibleInterface& throwButton = of(game->form2.Picture1);
    game->random.values = {ScriptedRandom::forDraw(5, 20)};
    runtime::input::click(game->form2.Picture1);
    EXPECT_EQ(panel.indexOfChild(&throwButton), -1);
    EXPECT_EQ(panel.childCount(), 3);
    EXPECT_EQ(heardFrom("Picture1", QAccessible::ObjectDestroyed).size(), 1u);

    runtime::input::click(game->form2.Picture2);
    EXPECT_EQ(panel.indexOfChild(&throwButton), 2);
    EXPECT_EQ(panel.indexOfChild(&of(game->form2.Picture2)), -1);
    EXPECT_EQ(heardFrom("Picture1", QAccessible::ObjectCreated).size(), 1u);
    EXPECT_EQ(heardFrom("Picture2", QAccessible::ObjectDestroyed).size(), 1u);
}

TEST_F(Accessible, AnOpenBoxRefusesEveryAssistiveRoadIntoTheGame) {
    start();
    game->form1.Text3.setText("10");
    game->random.values = {ScriptedRandom::forDraw(15, 20)};
    QStringList offered;
    game->messages.onShow = [&](const testing_support::RecordingMessageBox::Shown& box) {
        if (box.title != "VelMora Winner") return;
        for (QAccessibleInterface* iface : {&of(game->form2.Picture2), &of(game->form2.Label3)})
            offered += iface->actionInterface()->actionNames();
        // While the winner's box is open, inside the throw: Retrieve, Reset, the about box and
        // a name written into its box, each as an assistive technology asks for it.
        act(of(game->form2.Picture2), QAccessibleActionInterface::pressAction());
        act(of(game->form1.Command3), QAccessibleActionInterface::pressAction());
        act(of(game->form2.Label3), "About");
        of(game->form1.Text1).editableTextInterface()->insertText(0, "Zed");
        // Qt's push button clicks a moment after its Press.
        QTest::qWait(300);
    };
    runtime::input::click(game->form2.Picture1);

    EXPECT_FALSE(offered.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(offered.contains("About"));
    EXPECT_EQ(game->messages.shown.size(), 1u);  // the winner's alone: no about box
    // The throw ran on to its end as if nothing had been asked meanwhile.
    EXPECT_EQ(game->form2.arrow.left(), 1780.0f);
    EXPECT_TRUE(game->form2.Picture2.visible());
    EXPECT_EQ(game->form1.Text1.text(), "Ann");
    EXPECT_EQ(static_cast<QLineEdit&>(game->widget(game->form1.Text1)).text(), "Ann");
    EXPECT_EQ(game->form1.Text5.text(), "15");
    EXPECT_EQ(game->form1.lblGo.caption(), "Ann's go");
    EXPECT_EQ(game->form2.goes.caption(), "1");
}

TEST_F(Accessible, AThrowIsToldByANotificationThatShowsItselfAndIsDrawnNowhere) {
    start();
    game->random.values = {ScriptedRandom::forDraw(1, 20)};
    runtime::input::click(game->form2.Picture1);
    // Orca speaks a notification as it becomes showing: each is hidden and shown again, and
    // named anew before it shows, or Orca 48 says the first one's text again.
    const std::string target = "Play up until: " + game->form1.Text3.text() + ".";
    EXPECT_EQ(notified(), (std::vector<std::string>{
                              "named Ann's go. " + target,
                              "shown Ann's go. " + target,
                              "named 1. Bad Luck! Goes left: 2.",
                              "shown 1. Bad Luck! Goes left: 2.",
                          }));

    // Nothing on screen changes for it, and a screen reader walking the window meets none.
    QWidget& board = game->window(game->form2);
    QWidget& card = game->window(game->form1);
    const QImage boardBefore = Rendered::shot(board);
    const QImage cardBefore = Rendered::shot(card);
    for (QWidget* window : {&board, &card}) {
        window->activateWindow();
        game->windows.announce("20. Well Done! Bob's go.");
        QApplication::processEvents();
    }
    EXPECT_EQ(Rendered::shot(board), boardBefore);
    EXPECT_EQ(Rendered::shot(card), cardBefore);
    std::vector<QAccessibleInterface*> tree;
    walk(of(game->form2), tree);
    EXPECT_EQ(tree.size(), 8u);  // Throw is hidden
    EXPECT_TRUE(std::none_of(tree.begin(), tree.end(), [](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::Notification;
    }));
}

// What a sighted player reads off the card at a change of turn and at Reset, told in its words.
TEST_F(Accessible, AChangeOfTurnIsToldWithBothTotalsAndResetWithTheNewTarget) {
    start();
    for (int points : {4, 11, 20}) {
        game->random.values = {ScriptedRandom::forDraw(points, 20)};
        act(of(game->form2.Picture1), QAccessibleActionInterface::pressAction());
        act(of(game->form2.Picture2), QAccessibleActionInterface::pressAction());
    }
    // Player 2 has no name yet: the row's name stands for it, where the banner reads "'s go".
    ASSERT_FALSE(notified().empty());
    EXPECT_EQ(notified().back(), "shown 20. Well Done! Player 2's go. Ann 35, Player 2: 0.");
    EXPECT_EQ(game->form1.lblGo.caption(), "'s go");

    game->random.values = {ScriptedRandom::forDraw(7, 50)};
    act(of(game->form1.Command3), QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return game->form1.Text3.text() == "70"; }, 2000));
    EXPECT_EQ(notified().back(), "shown Reset. The match starts afresh. Play up until: 70.");
}

TEST_F(Accessible, AfterRetrieveThrowHasTheFocusSoTheNextPressIsOnIt) {
    start();
    QWidget& board = game->window(game->form2);
    // The board took input with nothing focused: it was disabled when it opened.
    EXPECT_EQ(board.focusWidget(), &game->widget(game->form2.Picture1));
    game->random.values = {ScriptedRandom::forDraw(5, 20)};
    act(of(game->form2.Picture1), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(board.focusWidget(), &game->widget(game->form2.Picture2));
    act(of(game->form2.Picture2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(board.focusWidget(), &game->widget(game->form2.Picture1));
}

struct BoxText {
    const char* name;
    std::function<runtime::TextBox&(Rendered&)> box;
    std::string text;
};

void PrintTo(const BoxText& row, std::ostream* os) {
    *os << row.name;
}

struct TextBoxes : Accessible, ::testing::WithParamInterface<BoxText> {};

// A screen reader speaks a focused box's line from the attribute runs of its text: one run
// over the whole text, or a score of 35 is heard as "3".
TEST_P(TextBoxes, AreReadWholeAndSayWhereEachCharacterIs) {
    const BoxText& row = GetParam();
    runtime::TextBox& box = row.box(*game);
    box.setText(row.text);
    QAccessibleTextInterface& text = *of(box).textInterface();
    ASSERT_EQ(text.characterCount(), static_cast<int>(row.text.size()));
    EXPECT_EQ(text.text(0, -1).toStdString(), row.text);
    for (int offset = 0; offset < text.characterCount(); ++offset) {
        int start = -1;
        int end = -1;
        text.attributes(offset, &start, &end);
        EXPECT_EQ(start, 0) << offset;
        EXPECT_EQ(end, text.characterCount()) << offset;
    }
    QWidget& widget = game->widget(box);
    const QRect onScreen(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    int previousRight = onScreen.left();
    for (int i = 0; i < text.characterCount(); ++i) {
        const QRect character = text.characterRect(i);
        EXPECT_TRUE(onScreen.contains(character)) << i;
        EXPECT_GE(character.left(), previousRight) << i;
        previousRight = character.right();
        EXPECT_EQ(text.offsetAtPoint(character.center() - QPoint(character.width() / 4, 0)), i);
    }
    EXPECT_TRUE(text.characterRect(text.characterCount()).isEmpty());
}

const BoxText kBoxTexts[] = {
    {"AName", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text1; }, "Ann"},
    {"ALongName", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text2; }, "Alexandr"},
    {"TheTarget", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text3; }, "220"},
    {"ATwoDigitScore", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text5; }, "35"},
    {"TheOtherScore", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text6; }, "14"},
};

INSTANTIATE_TEST_SUITE_P(Windows, TextBoxes, ::testing::ValuesIn(kBoxTexts),
                         [](const ::testing::TestParamInfo<BoxText>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(Accessible, ATextBoxSaysWhetherItTakesTyping) {
    EXPECT_TRUE(of(game->form1.Text1).state().editable);
    EXPECT_FALSE(of(game->form1.Text1).state().readOnly);
    EXPECT_TRUE(of(game->form1.Text5).state().readOnly);
    EXPECT_FALSE(of(game->form1.Text5).state().editable);
    EXPECT_EQ(of(game->form1.Text5).text(QAccessible::Value), "0");
}

struct Edit {
    const char* name;
    std::function<runtime::TextBox&(Rendered&)> box;
    QString written;
    std::string taken;  // what the model holds afterwards, and the box shows
};

void PrintTo(const Edit& row, std::ostream* os) {
    *os << row.name;
}

struct EditableText : Accessible, ::testing::WithParamInterface<Edit> {};

TEST_P(EditableText, AnAssistiveTechnologysEditTakesTheRoadOfTyping) {
    const Edit& row = GetParam();
    runtime::TextBox& box = row.box(*game);
    QAccessibleInterface& iface = of(box);
    iface.editableTextInterface()->replaceText(0, iface.textInterface()->characterCount(),
                                               row.written);
    EXPECT_EQ(box.text(), row.taken);
    EXPECT_EQ(static_cast<QLineEdit&>(game->widget(box)).text().toStdString(), row.taken);
}

const Edit kEdits[] = {
    {"AName", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text1; }, "Ann", "Ann"},
    {"ANameCutAtEight", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text2; }, "Alexandra",
     "Alexandr"},
    {"TheTarget", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text3; }, "60", "60"},
    {"ALockedScoreRefuses", [](Rendered& r) -> runtime::TextBox& { return r.form1.Text5; }, "99",
     "0"},
};

INSTANTIATE_TEST_SUITE_P(Windows, EditableText, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(Accessible, AnEditPastEitherEndOfABoxsTextEditsAtThatEnd) {
    QAccessibleEditableTextInterface& name = *of(game->form1.Text1).editableTextInterface();
    name.insertText(0, "Ann");
    name.insertText(50, "e");
    EXPECT_EQ(game->form1.Text1.text(), "Anne");
    name.deleteText(2, 50);
    EXPECT_EQ(game->form1.Text1.text(), "An");
    name.replaceText(-5, 1, "J");
    EXPECT_EQ(game->form1.Text1.text(), "Jn");
}

TEST_F(Accessible, ANameWrittenByAnAssistiveTechnologyIsTheOneTheBannerCalls) {
    QAccessibleInterface& name = of(game->form1.Text1);
    name.editableTextInterface()->insertText(0, "Bob");
    act(of(game->form1.Command2), QAccessibleActionInterface::pressAction());
    // Qt's push button clicks a moment after its Press, as a pressed button shows itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !game->form1.Command2.enabled(); }, 2000));
    EXPECT_EQ(game->form1.lblGo.caption(), "Bob's go");
}

}  // namespace
}  // namespace velmora
