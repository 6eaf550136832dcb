// torvel-check as a whole: the command line, the report, the plot and the exit status.
#pragma once

#include <vector>

#include "host/host.h"
#include "textio/text.h"

namespace torvel {

enum CheckStatus : int {
    CheckClean = 0,     // nothing to warn about
    CheckWarnings = 1,  // warnings, or a run-time error that would stop torvel
    CheckUsage = 2,     // a usage error, or a plot that cannot be written
};

struct CheckResult {
    int status = CheckClean;
    Text output;  // for the standard output
    Text errors;  // for the standard error
};

// Runs torvel-check on its program arguments. Reads the two files through the host and writes
// nothing but the plot file, when one is asked for.
CheckResult runCheck(Host& host, const std::vector<Text>& arguments);

}  // namespace torvel
