/*
 * Ends a run in one of two ways, both through closeAll: endRun leaves by exception, while
 * endAfterRunError reports the error and any that closing raises, then returns a status.
 */
#include "textio/run_end.h"

#include <optional>

#include "textio/files.h"

namespace torvel {

namespace {

constexpr const char* ModuleName = "TORVEL  ";

void report(Host& host, const RunError& error) {
    for (std::string_view piece : {std::string_view("\r\n"), std::string_view(error.message()),
                                   std::string_view(" in "), std::string_view("module "),
                                   std::string_view(ModuleName), std::string_view(" at address ")})
        host.writeConsole(piece);
    host.writeConsole(error.location());
    host.writeConsole("\r\n");
}

}  // namespace

void endRun(int exitStatus) {
    // A RunError raised here leaves in place of RunEnded, and exitStatus is then not delivered.
    closeAll();
    throw RunEnded{exitStatus};
}

int endAfterRunError(Host& host, const RunError& error) {
    std::optional<RunError> pending = error;
    while (pending) {
        report(host, *pending);
        // Emptied before closing, so only a new failure in closeAll brings another round.
        pending.reset();
        try {
            closeAll();
        } catch (const RunError& closing) {
            // The file that failed is closed already, so this ends.
            pending = closing;
        }
    }
    // With either side redirected, the run ends without waiting for a key.
    if (host.isTerminal(host.standardInput()) && host.isTerminal(host.standardOutput())) {
        host.writeConsole("\r\nHit any key to return to system");
        host.awaitKey();
        host.writeConsole("\r\n");
    }
    return ExitRunError;
}

}  // namespace torvel
