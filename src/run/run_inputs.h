// A whole run on inputs handed over in-process, as the library API makes it, keeping the run's
// data beside its outcome: a caller that shows the table learns from it which cells the run
// computed.
#pragma once

#include "measurement/run.h"
#include "torvel/torvel.h"

namespace torvel {

struct InputRun {
    RunOutcome outcome;
    Run run;  // the channels and records as the run left them
};

// `torvel results calibration outputFile` with the output in memory: contents stand as the
// files of an otherwise empty working directory when both inputs are contents, else in the
// memory directory of an OverlayHost over the real system, where names are read by TORVEL's own
// rules. A name that no command line carries whole is refused with std::invalid_argument.
InputRun runInputs(const RunInput& results, const RunInput& calibration);

}  // namespace torvel
