// The ends of a run: its exit status, and the report of a run-time error on the console.
#pragma once

#include "host/host.h"
#include "base/run_error.h"
#include "base/text.h"

namespace torvel {

// Every end once had status 0, so a failed run looked like success to a script; these tell the
// ends apart, and nothing that the console or the files show depends on them.
enum ExitStatus : int {
    ExitNormal = 0,
    ExitRunError = 1,
    ExitUsage = 2,
};

// The report of a run-time error as the console shows it: an empty line, then
// '<message> in module TORVEL   at address XXXX:XXXX' and a line end.
Text runErrorReport(const RunError& error);

// After the report or reports of a run: on an interactive console (standard input and output
// both terminals), the key prompt and the wait for one key.
void promptForKey(Host& host);

}  // namespace torvel
