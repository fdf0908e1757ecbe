// The windows driven as a user drives them: keys and clicks through QTest.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/identity.h"
#include "game/rules.h"
#include "nameboxedits.h"
#include "rendered.h"

namespace velmora {
namespace {

using testing_support::Rendered;
using testing_support::ScriptedRandom;

// Drives the windows with the keys and clicks of a user and compares what the toolkit's widget
// shows with what the runtime's control holds. Each test on this fixture builds its own game
// through Rendered and first waits for the card window to be active, because focus and shortcuts
// work only in an active window. Boxes the game shows are recorded in messages.shown, and throws
// draw their numbers from random, so a test sets random.values before it clicks the board. The
// tests after the card's own build Rendered or Unstarted themselves, or open a real message box.
struct Card : ::testing::Test, Rendered {
    void SetUp() override {
        QWidget& card = window(form1);
        card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    }
    // The cast is unchecked: it holds only as long as the window system makes a QLineEdit, or a
    // class derived from it, for a TextBox.
    QLineEdit& box(runtime::TextBox& text) { return static_cast<QLineEdit&>(widget(text)); }
};

TEST_F(Card, TheCardOpensWithTheFocusInTheFirstName) {
    EXPECT_EQ(QApplication::focusWidget(), &widget(form1.Text1));
}

// The limit applies to the text an edit would leave, not to the text before it: the box is full at
// "Alexandr", yet with everything selected the Z is taken, since it replaces all eight letters.
TEST_F(Card, ANinthCharacterOfANameIsRefused) {
    QTest::keyClicks(&box(form1.Text1), "Alexandra");
    EXPECT_EQ(form1.Text1.text(), "Alexandr");
    EXPECT_EQ(box(form1.Text1).text(), "Alexandr");
    box(form1.Text1).selectAll();
    QTest::keyClicks(&box(form1.Text1), "Zoe");
    EXPECT_EQ(form1.Text1.text(), "Zoe");
}

// A name keeps at most eight characters as the game counts them (code points), whatever
// they are made of in the toolkit's UTF-16: nothing is split, nothing appears that was not
// typed, and a letter keeps its combining accent or goes with it.
TEST_F(Card, ANameKeepsEightCharactersOfAnyKind) {
    // One character to the game but two UTF-16 units to the toolkit: eight of them are 16 units,
    // so a limit counted in units would stop at four.
    const QString emoji = QString::fromUtf8("\U0001F600");
    // Two code points that must stay together, so four of these letters fill the box.
    const QString accented = QString::fromUtf8("e\u0301");  // e and a combining acute
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");  // right to left
    const QKeySequence backspace(Qt::Key_Backspace);
    enum How { Typed, Pasted };
    struct Row {
        const char* name;
        QString before;
        int caret;  // where the caret stands before the input
        How how;    // keystrokes, each giving one character, or one paste
        QString input;
        int times;
        QString after;
        std::vector<QKeySequence> then = {};  // keys pressed after the input
    };
    // The room left is eight less what the box holds. "abcdef" with the caret at 3 has room for
    // two, so a paste of "XYZ" gives "abcXYdef". "abcdefg" has room for one, which would take the
    // e without its accent, so the whole letter is refused.
    const Row rows[] = {
        {"eight emoji typed keep all eight", "", 0, Typed, emoji, 9, emoji.repeated(8)},
        {"a pasted emoji that fits stays whole", "", 0, Pasted, "abcdefg" + emoji, 1,
         "abcdefg" + emoji},
        {"a paste longer than eight keeps what fits", "", 0, Pasted,
         "1234567" + emoji + emoji + "xyz", 1, "1234567" + emoji},
        {"a paste into the middle keeps what fits there", "abcdef", 3, Pasted, "XYZ", 1,
         "abcXYdef"},
        {"typing into the middle of a full box is refused", "abcdefgh", 2, Typed, "X", 1,
         "abcdefgh"},
        {"four accented letters are eight characters", "", 0, Pasted, accented.repeated(5), 1,
         accented.repeated(4)},
        {"a letter whose accent does not fit is refused", "abcdefg", 7, Pasted, accented, 1,
         "abcdefg"},
        {"an accent typed onto a full box is refused and its letter kept", "abcdefgh", 8, Typed,
         QString::fromUtf8("\u0301"), 1, "abcdefgh"},
        {"select-all and BackSpace leave it empty",
         "",
         0,
         Pasted,
         "Ann",
         1,
         "",
         {QKeySequence::SelectAll, backspace}},
        {"select-all and Delete leave it empty",
         "",
         0,
         Pasted,
         "Ann",
         1,
         "",
         {QKeySequence::SelectAll, QKeySequence::Delete}},
        {"select-all and cut leave it empty",
         "",
         0,
         Pasted,
         "Ann",
         1,
         "",
         {QKeySequence::SelectAll, QKeySequence::Cut}},
        {"undoing the only paste leaves it empty",
         "",
         0,
         Pasted,
         "Ann",
         1,
         "",
         {QKeySequence::Undo}},
        {"a name deleted key by key leaves it empty",
         "",
         0,
         Pasted,
         "Ann",
         1,
         "",
         {backspace, backspace, backspace}},
        {"a right-to-left name deleted leaves it empty",
         "",
         0,
         Pasted,
         hebrew,
         1,
         "",
         {backspace, backspace, backspace, backspace}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one box, so each sets its text anew. This comes before the caret is
        // placed, as the caret's position refers to the new text.
        form1.Text1.setText(row.before.toStdString());
        QLineEdit& name = box(form1.Text1);
        name.setFocus();
        // The toolkit counts this position in UTF-16 units; the texts the rows start from are
        // plain ASCII, where units and characters agree.
        name.setCursorPosition(row.caret);
        for (int i = 0; i < row.times; ++i) {
            if (row.how == Pasted) {
                QApplication::clipboard()->setText(row.input);
                QTest::keySequence(&name, QKeySequence::Paste);
            } else {
                // One key press that gives the whole character, as a keyboard map does.
                QTest::sendKeyEvent(QTest::Click, &name, Qt::Key_unknown, row.input,
                                    Qt::NoModifier);
            }
        }
        for (const QKeySequence& keys : row.then) QTest::keySequence(&name, keys);
        // Widget and model are both checked, since a refused edit could be undone in one and still
        // linger in the other.
        EXPECT_EQ(name.text().toUcs4(), row.after.toUcs4());
        EXPECT_EQ(form1.Text1.text(), row.after.toStdString());
    }
}

// The toolkit's own history replays a redone replacement into characters no one typed
// (two BackSpaces took the wrong letters, and the undo gave "aabcA", a U+0000 and "n"); the
// box undoes and redoes over the texts it held.
TEST_F(Card, UndoAfterARedoneReplacementGivesBackWhatWasThere) {
    form1.Text1.setText("abcd");
    QLineEdit& name = box(form1.Text1);
    name.setFocus();
    name.setCursorPosition(4);
    // Selects the "d", so that the paste replaces a character instead of only adding some: "abcd"
    // becomes "abcAnn".
    QTest::keyClick(&name, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::clipboard()->setText("Ann");
    QTest::keySequence(&name, QKeySequence::Paste);
    QTest::keySequence(&name, QKeySequence::Undo);
    EXPECT_EQ(form1.Text1.text(), "abcd");
    QTest::keySequence(&name, QKeySequence::Redo);
    EXPECT_EQ(form1.Text1.text(), "abcAnn");
    QTest::keyClick(&name, Qt::Key_Backspace);
    QTest::keyClick(&name, Qt::Key_Backspace);
    EXPECT_EQ(form1.Text1.text(), "abcA");
    // Each BackSpace is a step of its own in the history, so a single undo brings back a single
    // "n", not both.
    QTest::keySequence(&name, QKeySequence::Undo);
    EXPECT_EQ(form1.Text1.text(), "abcAn");
    EXPECT_EQ(name.text(), "abcAn");
}

// A selection may begin or end inside a character (an assistive technology sets it in UTF-16
// units): a cut from inside one emoji to inside the next must not glue their halves into a
// third one.
TEST_F(Card, ACutFromInsideOneCharacterToInsideAnotherLeavesNoHalves) {
    const QString grin = QString::fromUtf8("\U0001F600");
    const QString tone = QString::fromUtf8("\U0001F3FD");
    form1.Text1.setText(("a" + grin + tone + "b").toStdString());
    QLineEdit& name = box(form1.Text1);
    name.setFocus();
    // In UTF-16 units the text is a at 0, the first emoji at 1 and 2, the second at 3 and 4, and b
    // at 5. The selection covers units 2 and 3; removing just those would join units 1 and 4 into
    // U+1F7FD, a valid character that no one typed.
    name.setSelection(2, 2);  // the second half of one, the first half of the other
    QTest::keySequence(&name, QKeySequence::Cut);
    // A character that the selection touches goes as a whole, so both emoji are cut and only the
    // letters remain.
    EXPECT_EQ(form1.Text1.text(), "ab");
    EXPECT_EQ(name.text(), "ab");
}

// The rule of the rows above over edits no one chose: seeded, so that a finding repeats.
TEST_F(Card, RandomEditsOfANameNeverInventACharacter) {
    std::mt19937 generator(20261225);
    // Drawn as int and narrowed below, because the standard does not allow this distribution over
    // 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 120);
    // All runs draw from one generator, so the edits of a run depend on the draws of the runs
    // before it. To repeat run 57 alone, the earlier runs must still make their draws.
    for (int run = 0; run < 300; ++run) {
        runtime::TextBox& model = run % 2 ? form1.Text2 : form1.Text1;
        QLineEdit& name = box(model);
        model.setText("");
        name.setFocus();
        std::vector<std::uint8_t> edits(static_cast<std::size_t>(length(generator)));
        for (std::uint8_t& b : edits) b = static_cast<std::uint8_t>(byte(generator));
        // The result is empty when the rule held throughout, and otherwise describes what broke
        // it; the first such run ends the test.
        const auto broken = testing_support::playNameBoxEdits(name, model, edits);
        ASSERT_FALSE(broken) << "run " << run << ": " << *broken;
    }
}

// A disabled box would refuse the keys as well, but could not take the focus, so both are checked.
TEST_F(Card, TheScoreBoxesTakeTheFocusButRefuseTyping) {
    for (runtime::TextBox* score : {&form1.Text5, &form1.Text6}) {
        SCOPED_TRACE(score->name());
        box(*score).setFocus();
        EXPECT_TRUE(box(*score).hasFocus());
        QTest::keyClicks(&box(*score), "99");
        QTest::keyClick(&box(*score), Qt::Key_Backspace);
        EXPECT_EQ(score->text(), "0");
        EXPECT_EQ(box(*score).text(), "0");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Card, TypingATargetRunsNoRuleButTheNextWinCheckReadsIt) {
    // Without the selection the 5 would join the number already drawn for the target instead of
    // replacing it.
    box(form1.Text3).selectAll();
    QTest::keyClicks(&box(form1.Text3), "5");
    EXPECT_EQ(form1.Text3.text(), "5");
    EXPECT_TRUE(messages.shown.empty());
    QTest::mouseClick(&widget(form1.Command2), Qt::LeftButton);
    // Six points reach the typed target of 5, so this one throw wins.
    random.values = {ScriptedRandom::forDraw(6, 20)};
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // No name was typed, so the prompt starts with the space that follows the empty name.
    EXPECT_EQ(messages.shown[0].prompt, " is the winner!");
}

// Starts from the first name, where the card opens, and ends there too, so the eighth Tab also
// shows that the order wraps round. Each step begins where the last one left the focus.
TEST_F(Card, TabVisitsTheControlsInOrder) {
    const runtime::Control* order[] = {&form1.Text2,    &form1.Text3, &form1.Command2,
                                       &form1.Text5,    &form1.Text6, &form1.Command1,
                                       &form1.Command3, &form1.Text1};
    for (const runtime::Control* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &widget(*next)) << next->name();
    }
}

TEST_F(Card, AltXPressesExit) {
    EXPECT_EQ(static_cast<QPushButton&>(widget(form1.Command1)).shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(QApplication::activeWindow(), &window(form1));
    QTest::keySequence(&window(form1), QKeySequence(Qt::ALT | Qt::Key_X));
    // A button pressed by its access key shows itself pressed a moment before it clicks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.shown.empty(); }, 2000));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Kivra VelMora");
    EXPECT_TRUE(app.ended());
    // Exactly one request to quit, although more than one window closes.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(windows.windowFor(form1), nullptr);  // unloaded: every window closed
}

TEST_F(Card, BeforeStartTheBoardIgnoresClicksAndDoubleClicks) {
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    QTest::mouseDClick(&widget(form2.Label3), Qt::LeftButton);
    // The arrow's place before any throw; a throw from Picture1 would have moved it.
    EXPECT_EQ(form2.arrow.left(), 5800.0f);
    EXPECT_TRUE(messages.shown.empty());

    QTest::mouseClick(&widget(form1.Command2), Qt::LeftButton);
    // The label answers once the game has started, so its silence above came from the state of the
    // game.
    QTest::mouseDClick(&widget(form2.Label3), Qt::LeftButton, {}, QPoint(200, 30));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt,
              std::string("VelMora, by Kivra. For more information e-mail ") + kContactEmail);
}

TEST_F(Card, AWholeMatchIsPlayedByClicksAndTypingAlone) {
    // Typed into whatever has the focus, so the names land in the right boxes only if the card
    // opens in the first one and Tab leads to the second.
    QTest::keyClicks(QApplication::focusWidget(), "Ann");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "<b>Bob");
    box(form1.Text3).selectAll();
    QTest::keyClicks(&box(form1.Text3), "60");
    QTest::mouseClick(&widget(form1.Command2), Qt::LeftButton);
    EXPECT_FALSE(widget(form1.Command2).isEnabled());
    EXPECT_EQ(static_cast<QLabel&>(widget(form1.lblGo)).text(), "Ann's go");

    // This one value serves every throw of the match.
    random.values = {ScriptedRandom::forDraw(5, 20)};
    int throws = 0;
    // The bound of 50 ends the loop with a failed check, rather than never, should no one win. The
    // winner's box is looked for only at the top, so the round of the winning throw still clicks
    // Picture2.
    while (messages.shown.empty() && throws < 50) {
        QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
        QTest::mouseClick(&widget(form2.Picture2), Qt::LeftButton);
        ++throws;
    }
    // Five points a dart, three darts a turn: Ann reaches 60 with her twelfth dart.
    EXPECT_EQ(throws, 12 + 9);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt, "Ann is the winner!");
    // Bob has three turns between Ann's four: nine darts of five points.
    EXPECT_EQ(form1.Text6.text(), "45");
    EXPECT_TRUE(widget(form1.Command2).isEnabled());
    // The name's markup must appear as typed; a label left to detect the format itself could take
    // it for rich text and show a bold name.
    EXPECT_EQ(static_cast<QLabel&>(widget(form1.lblGo)).text(), "<b>Bob's go");
    EXPECT_EQ(static_cast<QLabel&>(widget(form1.lblGo)).textFormat(), Qt::PlainText);
}

TEST(QtMessageBox, IsModalPlainTextWithTheInformationIconAndOneOk) {
    QString title;
    QString text;
    QImage icon;
    QString button;
    // These starting values differ from the expected ones, so the checks fail if the callback
    // never fills them in.
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    int buttons = 0;
    // Must be set before show, which returns only when the box closes: the timer fires inside the
    // box's own event loop. What the box shows is copied out there for the checks that follow.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->iconPixmap().toImage();
        format = box->textFormat();
        modality = box->windowModality();
        buttons = static_cast<int>(box->buttons().size());
        button = box->buttons().value(0)->text();
        // Return presses the box's OK and lets show return, so it comes after everything has been
        // read.
        QTest::keyClick(box, Qt::Key_Return);
    });
    qt::QtMessageBox().show("<b>Ann</b> is the winner!", runtime::MsgBoxStyle::Information,
                            "VelMora Winner");
    EXPECT_EQ(title, "VelMora Winner");
    EXPECT_EQ(text, "<b>Ann</b> is the winner!");
    // The information sign: white on a blue disc, 32 pixels wide, one picture pixel to each
    // device pixel of the screen.
    const double ratio = qApp->devicePixelRatio();
    // Asserted first, so that the pixels sampled below lie inside the image.
    ASSERT_EQ(icon.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(icon.devicePixelRatio(), ratio);
    // pixelColor takes device pixels, so the logical point is scaled: the centre (16, 16) is read
    // at (32, 32) on a 2x screen.
    EXPECT_EQ(icon.pixelColor(qRound(16 * ratio), qRound(16 * ratio)), QColor(Qt::white));
    EXPECT_EQ(icon.pixelColor(qRound(8 * ratio), qRound(16 * ratio)), QColor(0, 0, 255));
    EXPECT_EQ(button, "OK");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(buttons, 1);
}

TEST(Accessibility, EveryControlAUserActsOnHasAName) {
    Rendered r;
    const runtime::Control* acted[] = {&r.form1.Text1,    &r.form1.Text2,    &r.form1.Text3,
                                       &r.form1.Text5,    &r.form1.Text6,    &r.form1.Command1,
                                       &r.form1.Command2, &r.form1.Command3, &r.form2.Picture1,
                                       &r.form2.Picture2, &r.form2.Label3};
    for (const runtime::Control* control : acted) {
        EXPECT_FALSE(r.widget(*control).accessibleName().isEmpty()) << control->name();
    }
    EXPECT_EQ(r.widget(r.form1.Command1).accessibleName(), "Exit");
    // A picture has no caption for assistive technology to read out, so its name has to be given.
    EXPECT_EQ(r.widget(r.form2.Picture1).accessibleName(), "Throw");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(CloseBox, OfEitherWindowEndsTheGameAtOnce) {
    for (int which = 0; which < 2; ++which) {
        // A game of its own for each window, since closing either one ends it.
        testing_support::Rendered r;
        QWidget& window = which == 0 ? r.window(r.form1) : r.window(r.form2);
        // The reference is not used after this: closing takes down both windows, as the last two
        // checks confirm.
        EXPECT_TRUE(window.close());
        EXPECT_TRUE(r.app.ended()) << which;
        EXPECT_EQ(r.quits, 1);
        EXPECT_TRUE(r.messages.shown.empty());  // no thank-you box: the user asked to go
        EXPECT_EQ(r.windows.windowFor(r.form1), nullptr);
        EXPECT_EQ(r.windows.windowFor(r.form2), nullptr);
    }
}

TEST(Splash, IsABorderlessCentredWindowWithoutATaskBarButton) {
    // Not yet started, so that the test starts the program itself and sees the splash while it is
    // up.
    testing_support::Unstarted game;
    Program& program = game.program;
    qt::QtWindowSystem& windows = game.windows;
    program.start();
    QWidget& splash = *windows.windowFor(program.kivraStart);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // Compared under the mask because the window types share bits: a plain bit test for
    // SplashScreen would also match other types.
    EXPECT_EQ(splash.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
    // The whole screen, including any part a task bar covers, is what the splash is centred on.
    const QRect available = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash.size(), QSize(432, 216));
    EXPECT_EQ(splash.geometry().center(), available.center()) << splash.geometry().x();
    EXPECT_EQ(windows.windowFor(program.form1), nullptr);  // not before its second is up
}

}  // namespace
}  // namespace velmora
