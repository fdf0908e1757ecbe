// The game's host on Qt: the toolkit, the real services and the event loop.
#pragma once

#include <memory>
#include <string>

#include "runtime/types.h"

namespace runtime {
class Application;
}

namespace qt {

struct Identity {
    std::string name;     // the application's name
    std::string version;  // as the program shows it
    std::string organization;
    std::string desktopFileName;  // without ".desktop": lets the desktop match windows to the entry
    runtime::Picture icon;
    std::string command;  // what a user types to start it; the toolkit's only argument
};

// The forms run time on Qt: the toolkit, the real services and the event loop.
class Host {
public:
    // When no window system can be reached, or its screen has fewer colours than the toolkit
    // draws with (15 bits), says so in one line on standard error, naming what was asked for
    // or the depth, and what to do, and ends the process with exit status 1.
    explicit Host(const Identity& identity);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    runtime::Application& app();
    // Runs until the program ends, not at all if it has ended already; the exit code.
    int exec();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qt
