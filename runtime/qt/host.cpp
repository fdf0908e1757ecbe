/*
 * Brings up Qt and the services an Application needs, and runs the event loop. The Host
 * constructor gives Qt the program's identity, builds the parts, then sets the icon and the
 * toolkit. The caller reaches the Application through app() and hands control to Qt with exec().
 * displayAvailable needs no Host, so it can be asked first.
 */
#include "runtime/qt/host.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "runtime/application.h"
#include "runtime/qt/convert.h"
#include "runtime/qt/qtruntime.h"
#include "runtime/random.h"

namespace forms::qt {

bool displayAvailable() {
    const std::array names{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    return std::any_of(names.begin(), names.end(), [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset. Only the environment is read; no connection
        // is tried.
        return value != nullptr && *value != '\0';
    });
}

struct Host::Parts {
    Parts(int& argc, char** argv) : qapp(argc, argv) {}

    // Members are built in this order and destroyed in reverse: QApplication outlives the rest,
    // the clock exists before random reads its ticks, and app goes before the services it was
    // given.
    QApplication qapp;
    QtWindowSystem windowSystem;
    QtMessageBox messageBox;
    QtScreen screen;
    SystemClock clock;
    ClockSeededRandom random{clock, clock.ticks()};
    Application app{{messageBox, random, screen, windowSystem}};
};

Host::Host(int& argc, char** argv, const Identity& identity) {
    QCoreApplication::setApplicationName(toQString(identity.name));
    QCoreApplication::setApplicationVersion(toQString(identity.version));
    QCoreApplication::setOrganizationName(toQString(identity.organization));
    QGuiApplication::setDesktopFileName(toQString(identity.desktopFileName));
    // QApplication keeps the reference to argc and uses argv, so both must outlive the Host.
    parts_ = std::make_unique<Parts>(argc, argv);
    if (identity.icon) QApplication::setWindowIcon(toIcon(identity.icon));
    setUpToolkit(parts_->qapp);
}

Host::~Host() = default;

Application& Host::app() {
    return parts_->app;
}

int Host::exec() {
    return QApplication::exec();
}

}  // namespace forms::qt
