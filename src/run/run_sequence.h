// The whole control of a run: the command line, the three files, and every phase once, in order.
#pragma once

#include <vector>

#include "host/host.h"
#include "base/text.h"

namespace torvel {

inline constexpr const char* UsageLine =
    "Required Syntax:  TORVEL realtimeResultsFile calConcFile outputFile";

// Runs TORVEL on the given program arguments and returns the exit status: 0 after a normal end,
// 1 after a run-time error report, 2 after the usage line. A run's data lives in a Run of its
// own, so runs can follow one another in one process, or go on side by side.
int runSequence(Host& host, const std::vector<Text>& arguments);

class Run;
// The same on a Run that the caller made (fresh, on its host), which keeps the data of the run
// for the caller to look at afterwards.
int runSequence(Run& run, const std::vector<Text>& arguments);

}  // namespace torvel
