// The fakes of the services (scripted generator, fake screen and window system) and the whole
// program on the model, for the headless tests and the fuzzers.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "program/program.h"
#include "runtime/application.h"
#include "runtime/form.h"
#include "tests/support/recordingmessagebox.h"

namespace testing_support {

// The three dart boxes as they read, "1" checked and "0" clear: "011" after a first dart.
inline std::string dartBoxes(const velmora::Form1& form1) {
    std::string boxes;
    for (const runtime::CheckBox* box : {&form1.Check1, &form1.Check2, &form1.Check3})
        boxes += box->value() == runtime::CheckValue::Checked ? '1' : '0';
    return boxes;
}

// Hands out the values a test queues, then repeats the last one.
class ScriptedRandom : public runtime::Random {
public:
    void reseed() override { ++reseeds; }
    float next() override {
        if (values.empty()) throw std::logic_error("ScriptedRandom: no value queued");
        const float value = values.front();
        if (values.size() > 1) values.pop_front();
        return value;
    }
    // The value r for which the integer part of scale * r + 1 is n.
    static float forDraw(int n, int scale) {
        return (static_cast<float>(n) - 0.5f) / static_cast<float>(scale);
    }

    std::deque<float> values{0.0f};
    int reseeds = 0;
};

class FakeClock : public runtime::Clock {
public:
    std::uint64_t ticks() override { return now; }
    std::uint64_t now = 0;
};

class FakeScreen : public runtime::Screen {
public:
    int width() const override { return widthTwips; }
    int height() const override { return heightTwips; }
    int widthTwips = 1024 * 15;
    int heightTwips = 768 * 15;
};

class RecordingWindowSystem : public runtime::WindowSystem {
public:
    void attach(runtime::Form& form) override { attached.push_back(&form); }
    void detach(runtime::Form& form) override { detached.push_back(&form); }
    void quit() override { ++quits; }
    void announce(std::string_view text) override { announced.emplace_back(text); }

    std::vector<runtime::Form*> attached;
    std::vector<std::string> announced;
    std::vector<runtime::Form*> detached;
    int quits = 0;
};

// An application on fakes of every service but the generator, which comes first.
struct FakeApp {
    explicit FakeApp(runtime::Random& random) : app{{messages, random, screen, windows}} {}

    testing_support::RecordingMessageBox messages;
    FakeScreen screen;
    RecordingWindowSystem windows;
    runtime::Application app;
};

struct WithScriptedRandom {
    ScriptedRandom random;
};

// The whole program on the model, with fakes for every service.
struct Headless : WithScriptedRandom, FakeApp {
    Headless() : FakeApp(random) {}

    velmora::Program program{app};
    velmora::Form1& form1 = program.form1;
    velmora::Form2& form2 = program.form2;

    // The game as the timer leaves it: the splash gone, both windows shown.
    void startGame() {
        program.start();
        program.kivraStart.Timer1.fire();
    }
};

}  // namespace testing_support
