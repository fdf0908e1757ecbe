// velmora_bench: the game against the toolkit's floor, side by side, on the X server named by
// DISPLAY (bench/run.sh starts a private one). Game and floor runs take turns; each run starts
// the program, watches its windows appear and paint, lets it idle, plays (the game) or waits
// (the floors), ends it and reads what it cost. Nothing here judges a figure: the tool prints
// them, with the targets beside them, and exits 0 whenever every run could be measured.
//
//   xclient   the X connections: map events stamped as they come, XTest input, pixels
//   child     starting the programs and ending them on every way out
//   procfs    CPU time, wake-ups and resident memory from /proc
//   layout    where the game's controls are, from the build's layout.json
//   dart      the dart's picture, to see it painted
//   runs      the measurements: a game run and a floor run
//   stats     series, medians, the callgrind counts of bench/throw_cost
//   report    the table, printed and as Markdown
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "child.h"
#include "report.h"
#include "runs.h"

namespace {

void usage() {
    std::fputs(
        "usage: velmora_bench --game PATH --floor PATH --layout FILE [--runs N]\n"
        "         [--idle-seconds S] [--idle-runs N] [--settle-ms MS] [--throws N]\n"
        "         [--poll-us US] [--timeout-s S] [--log-dir DIR] [--callgrind DIR]\n"
        "         [--markdown FILE]\n"
        "The X server is the one DISPLAY names, and its root window is painted over: bench/run.sh\n"
        "starts a private one. FILE is the build's layout.json. The floor is run twice a round,\n"
        "bare and with --label.\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Options o;
    const auto integer = [](int& field) {
        return [&field](const std::string& v) { field = std::stoi(v); };
    };
    const auto real = [](double& field) {
        return [&field](const std::string& v) { field = std::stod(v); };
    };
    const auto text = [](std::string& field) {
        return [&field](const std::string& v) { field = v; };
    };
    const std::map<std::string, std::function<void(const std::string&)>> options{
        {"--game", text(o.game)},
        {"--floor", text(o.floor)},
        {"--layout", text(o.layout)},
        {"--runs", integer(o.runs)},
        {"--idle-seconds", real(o.idleSeconds)},
        {"--idle-runs", integer(o.idleRuns)},
        {"--settle-ms", real(o.settleMs)},
        {"--throws", integer(o.throws)},
        {"--poll-us", integer(o.pollUs)},
        {"--timeout-s", real(o.timeoutS)},
        {"--log-dir", text(o.logDir)},
        {"--callgrind", text(o.callgrind)},
        {"--markdown", text(o.markdown)},
    };
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                usage();
                return 0;
            }
            const auto it = options.find(a);
            if (it == options.end()) throw std::invalid_argument("unknown option " + a);
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            it->second(argv[++i]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_bench: %s\n", e.what());
        usage();
        return 2;
    }
    if (o.game.empty() || o.floor.empty() || o.layout.empty() || o.runs < 1 || o.throws < 1) {
        usage();
        return 2;
    }
    bench::endChildOnSignals();
    const std::string loadBefore = bench::loadAverage();
    bench::Runs runs(o);
    runs.run();
    bench::report(runs.options(), runs.figures(), loadBefore, bench::loadAverage());
    return 0;
}
