/*
 * Makes one run on two inputs and gathers its outcome and channel data. Two contents run wholly in
 * a MemoryHost; as soon as one input is a name, an OverlayHost over the real system keeps the
 * contents and the output in memory. Either way the host lives only for the call, so console and
 * output are taken from it before returning.
 */
#include "run_inputs.h"

#include <stdexcept>

#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"
#include "run/command_tail.h"
#include "run/run_end.h"
#include "run/run_sequence.h"

namespace torvel {

namespace {

// The words of runOnInputs: a name as typed, contents under a name of the memory directory.
std::string wordOf(const RunInput& input, const std::string& what, const char* memoryName) {
    if (input.kind == RunInput::Contents) return std::string(OverlayHost::Root) + "/" + memoryName;
    // Only a caller's name is tested; a refusal comes before any host exists.
    if (!isCommandWord(input.bytes))
        throw std::invalid_argument(
            "the name of the " + what +
            " must be one word of the command line: not empty, and without a blank, '#', CR "
            "or NUL");
    return input.bytes;
}

void takeEnd(const RunEnd& end, RunOutcome& outcome) {
    outcome.status = end.status;
    // Without an error the number stays 0 and both texts stay empty.
    if (!end.error) return;
    outcome.errorNumber = end.error->number();
    outcome.errorMessage = end.error->message();
    outcome.errorReport = runErrorLine(*end.error);
}

}  // namespace

RunData runKeepingData(const RunInput& results, const RunInput& calibration) {
    RunData data;
    if (results.kind == RunInput::Contents && calibration.kind == RunInput::Contents) {
        MemoryHost host;
        const std::string directory = host.workingDirectory() + "/";
        host.addFile(directory + "res.dat", results.bytes);
        host.addFile(directory + "cal.dat", calibration.bytes);
        takeEnd(runCommand(host, data.run, {"res.dat", "cal.dat", "out.txt"}), data.outcome);
        data.outcome.console = std::move(host.console);
        // A run may end before it creates the output; the text then stays empty.
        if (host.exists(directory + "out.txt"))
            data.outcome.output = host.contentOf(directory + "out.txt");
        return data;
    }
    // The same words serve below as keys: 0 results, 1 calibration, 2 output.
    const std::vector<std::string> words = {wordOf(results, "results file", "RES.DAT"),
                                            wordOf(calibration, "calibration file", "CAL.DAT"),
                                            std::string(OverlayHost::Root) + "/OUT.TXT"};
    // The overlay is built on this host, so it is declared first and destroyed last.
    PosixHost system;
    OverlayHost host(system);
    if (results.kind == RunInput::Contents) host.addFile(words[0], results.bytes);
    if (calibration.kind == RunInput::Contents) host.addFile(words[1], calibration.bytes);
    takeEnd(runCommand(host, data.run, words), data.outcome);
    data.outcome.console = host.console();
    if (host.exists(words[2])) data.outcome.output = host.contentOf(words[2]);
    return data;
}

}  // namespace torvel
