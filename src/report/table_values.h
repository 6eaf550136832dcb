// The concentration table read back from its text, for a caller that hands its numbers on (the
// Python and R packages): each number exactly as the table shows it, and per cell whether the run
// computed a concentration there, from the run's own walk of the channel (a cell without one
// shows 0, as a computed 0 does).
#pragma once

#include <vector>

#include "base/text.h"
#include "measurement/run.h"

namespace torvel {

struct TableValues {
    std::vector<Text> names;       // the channels' trimmed names, as the header gives them
    std::vector<long long> times;  // a row each
    std::vector<double> values;    // row by row, a channel each
    std::vector<bool> held;        // the same cells: a concentration that the run computed
};

// table: the bytes that writeConcentrationTable wrote for run, or empty where none was written.
TableValues readTableValues(const Text& table, const Run& run);

}  // namespace torvel
