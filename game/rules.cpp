// The match rules: each handler a straight sequence of property reads and writes.
#include "game/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "forms/form1.h"
#include "forms/form2.h"
#include "forms/kivrastart.h"
#include "forms/name.h"
#include "game/identity.h"
#include "game/numbers.h"
#include "runtime/application.h"
#include "runtime/translator.h"

namespace velmora {

namespace {

constexpr auto Checked = runtime::CheckValue::Checked;
constexpr auto Unchecked = runtime::CheckValue::Unchecked;

// The integer part of scale * r + 1 in single precision, kept in 1..scale for any r the
// generator may return, NaN too: it counts as the lowest draw, never reaching the cast.
int drawOneTo(runtime::Random& random, float scale) {
    random.reseed();
    const float r = random.next();
    const float value = std::floor(scale * r + 1.0f);
    if (std::isnan(value)) return 1;
    return static_cast<int>(std::clamp(value, 1.0f, scale));
}

}  // namespace

void Rules::Throw() {
    Form1& f1 = form1_;
    Form2& f2 = form2_;

    f2.txtwell.setCaption("");
    f2.Picture2.setVisible(true);
    f2.Picture1.setVisible(false);

    // The dart flies 134 steps of 30 twips to the left.
    for (int i = 0; i < 134; ++i) f2.arrow.setLeft(f2.arrow.left() - 30.0f);

    f2.txtScore.setCaption(integerText(drawOneTo(app_.random(), 20)));
    // Translators: the comment on a dart that scored the most, 20.
    if (f2.txtScore.caption() == "20") f2.txtwell.setCaption(app_.tr("Well Done!"));
    // Translators: the comment on a dart that scored the least, 1.
    if (f2.txtScore.caption() == "1") f2.txtwell.setCaption(app_.tr("Bad Luck!"));

    const int points = integerRead(f2.txtScore.caption()).value_or(0);
    int previous = 0;
    if (equals(f2.player.caption(), 1)) previous = integerRead(f1.Text5.text()).value_or(0);
    if (equals(f2.player.caption(), 2)) previous = integerRead(f1.Text6.text()).value_or(0);

    // A 16-bit total: it stops at the largest one rather than wrapping.
    const int total = std::min<int>(points + previous, std::numeric_limits<std::int16_t>::max());
    // Each write raises that player's win check before it returns.
    if (equals(f2.player.caption(), 1)) f1.Text5.setText(integerText(total));
    if (equals(f2.player.caption(), 2)) f1.Text6.setText(integerText(total));

    f2.goes.setCaption(integerText(integerRead(f2.goes.caption()).value_or(0) + 1));

    if (equals(f2.goes.caption(), 3) && equals(f2.player.caption(), 1)) {
        f2.player.setCaption("2");
    } else if (equals(f2.goes.caption(), 3) && equals(f2.player.caption(), 2)) {
        f2.player.setCaption("1");
    }

    // The names are read now: after a third throw the banner names the next player.
    if (equals(f2.player.caption(), 1)) f1.lblGo.setCaption(banner(f1.Text1.text()));
    if (equals(f2.player.caption(), 2)) f1.lblGo.setCaption(banner(f1.Text2.text()));

    if (equals(f2.goes.caption(), 1)) f1.Check1.setValue(Unchecked);
    if (equals(f2.goes.caption(), 2)) f1.Check2.setValue(Unchecked);
    if (equals(f2.goes.caption(), 3)) f1.Check1.setValue(Checked);
    if (equals(f2.goes.caption(), 3)) f1.Check2.setValue(Checked);
    if (equals(f2.goes.caption(), 3)) f1.Check3.setValue(Checked);

    if (equals(f2.goes.caption(), 3)) f2.goes.setCaption("0");
}

void Rules::Retrieve() {
    form2_.Picture2.setVisible(false);
    form2_.Picture1.setVisible(true);
    form2_.arrow.setLeft(Form2::kDartRest);
}

void Rules::targetDraw() {
    form1_.Text3.setText(integerText(drawOneTo(app_.random(), 50) * 10));
}

void Rules::initialSetUp() {
    app_.load(form2_);
    form2_.setVisible(true);
    targetDraw();
}

void Rules::Start() {
    form1_.Check1.setValue(Checked);
    form1_.Check2.setValue(Checked);
    form1_.Check3.setValue(Checked);
    form1_.lblGo.setCaption(banner(form1_.Text1.text()));
    form1_.Command2.setEnabled(false);
    form2_.setEnabled(true);
}

void Rules::Reset() {
    Form1& f1 = form1_;
    Form2& f2 = form2_;
    f1.Command2.setEnabled(true);
    f1.Text1.setText("");
    f1.Text2.setText("");
    targetDraw();
    f1.Text6.setText("0");
    f1.Text5.setText("0");
    f2.Picture2.setVisible(false);
    f2.Picture1.setVisible(true);
    f2.arrow.setLeft(Form2::kDartRest);
    f2.txtScore.setCaption("");
    f2.txtwell.setCaption("");
    f2.goes.setCaption("0");
    f2.player.setCaption("1");
    f2.setEnabled(false);
}

void Rules::Exit() {
    // Translators: the thank-you box as the game ends; %1 is the maker's e-mail address.
    // "Kivra Velmora" is the game's name as the maker wrote it, "Kivra" the maker's.
    app_.msgBox(runtime::fill(app_.tr("Thankyou for playing Kivra Velmora, in return for this "
                                      "product being freeware, please send your comments and "
                                      "suggestions to Kivra at %1"),
                              {kContactEmail}),
                runtime::MsgBoxStyle::Information, title());
    app_.end();
}

void Rules::centreSplash(KivraStart& splash) {
    // Each difference is rounded half to even, then halved truncating toward zero.
    const auto half = [](double difference) {
        return static_cast<int>(std::nearbyint(difference)) / 2;
    };
    const runtime::Screen& screen = app_.screen();
    splash.setTop(half(static_cast<double>(screen.height()) - splash.height()));
    splash.setLeft(half(static_cast<double>(screen.width()) - splash.width()));
}

void Rules::aboutBox() {
    // Translators: the about box; %1 is the maker's e-mail address.
    app_.msgBox(runtime::fill(app_.tr("VelMora, by Kivra. For more information e-mail %1"),
                              {kContactEmail}),
                runtime::MsgBoxStyle::Information, title());
}

std::string Rules::banner(const std::string& name) const {
    // Translators: the turn banner; %1 is the player's name as typed, which may be empty.
    return runtime::fill(app_.tr("%1's go"), {name});
}

void Rules::winCheck(int player) {
    const runtime::TextBox& total = player == 1 ? form1_.Text5 : form1_.Text6;
    const runtime::TextBox& name = player == 1 ? form1_.Text1 : form1_.Text2;

    // The target is the one text a user types that is read as a number: while it is not a
    // number in range, there is nothing to announce.
    const std::optional<std::int16_t> target = integerRead(form1_.Text3.text());
    if (!target) return;
    const std::string winner = name.text();
    if (realRead(total.text()) >= *target) {
        // Translators: %1 is the winner's name as typed, which may be empty.
        app_.msgBox(runtime::fill(app_.tr("%1 is the winner!"), {winner}),
                    runtime::MsgBoxStyle::Information,
                    // Translators: the title of the winner's box; VelMora is the game's name.
                    app_.tr("VelMora Winner"));
    }
    if (realRead(total.text()) >= *target) form1_.Command2.setEnabled(true);
}

}  // namespace velmora
