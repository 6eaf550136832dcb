#include "run/run_end.h"

namespace torvel {

namespace {

constexpr const char* ModuleName = "TORVEL  ";

}  // namespace

Text runErrorReport(const RunError& error) {
    return Text("\r\n") + error.message() + " in module " + ModuleName + " at address " +
           error.location() + "\r\n";
}

void promptForKey(Host& host) {
    if (!host.isTerminal(host.standardInput()) || !host.isTerminal(host.standardOutput())) return;
    host.writeConsole("\r\nHit any key to return to system");
    host.awaitKey();
    host.writeConsole("\r\n");
}

}  // namespace torvel
