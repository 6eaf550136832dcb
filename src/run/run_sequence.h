// The whole control of a run: the command line, the three files, and every phase once, in order.
#pragma once

#include <vector>

#include "host/host.h"
#include "textio/text.h"

namespace torvel {

inline constexpr const char* UsageLine =
    "Required Syntax:  TORVEL realtimeResultsFile calConcFile outputFile";

// Runs TORVEL on the given program arguments and returns the exit status: 0 after a normal end,
// 1 after a run-time error report, 2 after the usage line. Every run starts from the initial
// state, so runs can follow one another in one process.
int runSequence(Host& host, const std::vector<Text>& arguments);

// Puts every table, counter and file of a run back to the state at the start of a process.
void resetRunState();

}  // namespace torvel
