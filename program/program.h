// The whole game on a forms run time: its three windows, each event wired to its handler,
// and the start-up sequence.
#pragma once

#include <string>

#include "forms/form1.h"
#include "forms/form2.h"
#include "forms/kivrastart.h"
#include "game/rules.h"

namespace velmora {

class Program {
public:
    explicit Program(runtime::Application& app);
    // Unloads what is still loaded, so that no view outlives the controls it shows.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Loads the splash, which centres itself, and shows it; a second later the game takes over.
    void start();

    KivraStart kivraStart;
    Form1 form1;
    Form2 form2;

private:
    void splashTimer();
    // What a player who follows the game by ear hears after a throw, at Start and at Reset:
    // what a sighted one reads off the windows meanwhile, in the windows' own words.
    void announceThrow();
    void announceTurn();
    void announceReset();
    // "Ann's go.": whose go it is, by the banner's words.
    std::string whoseGo(int player) const;
    // "Ann 83, Bob 51.": both totals as the card shows them, in its order.
    std::string totals() const;
    // "Play up until: 350.": the target's caption and the box's text.
    std::string target() const;

    runtime::Application& app_;
    Rules rules_;
};

}  // namespace velmora
