// Series of measurements: medians, quantiles, and callgrind's instruction counts.
#include "stats.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bench {

// Dereferences the found iterator directly, so the series must hold at least one value.
double Stats::min() const {
    return *std::min_element(values.begin(), values.end());
}

double Stats::max() const {
    return *std::max_element(values.begin(), values.end());
}

// Sorts a copy, because recordStart reads values.back() as the latest measurement. An even count
// averages the middle pair: 1, 2, 4, 10 gives 3. The series must not be empty.
double Stats::median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<double> ratioOf(const Stats& a, const Stats& b) {
    // The empty checks come first because median() indexes into the values.
    if (a.empty() || b.empty() || b.median() == 0) return std::nullopt;
    return a.median() / b.median();
}

Counts loadCallgrind(const std::string& dir) {
    Counts out;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return out;
    while (const dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, "cg.", 3) != 0) continue;
        std::ifstream in(dir + "/" + e->d_name);
        std::string line;
        std::string marker;
        double total = -1;
        while (std::getline(in, line)) {
            const std::string trigger = "desc: Trigger: Client Request: ";
            if (line.rfind(trigger, 0) == 0) marker = line.substr(trigger.size());
            // atof stops at the first non-number, so only the first event's count is taken; the
            // last matching line wins.
            if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0)
                total = std::atof(line.c_str() + line.find(' ') + 1);
        }
        std::istringstream words(marker);
        std::string kind;
        std::string part;
        int index = -1;
        // A dump without a client-request marker leaves the words empty and is skipped, as is one
        // without a total.
        if (!(words >> kind >> index >> part) || total < 0) continue;
        kind += ' ';
        kind += part;
        out[kind][index] = total;
    }
    closedir(d);
    return out;
}

Stats series(const Counts& counts, std::initializer_list<const char*> parts, bool first) {
    Stats s;
    const auto base = counts.find(*parts.begin());
    if (base == counts.end()) return s;
    // The first part decides which repetitions are considered, so parts must not be empty.
    for (const auto& [index, v] : base->second) {
        if ((index == 0) != first) continue;
        double sum = 0;
        bool whole = true;
        for (const char* p : parts) {
            const auto it = counts.find(p);
            // A repetition lacking one part is dropped whole, since a partial sum would pass for a
            // cheaper one.
            if (it == counts.end() || !it->second.contains(index))
                whole = false;
            else
                sum += it->second.at(index);
        }
        if (whole) s.add(sum);
    }
    return s;
}

}  // namespace bench
