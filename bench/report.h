// The bench's report: the table of every figure.
#pragma once

// The report: one table of figures with the targets beside them, printed and, if asked, written
// as Markdown. It judges nothing but says for each target whether the figures meet it.
#include "runs.h"

namespace bench {

void report(const Options& o, const Figures& figures, const std::string& loadBefore,
            const std::string& loadAfter);

// "0.52 0.40 0.33 on 15 CPUs"
std::string loadAverage();

}  // namespace bench
