// The table of figures, printed and as Markdown, with the floors beside the game.
#include "report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "procfs.h"

namespace bench {

namespace {

// One line of the table before formatting. The pointers in stats lead into the Figures or into the
// deques of the Table, so a row must not outlive either of them.
struct Row {
    std::string what;
    std::array<const Stats*, kSides> stats{};  // by Side; nullptr where there is none
    int decimals = 2;
    std::string target;
    std::string met;  // "yes", "no" or empty
    // The game's median over the floor's and over the label floor's.
    std::array<std::optional<double>, 2> ratio;
};

// Commas are set only in figures without decimals and from 10000 up: 9999 stays "9999", 12345
// becomes "12,345".
std::string fmt(double v, int decimals) {
    char buf[64];
    if (decimals == 0 && std::fabs(v) >= 1e4) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        std::string s = buf;
        // Works from the right, so an insertion does not shift the places still to come. The bound
        // keeps a comma from landing right after a minus sign: "-123456" gets one at 4, and the
        // loop stops at 1.
        for (int i = static_cast<int>(s.size()) - 3; i > (s[0] == '-' ? 1 : 0); i -= 3)
            s.insert(static_cast<std::size_t>(i), ",");
        return s;
    }
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A missing and an empty series both print as "-", so min, median and max are not asked of a
// series without values.
std::string triple(const Stats* s, int decimals) {
    if (s == nullptr || s->empty()) return "-";
    return fmt(s->min(), decimals) + " / " + fmt(s->median(), decimals) + " / " +
           fmt(s->max(), decimals);
}

// An empty answer means there was nothing to judge by, which the table keeps apart from a target
// missed. Both arguments are worked out before the call, so callers must guard their own
// dereferences, as timing() does by testing the optional again in the second one.
std::string meets(bool known, bool met) {
    if (!known) return "";
    return met ? "yes" : "no";
}

// Builds the rows; the figures made from others live as long as the table.
class Table {
public:
    // Keeps references, not copies: options and figures must outlive the table.
    Table(const Options& o, const Figures& f) : o_(o), f_(f) {}

    std::vector<Row> rows;

    // Rows keep the returned address. Adding at the end of a deque leaves its elements where they
    // are; a vector would move them as it grows and leave earlier rows pointing at nothing.
    const Stats* keep(Stats s) { return &derived_.emplace_back(std::move(s)); }

    // sides is null or the first of kSides series in the order of Side. The returned reference
    // leads into the rows vector, which the next add may move, so a caller must finish with one
    // row before it adds another.
    Row& add(std::string what, const Stats* sides, int decimals, std::string target = "") {
        Row& r = rows.emplace_back();
        r.what = std::move(what);
        r.decimals = decimals;
        r.target = std::move(target);
        if (sides != nullptr) {
            for (int s = 0; s < kSides; ++s) r.stats[static_cast<std::size_t>(s)] = &sides[s];
            r.ratio[0] = ratioOf(sides[kGame], sides[kFloor]);
            r.ratio[1] = ratioOf(sides[kGame], sides[kLabelFloor]);
        }
        return r;
    }
    // Passing null for the sides leaves the floors' pointers null and both ratios empty, so those
    // columns show "-" and blanks.
    Row& addGame(std::string what, const Stats* game, int decimals, std::string target = "") {
        Row& r = add(std::move(what), nullptr, decimals, std::move(target));
        r.stats[kGame] = game;
        return r;
    }

    // Each series less a constant, side by side.
    const Stats* less(const Stats* sides, double amount) {
        // The array goes into the deque first and is filled there, so the pointer handed out stays
        // good while the table lives. A value of 1003.2 less 1000 is stored as 3.2.
        Stats* out = derivedSides_.emplace_back().data();
        for (int s = 0; s < kSides; ++s)
            for (double v : sides[s].values) out[s].add(v - amount);
        return out;
    }

