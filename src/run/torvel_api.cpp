#include <stdexcept>

#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"
#include "torvel/torvel.h"

namespace torvel {

namespace {

std::string wordOf(const RunInput& input, const std::string& what, const char* memoryName) {
    if (input.kind == RunInput::Contents) return std::string(OverlayHost::Root) + "/" + memoryName;
    if (!isCommandWord(input.bytes))
        throw std::invalid_argument(
            "the name of the " + what +
            " must be one word of the command line: not empty, and without a blank, '#', CR "
            "or NUL");
    return input.bytes;
}

// The command line's run on host, with the end as the run hands it over.
RunOutcome outcomeOf(Host& host, const std::vector<std::string>& arguments) {
    Run run;
    const RunEnd end = runCommand(host, run, arguments);
    RunOutcome outcome;
    outcome.status = end.status;
    if (end.error) {
        outcome.errorNumber = end.error->number();
        outcome.errorMessage = end.error->message();
        outcome.errorReport = runErrorLine(*end.error);
    }
    return outcome;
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
    RunOutcome outcome = outcomeOf(host, {"res.dat", "cal.dat", "out.txt"});
    outcome.console = std::move(host.console);
    if (host.exists(directory + "out.txt")) outcome.output = host.contentOf(directory + "out.txt");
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
    RunOutcome outcome = outcomeOf(host, words);
    outcome.console = host.console();
    if (host.exists(words[2])) outcome.output = host.contentOf(words[2]);
    return outcome;
}

}  // namespace torvel
