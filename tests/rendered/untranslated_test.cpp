// No text reaches a player untranslated: the game played in a pseudo-language, made from the
// template by marking every text ⟦like this···⟧, shows, names and says nothing unmarked. A text
// written without the translation call, or missing from the template, is found here.
//
//   velmora_untranslated_tests --language=xx --catalogues=<folder of velmora_xx.qm>
#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

// Offscreen, nothing turns accessibility on; the test does it as Qt's own tests do.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/identity.h"
#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::Rendered;
using testing_support::ScriptedRandom;

// The names the players type here.
const QStringList kTyped = {"Ann", "Bob"};

// What is left of a text once its marked parts, the players' names and the game's and
// maker's names are taken out; any letter left was not translated.
QString unmarked(QString text) {
    // Innermost first: a name that is itself a text ("Player 2") sits inside the banner.
    static const QRegularExpression marked(QStringLiteral("⟦[^⟦⟧]*⟧"));
    for (qsizetype before = -1; before != text.size();) {
        before = text.size();
        text.remove(marked);
    }
    for (const QString& name : kTyped) text.remove(name);
    // The game's title and names stay as they are in every language.
    for (const char* name : {kMaker, kName}) text.remove(QString::fromUtf8(name));
    // The maker's address, which ends two boxes' texts.
    text.remove(QString::fromUtf8(kContactEmail));
    QString letters;
    for (const QChar c : text)
        if (c.isLetter()) letters += c;
    return letters;
}

void expectMarked(const QString& text, const std::string& where) {
    EXPECT_TRUE(unmarked(text).isEmpty())
        << where << ": \"" << text.toStdString() << "\" is not translated";
}

const QStringList kQtsActions = {
    QAccessibleActionInterface::pressAction(),    QAccessibleActionInterface::setFocusAction(),
    QAccessibleActionInterface::toggleAction(),   QAccessibleActionInterface::showMenuAction(),
    QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
};

std::vector<QString>* notified = nullptr;

void record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface != nullptr && iface->role() == QAccessible::Notification &&
        event->type() == QAccessible::ObjectShow)
        notified->push_back(iface->text(QAccessible::Name));
}

QPlatformAccessibility& platform() {
    return *QGuiApplicationPrivate::platformIntegration()->accessibility();
}

struct Untranslated : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(unmarked(qt::tr("OK")).size() > 0)
            << "run with the pseudo-language: --language=xx --catalogues=DIR";
        notified = &said;
        QAccessible::installUpdateHandler(&record);
        platform().setActive(true);
        game.emplace();
        QApplication::processEvents();
    }
    void TearDown() override {
        game.reset();
        platform().setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        notified = nullptr;
    }

    // Every text a window shows and every name it gives a screen reader, the window's own
    // included, whichever controls it holds.
    void expectWindowMarked(QWidget& window) {
        if (window.windowTitle() != QString::fromUtf8(kMaker) + " " + kName)
            expectMarked(window.windowTitle(), "the title of " + window.objectName().toStdString());
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        widgets.prepend(&window);
        for (QWidget* widget : widgets) {
            const std::string where = widget->objectName().toStdString();
            if (!widget->isVisibleTo(&window) && widget != &window) continue;
            if (auto* label = qobject_cast<QLabel*>(widget)) expectMarked(label->text(), where);
            // A dart box's caption is its control's name, and never shows (the box is as
            // narrow as its tick): its accessible name is what a player meets.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button != nullptr && button->inherits("QPushButton"))
                expectMarked(button->text(), where);
            if (auto* frame = qobject_cast<QGroupBox*>(widget)) expectMarked(frame->title(), where);
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget)) {
                expectMarked(iface->text(QAccessible::Name), where + "'s accessible name");
                expectMarked(iface->text(QAccessible::Description), where + "'s description");
                // The game's own actions; Qt's (Press, SetFocus) come from Qt's catalogue.
                if (QAccessibleActionInterface* actions = iface->actionInterface()) {
                    for (const QString& action : actions->actionNames()) {
                        if (kQtsActions.contains(action)) continue;
                        expectMarked(actions->localizedActionName(action),
                                     where + "'s action " + action.toStdString());
                    }
                }
            }
        }
    }

    std::optional<Rendered> game;
    std::vector<QString> said;
};

TEST_F(Untranslated, NoTextOfTheWindowsIsLeftUntranslated) {
    // As laid out, and once a match is under way: banner, points and comment written.
    expectWindowMarked(game->window(game->form1));
    expectWindowMarked(game->window(game->form2));
    runtime::input::type(game->form1.Text1, "Ann");
    runtime::input::type(game->form1.Text2, "Bob");
    runtime::input::click(game->form1.Command2);
    game->random.values = {ScriptedRandom::forDraw(20, 20)};
    runtime::input::click(game->form2.Picture1);
    QApplication::processEvents();
    expectMarked(QString::fromStdString(game->form1.lblGo.caption()), "the banner");
    expectMarked(QString::fromStdString(game->form2.txtwell.caption()), "the comment on 20");
    expectWindowMarked(game->window(game->form1));
    expectWindowMarked(game->window(game->form2));
}

TEST_F(Untranslated, NoAnnouncementIsLeftUntranslated) {
    // Start, a dart of each comment and none, a change of turn with a player not yet named,
    // and Reset.
    runtime::input::type(game->form1.Text1, "Ann");
    runtime::input::click(game->form1.Command2);
    for (int points : {1, 7, 20}) {
        game->random.values = {ScriptedRandom::forDraw(points, 20)};
        runtime::input::click(game->form2.Picture1);
        runtime::input::click(game->form2.Picture2);
    }
    game->random.values = {ScriptedRandom::forDraw(7, 50)};
    runtime::input::click(game->form1.Command3);
    QApplication::processEvents();
    ASSERT_GE(said.size(), 5u);
    for (const QString& line : said) expectMarked(line, "said");
}

TEST_F(Untranslated, NoMessageBoxIsLeftUntranslated) {
    runtime::input::type(game->form1.Text1, "Ann");
    runtime::input::click(game->form1.Command2);
    game->form1.Text3.setText("10");
    game->random.values = {ScriptedRandom::forDraw(20, 20)};
    runtime::input::click(game->form2.Picture1);
    game->form2.Label3.onDblClick();
    runtime::input::click(game->form1.Command1);
    // The winner's, the about box and the thank-you box, as the rules gave them.
    ASSERT_EQ(game->messages.shown.size(), 3u);
    for (const auto& shown : game->messages.shown) {
        expectMarked(QString::fromStdString(shown.prompt), "a box's text");
        expectMarked(QString::fromStdString(shown.title), "a box's title");
        // Shown as the program shows it: its button too.
        testing_support::whenABoxOpens([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) expectMarked(button->text(), "a button");
            expectMarked(box.windowTitle(), "the box's title");
        });
        qt::QtMessageBox().show(shown.prompt, shown.style, shown.title);
    }
}

}  // namespace
}  // namespace velmora
