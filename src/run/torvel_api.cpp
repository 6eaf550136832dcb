#include "torvel/torvel.h"

#include <stdexcept>

#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "base/run_error.h"

namespace torvel {

namespace {

// The report begins with CR LF and the message, followed by " in module ".
void readError(RunOutcome& outcome) {
    if (outcome.status != ExitRunError) return;
    const std::size_t end = outcome.console.find(" in module ");
    if (outcome.console.compare(0, 2, "\r\n") != 0 || end == std::string::npos) return;
    outcome.errorMessage = outcome.console.substr(2, end - 2);
    for (int number = 1; number <= 255; ++number) {
        if (outcome.errorMessage == runErrorMessage(number) &&
            outcome.errorMessage != runErrorMessage(0)) {
            outcome.errorNumber = number;
            break;
        }
    }
}

std::string wordOf(const RunInput& input, const std::string& what, const char* memoryName) {
    if (input.kind == RunInput::Contents) return std::string(OverlayHost::Root) + "/" + memoryName;
    if (input.bytes.empty() ||
        input.bytes.find_first_of(std::string(" #\r\0", 4)) != std::string::npos)
        throw std::invalid_argument(
            "the name of the " + what +
            " must be one word of the command line: not empty, and without a blank, '#', CR "
            "or NUL");
    return input.bytes;
}

}  // namespace

int runCommandLine(Host& host, const std::vector<std::string>& arguments) {
    return runSequence(host, arguments);
}

RunOutcome runOnContents(std::string_view results, std::string_view calibration) {
    MemoryHost host;
    const std::string directory = host.workingDirectory() + "/";
    host.addFile(directory + "res.dat", std::string(results));
    host.addFile(directory + "cal.dat", std::string(calibration));
    RunOutcome outcome;
    outcome.status = runCommandLine(host, {"res.dat", "cal.dat", "out.txt"});
    outcome.console = std::move(host.console);
    if (host.exists(directory + "out.txt")) outcome.output = host.contentOf(directory + "out.txt");
    readError(outcome);
    return outcome;
}

RunOutcome runOnInputs(const RunInput& results, const RunInput& calibration) {
    if (results.kind == RunInput::Contents && calibration.kind == RunInput::Contents)
        return runOnContents(results.bytes, calibration.bytes);
    const std::vector<std::string> words = {wordOf(results, "results file", "RES.DAT"),
                                            wordOf(calibration, "calibration file", "CAL.DAT"),
                                            std::string(OverlayHost::Root) + "/OUT.TXT"};
    PosixHost system;
    OverlayHost host(system);
    if (results.kind == RunInput::Contents) host.addFile(words[0], results.bytes);
    if (calibration.kind == RunInput::Contents) host.addFile(words[1], calibration.bytes);
    RunOutcome outcome;
    outcome.status = runCommandLine(host, words);
    outcome.console = host.console();
    if (host.exists(words[2])) outcome.output = host.contentOf(words[2]);
    readError(outcome);
    return outcome;
}

}  // namespace torvel
