#pragma once

#include <memory>
#include <string>

#include "runtime/types.h"

namespace forms {
class Application;
}

namespace forms::qt {

struct Identity {
    std::string name;     // the application's name
    std::string version;  // as the program shows it
    std::string organization;
    std::string desktopFileName;  // without ".desktop": lets the desktop match windows to the entry
    Picture icon;
};

// Whether a window system can be reached: a display to show the windows on, or a platform
// chosen by QT_QPA_PLATFORM.
bool displayAvailable();

// The forms run time on Qt: the toolkit, the real services and the event loop.
class Host {
public:
    Host(int& argc, char** argv, const Identity& identity);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Application& app();
    // Runs until the program ends; the exit code.
    int exec();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace forms::qt