    // Rows are printed in the order they are added. A name that begins with two blanks marks a
    // detail of the row above it, and markdownName turns those blanks into an indent.
    void timing() {
        const Figures& F = f_;
        // The figures with a floor are met within a tenth of it: the splash against the bare
        // floor (neither shows text), what shows text against the floor with a label.
        Row& start =
            add("start -> first window viewable (ms)", F.startMs, 2, "game <= 1.1 x floor");
        start.met = meets(start.ratio[0].has_value(), start.ratio[0] && *start.ratio[0] <= 1.1);
        Row& startPainted = add("  painted (ms)", F.startPaintedMs, 2, "game <= 1.1 x floor");
        startPainted.met = meets(startPainted.ratio[0].has_value(),
                                 startPainted.ratio[0] && *startPainted.ratio[0] <= 1.1);
        // Each game run less the floor run after it: what the game adds, with less of the noise
        // that moves both.
        Stats paired;
        // Runs are matched by their index, so both series must have been filled in run order. If
        // one is shorter, the extra runs of the other are left out.
        const std::size_t pairs =
            std::min(F.startMs[kGame].values.size(), F.startMs[kFloor].values.size());
        for (std::size_t i = 0; i < pairs; ++i)
            paired.add(F.startMs[kGame].values[i] - F.startMs[kFloor].values[i]);
        addGame("  game less the floor, run by run (ms)", keep(paired), 2);

        Row& later = add("first window viewable -> the windows after it viewable (ms)", F.splashMs,
                         2, "game <= 1.1 x label");
        // This row is judged by ratio[1], the floor with a label, unlike the start rows, which use
        // ratio[0].
        later.met = meets(later.ratio[1].has_value(), later.ratio[1] && *later.ratio[1] <= 1.1);
        Row& viewable =
            add("  the same, less 1000 ms", less(F.splashMs, 1000), 2, "game: median <= 3 ms");
        const Stats* v = viewable.stats[kGame];
        // Judged on the game's own median, not on a ratio: medians of 1002.5 ms before the
        // subtraction become 2.5 here and meet the 3 ms.
        viewable.met = meets(!v->empty(), !v->empty() && v->median() <= 3);
        // add() has filled in ratios, but with 1000 ms taken off, the floor's remainder can be
        // close to zero: 2 ms over 0.1 ms would read as 20 times the floor.
        viewable.ratio = {};
        Row& painted = add("  painted, less 1000 ms", less(F.splashPaintedMs, 1000), 2);
        painted.ratio = {};

        Row& mem =
            add("peak resident memory while running (MiB)", F.memMiB, 1, "game <= 1.1 x label");
        mem.met = meets(mem.ratio[1].has_value(), mem.ratio[1] && *mem.ratio[1] <= 1.1);
        add("  the kernel's VmHWM then (MiB)", F.hwmMiB, 1);
        add("  ru_maxrss, the shutdown included (MiB)", F.maxrssMiB, 1);

        const std::string idleWhat = fmt(o_.idleSeconds, 0) + " s idle";
        Row& ticks = add("CPU ticks in " + idleWhat, F.idleTicks, 0, "0");
        // The target is an absolute zero, and the floor's own count may be zero as well, so no
        // ratio is shown.
        ticks.ratio = {};
        const Stats& t = F.idleTicks[kGame];
        // The maximum is tested, not the median, so a single tick in one run is enough for a "no".
        // The wake-ups below are judged in the same way.
        ticks.met = meets(!t.empty(), !t.empty() && t.max() == 0);
        add("  on-CPU time in " + idleWhat + " (ms)", F.idleCpuMs, 2).ratio = {};
        Row& wakeups = add("wake-ups in " + idleWhat, F.idleWakeups, 0, "0");
        wakeups.ratio = {};
        const Stats& w = F.idleWakeups[kGame];
        wakeups.met = meets(!w.empty(), !w.empty() && w.max() == 0);

        // A copy, so that the first throws can be added to it while F.throwMs still holds the
        // later ones alone for the comparison further down.
        Stats allThrows = F.throwMs;
        for (double x : F.firstThrowMs.values) allThrows.add(x);
        // Within a frame for 99 throws in a hundred: the nearest rank.
        std::vector<double> sorted = allThrows.values;
        std::sort(sorted.begin(), sorted.end());
        // The rank is rounded up and counted from 1, hence the - 1: for 150 throws, 148.5 becomes
        // 149 and index 148, with one slower throw allowed above it. Below 100 throws the rank is
        // the last one, so p99 is the slowest throw. An empty series must not reach the index, as
        // it would wrap below zero.
        const double p99 = sorted.empty() ? 0
                                          : sorted[static_cast<std::size_t>(std::ceil(
                                                       0.99 * static_cast<double>(sorted.size()))) -
                                                   1];
        Row& throws = addGame("Throw click -> dart painted, every throw (ms)", keep(allThrows), 2,
                              "99th percentile <= 16 ms (" + fmt(p99, 2) + ")");
        throws.met = meets(!sorted.empty(), !sorted.empty() && p99 <= 16);
        // Sets the first throws against the later ones of the same game, so this target needs no
        // floor. With medians of 6 ms and 5 ms it is 1.20, which is also what the target column
        // shows.
        const std::optional<double> firstOverLater = ratioOf(F.firstThrowMs, F.throwMs);
        Row& first =
            addGame("  first Throw of a run (ms)", &F.firstThrowMs, 2,
                    "<= 1.2 x later" +
                        (firstOverLater ? " (" + fmt(*firstOverLater, 2) + ")" : std::string()));
        first.met = meets(firstOverLater.has_value(), firstOverLater && *firstOverLater <= 1.2);
        addGame("  later Throws (ms)", &F.throwMs, 2);
    }

