// torvel-check as a whole: the command line, the report, the plot, the flags file and the exit
// status.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "check/findings.h"
#include "host/host.h"

namespace torvel {

enum CheckStatus : int {
    CheckClean = 0,     // nothing at or above the threshold (by default: only notes)
    CheckFindings = 1,  // findings at or above the threshold, none of them an error
    CheckUsage = 2,     // a usage error, or a plot or flags file that cannot be written
    CheckError = 3,     // torvel would stop with a run-time error
};

// The status that findings of this highest grade give, against the lowest grade that counts.
int gradeStatus(std::optional<Grade> highest, Grade failOn);

struct CheckResult {
    int status = CheckClean;
    Text output;  // for the standard output
    Text errors;  // for the standard error
};

// Runs torvel-check on its program arguments. Reads the files through the host and writes
// nothing but the plot and the flags file, when they are asked for.
CheckResult runCheck(Host& host, const std::vector<Text>& arguments);

}  // namespace torvel
