// The order of a run in one place: open the inputs and the output, read the header, the records
// and the calibration entries, compute, write the table, close, report. torvel runs it on its
// command line; torvel-check runs it without an output and observes it.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "host/host.h"
#include "measurement/run.h"
#include "run/run_end.h"
#include "run/run_observer.h"

namespace torvel {

inline constexpr const char* UsageLine =
    "Required Syntax:  TORVEL realtimeResultsFile calConcFile outputFile";

// The files of a run, each name as typed.
struct RunFiles {
    Text results;
    Text calibration;
    // None for a dry run: it reads and computes, but opens no output, writes nothing and reports
    // nothing on the console; its end is its only account.
    std::optional<Text> output;
};

// Runs the phases on the named files into run (fresh), telling observer of each step. A run-time
// error ends the run: it is reported on the console (a report that standard output does not take
// goes to standard error), every file is closed, a failure there reported the same way, and on an
// interactive console the key prompt follows.
RunEnd runFiles(Host& host, Run& run, const RunFiles& files, RunObserver* observer = nullptr);

// torvel's command line: the usage line for any other number of words than three, else runFiles
// on the three words in their typed spelling.
RunEnd runCommand(Host& host, Run& run, const std::vector<Text>& arguments);

// The same on a Run of its own; returns the exit status.
int runSequence(Host& host, const std::vector<Text>& arguments);

}  // namespace torvel
