// VelMora: the splash, then the board and the status card, until Exit or a close box.
#include <cstdio>

#include "game/config.h"
#include "program/program.h"
#include "runtime/qt/host.h"
#include "windows/pictures.h"

int main(int argc, char** argv) {
    if (!forms::qt::displayAvailable()) {
        std::fputs(
            "velmora: no display found (DISPLAY is not set); start it from a desktop session, "
            "or under a virtual one: xvfb-run -a velmora\n",
            stderr);
        return 1;
    }
    forms::qt::Host host(
        argc, argv,
        {"VelMora", VELMORA_DISPLAY_VERSION, "Kivra", VELMORA_APP_ID, velmora::pictures::target});
    velmora::Program program(host.app());
    program.start();
    return host.exec();
}
