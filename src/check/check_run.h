// torvel-check as a whole: the command line, the report, the plot, the flags file and the exit
// status.
#pragma once

#include <vector>

#include "base/text.h"
#include "check/check_options.h"
#include "check/check_report.h"
#include "host/host.h"

namespace torvel {

// Runs torvel-check on its program arguments. Reads the files through the host and writes
// nothing but the plot and the flags file, when they are asked for; the report comes back in
// the result.
CheckResult runCheck(Host& host, const std::vector<Text>& arguments);

// The same for the command line, but the report goes to the host's standard output (a JSON
// report a piece at a time as it is made, so that it is never held whole) and the result's output
// stays empty. When the standard output does not take all of it, the status is CheckUsage and
// the errors say so.
CheckResult runCheckOnConsole(Host& host, const std::vector<Text>& arguments);

// The line of the standard error that says why there is no plot or flags file (what): torvel
// would stop with a run-time error.
Text noOutputLine(const Text& what);

}  // namespace torvel
