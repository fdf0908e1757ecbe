// The wiring of every event to its rule, and the start-up sequence.
#include "program/program.h"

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
        said += " " + form1.lblGo.caption() + ". " + totals();
    else
        said += " " + form1.Label4.caption() + " " + std::to_string(left) + ".";
    app_.announce(said);
}

void Program::announceTurn() {
    app_.announce(form1.lblGo.caption() + ". " + target());
}

void Program::announceReset() {
    app_.announce(form1.Command3.caption() + ". The match starts afresh. " + target());
}

std::string Program::totals() const {
    // Each total after its player's name, in the card's order; a player with no name yet goes
    // by the caption of the name's row.
    const auto one = [](const runtime::TextBox& name, const runtime::Label& row,
                        const runtime::TextBox& total) {
        return (name.text().empty() ? row.caption() : name.text()) + " " + total.text();
    };
    return one(form1.Text1, form1.Label5, form1.Text5) + ", " +
           one(form1.Text2, form1.Label6, form1.Text6) + ".";
}

std::string Program::target() const {
    return form1.Label7.caption() + " " + form1.Text3.text() + ".";
}

}  // namespace velmora
