// The services a program asks of its platform (message box, clock, generator, screen, windows),
// each small enough to fake in a test.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/types.h"

namespace runtime {

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Returns when the user has pressed OK; until then no other window takes input.
    virtual void show(std::string_view prompt, MsgBoxStyle style, std::string_view title) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t ticks() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // Mixes the clock into the running state.
    virtual void reseed() = 0;
    // Uniform in [0, 1), strictly below 1.
    virtual float next() = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual int width() const = 0;  // twips
    virtual int height() const = 0;
};

class Form;

// What shows the forms: builds a form's views when it loads, drops them when it unloads,
// and stops the program.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual void attach(Form& form) = 0;
    virtual void detach(Form& form) = 0;
    virtual void quit() = 0;
    // Says a line to a screen reader's user at once, without a key from them; shows nothing.
    virtual void announce(std::string_view /*text*/) {}
};

}  // namespace runtime