    // Adds nothing when no callgrind directory is given or the game's counts come back empty. The
    // floor's counts are not tested.
    void instructions() {
        if (o_.callgrind.empty()) return;
        const Counts game = loadCallgrind(o_.callgrind + "/game");
        const Counts floor = loadCallgrind(o_.callgrind + "/floor");
        if (game.empty()) return;
        // Takes three separate series and lays them out in the order of Side, as add() expects.
        // They are moved into derivedSides_ because the rows go on pointing at them after this
        // method returns.
        const auto sides = [&](Stats g, Stats f, Stats l) {
            Stats* out = derivedSides_.emplace_back().data();
            out[kGame] = std::move(g);
            out[kFloor] = std::move(f);
            out[kLabelFloor] = std::move(l);
            return out;
        };
        // The label column gets an empty series, which prints as "-".
        const auto only = [&](Stats g, Stats f) { return sides(std::move(g), std::move(f), {}); };

        // No target of its own: the dart's 134 moves are part of it, and what a player sees is
        // the click-to-paint time above.
        addGame("instructions: Throw handler (input::click)",
                keep(series(game, {"throw handler"}, false)), 0);
        // The same two labels are read twice, apart only in the last argument: false for the
        // figures shown as later Throws, true for the one shown as the first Throw of the process.
        const Stats later = series(game, {"throw handler", "throw board"}, false);
        const Stats first = series(game, {"throw handler", "throw board"}, true);
        add("instructions: handler + board repaint | floor: repaint",
            only(later, series(floor, {"floor repaint"}, false)), 0);
        // The limit is 1.1 here and 1.2 for the times in timing(); the two targets are separate
        // and each is also spelt out in its row's text.
        const std::optional<double> firstOverLater = ratioOf(first, later);
        Row& firstRow =
            add("  the first Throw of the process",
                only(first, series(floor, {"floor repaint"}, true)), 0,
                "<= 1.1 x later" +
                    (firstOverLater ? " (" + fmt(*firstOverLater, 2) + ")" : std::string()));
        firstRow.met = meets(firstOverLater.has_value(), firstOverLater && *firstOverLater <= 1.1);
        addGame("instructions: status card repaint", keep(series(game, {"throw card"}, false)), 0);
        add("instructions: handler + event-loop paint (dirty parts, both windows)",
            only(series(game, {"loop handler", "loop paint"}, false),
                 series(floor, {"floor repaint"}, false)),
            0);
        addGame("instructions: the splash shown, painted, and its idle second",
                keep(series(game, {"start splash"}, true)), 0);
        // Here all three columns are filled, and each floor brings a label of its own: "window
        // bare" for the plain one, "window label" for the one with text.
        add("instructions: the splash's timer event and the windows' first paint | floors: a "
            "second window built, shown and painted",
            sides(series(game, {"start timer", "start paint"}, true),
                  series(floor, {"window bare"}, true), series(floor, {"window label"}, true)),
            0);
        addGame("  the timer event alone (build and show both windows)",
                keep(series(game, {"start timer"}, true)), 0);
    }

private:
    const Options& o_;
    const Figures& f_;
    // Both are deques because rows point into them. Elements may be added at the end but not
    // removed while a row is in use.
    std::deque<Stats> derived_;
    std::deque<std::array<Stats, kSides>> derivedSides_;
};

// A row's figures as text. The terminal table and the Markdown one both take them from cellsOf, so
// rounding and the signs for missing values are the same in both.
struct Cells {
    std::array<std::string, kSides> stats;
    std::array<std::string, 2> ratio;
};

Cells cellsOf(const Row& r) {
    Cells c;
    for (int s = 0; s < kSides; ++s)
        c.stats[static_cast<std::size_t>(s)] =
            triple(r.stats[static_cast<std::size_t>(s)], r.decimals);
    for (std::size_t i = 0; i < 2; ++i) c.ratio[i] = r.ratio[i] ? fmt(*r.ratio[i], 2) : "";
    return c;
}

// Goes over the rows twice: once to format them all and find the widest cell of each column, then
// to print them, so the widths are known before the first line goes out.
void printTable(const Options& o, const Figures& F, const std::vector<Row>& rows) {
    std::vector<Cells> cells;
    // The starting widths leave room for the headings: 4 is the length of "what", and 22 is more
    // than the 18 characters of "floor with a label".
    std::size_t w0 = 4;
    std::array<std::size_t, kSides> w{22, 22, 22};
    for (const Row& r : rows) {
        cells.push_back(cellsOf(r));
        w0 = std::max(w0, r.what.size());
        for (std::size_t s = 0; s < kSides; ++s)
            w[s] = std::max(w[s], cells.back().stats[s].size());
    }
    std::printf(
        "\nFigures (min / median / max; ratios of medians), %zu runs of each, idle after %.0f ms "
        "settling, %d throws a run, pixels polled every %d us + a round trip\n\n",
        F.startMs[kGame].values.size(), o.settleMs, o.throws, o.pollUs);
    const auto line = [&](const std::string& what, const std::array<std::string, kSides>& s,
                          const std::array<std::string, 2>& ratio, const std::string& target,
                          const std::string& met) {
        // Each * takes its width from an int argument, hence the casts. A width only pads and does
        // not cut, so a target longer than 26 characters stays whole and pushes "met" to the right
        // in its line.
        std::printf("%-*s  %-*s  %-*s  %-*s  %-10s  %-11s  %-26s  %s\n", static_cast<int>(w0),
                    what.c_str(), static_cast<int>(w[0]), s[0].c_str(), static_cast<int>(w[1]),
                    s[1].c_str(), static_cast<int>(w[2]), s[2].c_str(), ratio[0].c_str(),
                    ratio[1].c_str(), target.c_str(), met.c_str());
    };
    line("what", {"game", "floor", "floor with a label"}, {"game/floor", "game/label"}, "target",
         "met");
    for (std::size_t i = 0; i < rows.size(); ++i)
        line(rows[i].what, cells[i].stats, cells[i].ratio, rows[i].target, rows[i].met);
    // Shows the idle details of every run, but for memory only the first entry kept for each side,
    // and no memory line where there is none.
    for (int side = 0; side < kSides; ++side) {
        std::printf("\n%s, who woke while idle: ", sideName(side));
        for (const std::string& d : F.idleDetail[side]) std::printf("%s; ", d.c_str());
        if (!F.memDetail[side].empty())
            std::printf("\n%s, memory at the end of idling: %s", sideName(side),
                        F.memDetail[side].front().c_str());
    }
    std::printf("\nCPU over a whole run (ms, ru_utime+ru_stime): game %s, floor %s, label %s\n",
                triple(&F.runCpuMs[kGame], 0).c_str(), triple(&F.runCpuMs[kFloor], 0).c_str(),
                triple(&F.runCpuMs[kLabelFloor], 0).c_str());
    std::printf("exec -> first window viewable (ms): game %s, floor %s, label %s\n",
                triple(&F.startExecMs[kGame], 2).c_str(), triple(&F.startExecMs[kFloor], 2).c_str(),
                triple(&F.startExecMs[kLabelFloor], 2).c_str());
}

// The row's name for Markdown: the indent kept, arrows drawn, bars escaped.
std::string markdownName(const std::string& what) {
    std::string out;
    std::size_t k = 0;
    // rfind with position 0 looks at the start alone, so this is a test for a prefix; k then skips
    // the two blanks already replaced.
    if (what.rfind("  ", 0) == 0) {
        out = "&nbsp;&nbsp;";
        k = 2;
    }
    for (; k < what.size(); ++k) {
        if (what.compare(k, 2, "->") == 0) {
            out += "→";
            // Steps over the '-', and the loop's own step passes the '>'.
            ++k;
        } else if (what[k] == '|') {
            // A bare bar would end the table cell, and some row names hold one.
            out += "\\|";
        } else {
            out += what[k];
        }
    }
    return out;
}

void writeMarkdown(const Options& o, const Figures& F, const std::vector<Row>& rows,
                   const std::string& loadBefore, const std::string& loadAfter) {
    // Opening it this way empties a file that is already there, so each report replaces the last.
    std::ofstream md(o.markdown);
    md << "| what | game | floor | floor with a label | game/floor | game/label | target | met "
          "|\n";
    // Must have as many columns as the heading above and the rows below, eight, or the text is not
    // read as a table.
    md << "| --- | --- | --- | --- | --- | --- | --- | --- |\n";
    for (const Row& r : rows) {
        const Cells c = cellsOf(r);
        // Only the name goes through markdownName, so a target text must not contain a bar.
        md << "| " << markdownName(r.what) << " | " << c.stats[0] << " | " << c.stats[1] << " | "
           << c.stats[2] << " | " << c.ratio[0] << " | " << c.ratio[1] << " | " << r.target << " | "
           << r.met << " |\n";
    }
    md << "\n"
       << F.startMs[kGame].values.size()
       << " runs of each, taking turns (game, floor, floor with a label), min / median / max and "
          "the ratios of the medians; idle measured after "
       << o.settleMs << " ms settling; " << o.throws
       << " throws a run; instructions by callgrind on the offscreen platform; load average "
       << loadBefore << " before, " << loadAfter << " after.\n";
    std::printf("\nMarkdown table written to %s\n", o.markdown.c_str());
}

}  // namespace

// Takes the first three figures of the line, the averages over 1, 5 and 15 minutes, and adds the
// number of CPUs, without which a load says little. If the file cannot be read, the figures stay
// blank.
std::string loadAverage() {
    std::istringstream in(slurp("/proc/loadavg"));
    std::string a;
    std::string b;
    std::string c;
    in >> a >> b >> c;
    return a + " " + b + " " + c + " on " + std::to_string(std::thread::hardware_concurrency()) +
           " CPUs";
}

void report(const Options& o, const Figures& figures, const std::string& loadBefore,
            const std::string& loadAfter) {
    // The table must live until both outputs are done, since its rows point into it. The order of
    // the next two calls is the order of the rows: times and memory first, then the instruction
    // counts.
    Table table(o, figures);
    table.timing();
    table.instructions();
    printTable(o, figures, table.rows);
    std::printf("load average: %s before, %s after\n", loadBefore.c_str(), loadAfter.c_str());
    if (!o.markdown.empty()) writeMarkdown(o, figures, table.rows, loadBefore, loadAfter);
}

}  // namespace bench
