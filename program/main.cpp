// VelMora: the splash, then the board and the status card, until Exit or a close box.
// It reads no command line: the toolkit is given the program's name alone.
#include "forms/pictures.h"
#include "game/identity.h"
#include "program/program.h"
#include "qt/host.h"

int main() {
    qt::Host host({velmora::kName, velmora::kDisplayVersion, velmora::kMaker, velmora::kAppId,
                   velmora::pictures::target, "velmora"});
    velmora::Program program(host.app());
    program.start();
    return host.exec();
}
