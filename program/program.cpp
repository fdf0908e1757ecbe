// The wiring of every event to its rule, and the start-up sequence.
#include "program/program.h"

#include "game/numbers.h"
#include "runtime/application.h"
#include "runtime/translator.h"

namespace velmora {

Program::Program(runtime::Application& app)
    : kivraStart(app), form1(app), form2(app), app_(app), rules_(app, form1, form2) {
    kivraStart.onLoad = [this] { rules_.centreSplash(kivraStart); };
    kivraStart.Timer1.onTimer = [this] { splashTimer(); };

    form1.onLoad = [this] { rules_.initialSetUp(); };
    form1.Command2.onClick = [this] {
        rules_.Start();
        announceTurn();
    };
    form1.Command3.onClick = [this] {
        rules_.Reset();
        announceReset();
    };
    form1.Command1.onClick = [this] { rules_.Exit(); };
    form1.Text5.onChange = [this] { rules_.winCheck(1); };
    form1.Text6.onChange = [this] { rules_.winCheck(2); };

    form2.Picture1.onClick = [this] {
        rules_.Throw();
        announceThrow();
    };
    form2.Picture2.onClick = [this] { rules_.Retrieve(); };
    form2.Label3.onDblClick = [this] { rules_.aboutBox(); };
}

Program::~Program() {
    app_.unload(kivraStart);
    app_.unload(form2);
    app_.unload(form1);
}

void Program::start() {
    app_.load(kivraStart);
    kivraStart.setVisible(true);
}

void Program::splashTimer() {
    // For a moment no window is loaded; the program goes on.
    app_.unload(kivraStart);
    app_.load(form1);
    form1.setVisible(true);
}

void Program::announceThrow() {
    // Built from what the windows show: the points, the comment, and the dart boxes still
    // checked, which are all three again once the turn has passed to the next player.
    std::string said = form2.txtScore.caption() + ".";
    if (!form2.txtwell.caption().empty()) said += " " + form2.txtwell.caption();
    int left = 0;
    for (const runtime::CheckBox* dart : {&form1.Check1, &form1.Check2, &form1.Check3})
        left += dart->value() == runtime::CheckValue::Checked ? 1 : 0;
    if (left == 3)
        said += " " + whoseGo(equals(form2.player.caption(), 2) ? 2 : 1) + " " + totals();
    else
        // Translators: said after a dart, while the turn goes on; %n is 1 or 2.
        said += " " + app_.tr("Goes left: %n.", "Goes left: %n.", left);
    app_.announce(said);
}

void Program::announceTurn() {
    // Start names player 1 in the banner, whoever's turn it was.
    app_.announce(whoseGo(1) + " " + target());
}

void Program::announceReset() {
    // Translators: said after Reset, between the button's name and the new target.
    app_.announce(form1.Command3.caption() + ". " + app_.tr("The match starts afresh.") + " " +
                  target());
}

std::string Program::whoseGo(int player) const {
    // The banner's words; a player with no name yet goes by the row's name, not "'s go".
    const runtime::TextBox& name = player == 1 ? form1.Text1 : form1.Text2;
    if (!name.text().empty()) return rules_.banner(name.text()) + ".";
    // Translators: a player who has typed no name yet, in "Player 1's go".
    const std::string row = player == 1 ? app_.tr("Player 1") : app_.tr("Player 2");
    return rules_.banner(row) + ".";
}

std::string Program::totals() const {
    // Each total after its player's name, in the card's order; a player with no name yet goes
    // by the row's name, as the caption says it, but whole: a caption may be shortened to fit.
    const auto name = [this](const runtime::TextBox& box, int player) {
        // Translators: a player with no name yet, before their total ("Player 2: 0"); said by
        // the screen reader, so never shortened.
        return box.text().empty() ? runtime::fill(app_.tr("Player %1:"), {std::to_string(player)})
                                  : box.text();
    };
    // Translators: both totals after a turn: %1 and %3 the names, %2 and %4 their totals.
    return runtime::fill(app_.tr("%1 %2, %3 %4."), {name(form1.Text1, 1), form1.Text5.text(),
                                                    name(form1.Text2, 2), form1.Text6.text()});
}

std::string Program::target() const {
    return form1.Label7.caption() + " " + form1.Text3.text() + ".";
}

}  // namespace velmora
