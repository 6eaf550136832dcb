#include "run/run_end.h"

namespace torvel {

namespace {

constexpr const char* ModuleName = "TORVEL  ";

}  // namespace

Text runErrorReport(const RunError& error) {
    return "\r\n" + runErrorLine(error) + "\r\n";
}

Text runErrorLine(const RunError& error) {
    return Text(error.message()) + " in module " + ModuleName + " at address " + error.location();
}

void promptForKey(Host& host) {
    if (!host.isTerminal(host.standardInput()) || !host.isTerminal(host.standardOutput())) return;
    host.writeConsole("\r\nHit any key to return to system");
    host.awaitKey();
    host.writeConsole("\r\n");
}

}  // namespace torvel
