#include "torvel/torvel.h"

#include "host/memory_host.h"
#include "run/run_sequence.h"

namespace torvel {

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
    return outcome;
}

}  // namespace torvel
