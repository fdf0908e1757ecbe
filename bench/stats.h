// A series of measurements and its summaries.
#pragma once

// Figures as the bench keeps them: every value of a series, and the callgrind counts.
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Stats {
    std::vector<double> values;
    bool empty() const { return values.empty(); }
    void add(double v) { values.push_back(v); }
    double min() const;
    double max() const;
    double median() const;
};

// The ratio of two medians, if both are there.
std::optional<double> ratioOf(const Stats& a, const Stats& b);

// Instruction counts by marker, "throw 3 handler" read as counts["throw handler"][3].
using Counts = std::map<std::string, std::map<int, double>>;

// The counts of every callgrind dump in the folder (files cg.*).
Counts loadCallgrind(const std::string& dir);

// Sums of parts per repetition; the first repetition (index 0) apart from the rest.
Stats series(const Counts& counts, std::initializer_list<const char*> parts, bool first);

}  // namespace bench
