// A run on inputs handed over in-process, as torvel::runOnInputs makes it, that keeps the run's
// data as well: Python's table needs to know which cells the run computed.
#pragma once

#include "measurement/run.h"
#include "torvel/torvel.h"

namespace torvel {

struct RunData {
    RunOutcome outcome;
    Run run;  // the run's channels and records as the run left them
};

// The same run, outcome and refusals as runOnInputs(results, calibration).
RunData runKeepingData(const RunInput& results, const RunInput& calibration);

}  // namespace torvel
