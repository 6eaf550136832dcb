/*
 * Runs the command on inputs given as contents or as names and gathers its end, console text and
 * output into one InputRun. Two contents run on a MemoryHost alone; otherwise an OverlayHost holds
 * the contents and the output above the real system. Both ways go through runCommandInto, so
 * status and error are filled alike.
 */
#include "run/run_inputs.h"

#include <stdexcept>

#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"
#include "run/command_tail.h"
#include "run/run_end.h"
#include "run/run_sequence.h"

namespace torvel {

namespace {

// A name as typed; contents under a name of the memory directory.
std::string wordOf(const RunInput& input, const std::string& what, const char* memoryName) {
    if (input.kind == RunInput::Contents) return std::string(OverlayHost::Root) + "/" + memoryName;
    // runCommand joins the words and splits them again: 'my res.dat' would become two words, and
    // the run would end with the usage line.
    if (!isCommandWord(input.bytes))
        throw std::invalid_argument(
            "the name of the " + what +
            " must be one word of the command line: not empty, and without a blank, '#', CR "
            "or NUL");
    return input.bytes;
}

// The command line's run on host, with the end as the run hands it over.
void runCommandInto(Host& host, const std::vector<std::string>& words, InputRun& into) {
    const RunEnd end = runCommand(host, into.run, words);
    into.outcome.status = end.status;
    if (!end.error) return;
    into.outcome.errorNumber = end.error->number();
    into.outcome.errorMessage = end.error->message();
    into.outcome.errorReport = runErrorLine(*end.error);
}

}  // namespace

InputRun runInputs(const RunInput& results, const RunInput& calibration) {
    InputRun done;
    if (results.kind == RunInput::Contents && calibration.kind == RunInput::Contents) {
        MemoryHost host;
        const std::string directory = host.workingDirectory() + "/";
        host.addFile(directory + "res.dat", results.bytes);
        host.addFile(directory + "cal.dat", calibration.bytes);
        runCommandInto(host, {"res.dat", "cal.dat", "out.txt"}, done);
        done.outcome.console = std::move(host.console);
        // A run that fails before its output is opened leaves no out.txt, and outcome.output keeps
        // its initial value.
        if (host.exists(directory + "out.txt"))
            done.outcome.output = host.contentOf(directory + "out.txt");
        return done;
    }
    // Both names are checked before a host is made, so a refused one throws with nothing opened.
    const std::vector<std::string> words = {wordOf(results, "results file", "RES.DAT"),
                                            wordOf(calibration, "calibration file", "CAL.DAT"),
                                            std::string(OverlayHost::Root) + "/OUT.TXT"};
    PosixHost system;
    OverlayHost host(system);
    if (results.kind == RunInput::Contents) host.addFile(words[0], results.bytes);
    if (calibration.kind == RunInput::Contents) host.addFile(words[1], calibration.bytes);
    runCommandInto(host, words, done);
    done.outcome.console = host.console();
    if (host.exists(words[2])) done.outcome.output = host.contentOf(words[2]);
    return done;
}

}  // namespace torvel
