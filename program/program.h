// The whole game on a forms run time: its three windows, each event wired to its handler,
// and the start-up sequence.
#pragma once

#include "game/rules.h"
#include "forms/form1.h"
#include "forms/form2.h"
#include "forms/kivrastart.h"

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
    // What a player who follows the game by ear hears after a throw, and whose go it is.
    void announceThrow();
    void announceTurn();

    runtime::Application& app_;
    Rules rules_;
};

}  // namespace velmora
