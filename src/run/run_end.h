// The ends of a run: its exit status, and the report of a run-time error on the console.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/text.h"
#include "host/host.h"
#include "run/run_observer.h"

namespace torvel {

// Every end once had status 0, so a failed run looked like success to a script; these tell the
// ends apart, and nothing that the console or the files show depends on them.
enum ExitStatus : int {
    ExitNormal = 0,
    ExitRunError = 1,
    ExitUsage = 2,
};

// How a run ended, as the run itself hands it over: callers take the error from here, never from
// the console.
struct RunEnd {
    int status = ExitNormal;
    // The run-time error that ended the run, and the phase it met; its location() is the address
    // that its report shows.
    std::optional<RunError> error;
    RunPhase phase = RunPhase::OpenResults;
    // Failures closing the files after that error, each reported on the console after it.
    std::vector<RunError> closing;
};

// The report of a run-time error as the console shows it: an empty line, then
// '<message> in module TORVEL   at address XXXX:XXXX' and a line end.
Text runErrorReport(const RunError& error);

// That report's line alone: '<message> in module TORVEL   at address XXXX:XXXX'.
Text runErrorLine(const RunError& error);

// The same report in a buffer of its own, made without allocating, so that it can be written when
// memory is exhausted.
class ErrorReport {
public:
    explicit ErrorReport(const RunError& error);
    std::string_view text() const { return {bytes_, size_}; }

private:
    void append(std::string_view part);

    char bytes_[96];  // the longest message, the module and the address fit
    std::size_t size_ = 0;
};

// After the report or reports of a run: on an interactive console (standard input and output
// both terminals), the key prompt and the wait for one key.
void promptForKey(Host& host);

}  // namespace torvel
