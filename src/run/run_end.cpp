/*
 * Builds the report of a run-time error, in a fixed buffer for use without allocating or as an
 * allocated Text, and holds an interactive console until a key comes.
 */
#include "run/run_end.h"

#include <algorithm>
#include <cstring>

namespace torvel {

namespace {

constexpr const char* ModuleName = "TORVEL  ";

}  // namespace

ErrorReport::ErrorReport(const RunError& error) {
    // One char beyond LocationSize, since the string_view made from location below measures it up
    // to a NUL.
    char location[RunError::LocationSize + 1];
    error.writeLocation(location);
    for (std::string_view part :
         {std::string_view("\r\n"), std::string_view(error.message()),
          std::string_view(" in module "), std::string_view(ModuleName),
          std::string_view(" at address "), std::string_view(location), std::string_view("\r\n")})
        append(part);
}

void ErrorReport::append(std::string_view part) {
    // Cut to the room left: once size_ reaches the 96 bytes, later parts add nothing instead of
    // running past bytes_.
    const std::size_t taken = std::min(part.size(), sizeof bytes_ - size_);
    std::memcpy(bytes_ + size_, part.data(), taken);
    size_ += taken;
}

Text runErrorReport(const RunError& error) {
    return Text(ErrorReport(error).text());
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
