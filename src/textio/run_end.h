// The ends of a run: the normal end, the end after the usage line, and the end after a RunError.
//
// Every end closes all files. The end is a thrown RunEnded that the run sequence turns into its
// exit status, so that a run can be made in-process; only main ends the process.
#pragma once

#include "host/host.h"
#include "textio/run_error.h"

namespace torvel {

// A mend of the old system's status 0 for every end: a failed run must not look like success.
enum ExitStatus : int {
    ExitNormal = 0,
    ExitRunError = 1,
    ExitUsage = 2,
};

struct RunEnded {
    int exitStatus;
};

// closeAll, then the end with the given status. Never returns.
[[noreturn]] void endRun(int exitStatus = ExitNormal);

// The end after a RunError: the report on the console, all files closed (a failure there is
// reported the same way), the key prompt on an interactive console. Returns the exit status.
int endAfterRunError(Host& host, const RunError& error);

}  // namespace torvel
