// What a Throw costs in instructions, counted by callgrind and so the same from run to run.
//
//   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=DIR/cg.%p
//            throw_cost game|floor [repetitions]
//
// game:  the whole game in real widgets on the offscreen platform. First its start, once:
//          "start 0 splash"    the splash loaded, shown and painted, and what the run time does
//                              in the splash's second (its timer held meanwhile)
//          "start 0 timer"     the splash's timer event: the splash unloaded, both game windows
//                              built and shown
//          "start 0 paint"     then the first paint of both windows
//        Then two names typed and Start pressed. Each repetition is two throws, each followed
//        by a Retrieve that is not counted:
//          "throw I handler"   input::click on the Throw picture: the Throw handler and what its
//                              property writes do to the widgets (the dart moved 134 times, ...)
//          "throw I board"     then a repaint of the whole board window
//          "throw I card"      then a repaint of the whole status card
//          "loop I handler"    a second throw's handler, as above
//          "loop I paint"      then what the event loop paints for it: the posted update
//                              requests of both windows, their dirty regions only
// floor: one empty 383 x 242 window, as bench/floor.cpp shows it:
//          "floor I repaint"   a repaint of the whole window
//        and once, after the repetitions, a second window of that size built, shown and painted:
//          "window 0 bare"     empty
//          "window 0 label"    with one line of text: the difference is what the first text
//                              of a process costs
//
// Only what lies between the markers is counted: each CALLGRIND_DUMP_STATS_AT writes the
// count since the last one to its own file, named by the marker. Outside valgrind the markers
// do nothing and the program only runs through the same steps.
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "program/program.h"
#include "qt/formwindow.h"
#include "qt/qtruntime.h"
#include "runtime/application.h"
#include "runtime/input.h"
#include "runtime/random.h"
#include "tests/support/headless.h"
#include "tests/support/recordingmessagebox.h"

namespace {

void dump(const std::string& marker) {
    CALLGRIND_DUMP_STATS_AT(marker.c_str());
}

// Runs the event loop for a fifth of a second: time for a paint and for what it schedules.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

int runGame(QApplication& qapp, int repetitions) {
    qt::setUpToolkit(qapp);
    // The real screen; a box that is recorded, so that a win does not wait for a click that
    // never comes.
    testing_support::RecordingMessageBox messages;
    // The real generator on a clock that stands still: the same draws in every run, so that
    // the counts are the same too.
    testing_support::FakeClock clock;
    runtime::ClockSeededRandom random{clock, 1};
    qt::QtScreen screen;
    qt::QtWindowSystem windows{[] {}};
    runtime::Application app{{messages, random, screen, windows}};
    velmora::Program program{app};

    // The splash's second, its timer held so that it ends here and not while callgrind
    // slows the program down.
    CALLGRIND_TOGGLE_COLLECT;
    program.start();
    program.kivraStart.Timer1.setEnabled(false);
    settle();
    dump("start 0 splash");
    program.kivraStart.Timer1.setEnabled(true);
    program.kivraStart.Timer1.fire();
    dump("start 0 timer");
    QApplication::processEvents();
    dump("start 0 paint");
    CALLGRIND_TOGGLE_COLLECT;

    qt::FormWindow* board = windows.windowFor(program.form2);
    qt::FormWindow* card = windows.windowFor(program.form1);
    if (board == nullptr || card == nullptr) {
        std::fputs("throw_cost: the game windows did not open\n", stderr);
        return 1;
    }
    runtime::input::type(program.form1.Text1, "ann");
    runtime::input::type(program.form1.Text2, "bob");
    runtime::input::click(program.form1.Command2);
    QApplication::processEvents();

    const auto retrieve = [&] {
        runtime::input::click(program.form2.Picture2);
        QApplication::processEvents();
    };
    const auto throwTaken = [&] {
        if (!program.form2.Picture2.visible()) {
            std::fputs("throw_cost: the Throw was refused\n", stderr);
            std::exit(1);
        }
    };

    for (int i = 0; i < repetitions; ++i) {
        const std::string n = std::to_string(i);

        CALLGRIND_TOGGLE_COLLECT;
        runtime::input::click(program.form2.Picture1);
        dump("throw " + n + " handler");
        board->repaint();
        dump("throw " + n + " board");
        card->repaint();
        dump("throw " + n + " card");
        CALLGRIND_TOGGLE_COLLECT;
        throwTaken();
        QApplication::processEvents();
        retrieve();

        CALLGRIND_TOGGLE_COLLECT;
        runtime::input::click(program.form2.Picture1);
        dump("loop " + n + " handler");
        QCoreApplication::sendPostedEvents();
        dump("loop " + n + " paint");
        CALLGRIND_TOGGLE_COLLECT;
        throwTaken();
        QApplication::processEvents();
        retrieve();
    }
    return 0;
}

int runFloor(int repetitions) {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QWidget window;
    window.setWindowTitle("VelMora floor");
    window.resize(383, 242);
    window.show();
    QApplication::processEvents();
    for (int i = 0; i < repetitions; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        window.repaint();
        dump("floor " + std::to_string(i) + " repaint");
        CALLGRIND_TOGGLE_COLLECT;
        QApplication::processEvents();
    }
    for (const bool label : {false, true}) {
        CALLGRIND_TOGGLE_COLLECT;
        auto* second = new QWidget;
        second->resize(383, 242);
        if (label) (new QLabel(QStringLiteral("VelMora floor"), second))->move(8, 8);
        second->show();
        QApplication::processEvents();
        dump(label ? "window 0 label" : "window 0 bare");
        CALLGRIND_TOGGLE_COLLECT;
        delete second;
        QApplication::processEvents();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::string_view(argv[1]) != "game" && std::string_view(argv[1]) != "floor")) {
        std::fputs("usage: throw_cost game|floor [repetitions]\n", stderr);
        return 2;
    }
    const bool game = std::string_view(argv[1]) == "game";
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 10;
    // Painting in memory: no display is needed, and none is waited for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    return game ? runGame(qapp, repetitions) : runFloor(repetitions);
}
