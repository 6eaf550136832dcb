#include "check/check_inputs.h"

#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"

namespace torvel {

CheckResult checkOnInputs(const RunInput& results, const RunInput& calibration) {
    if (results.kind == RunInput::Contents && calibration.kind == RunInput::Contents) {
        MemoryHost host;
        const std::string directory = host.workingDirectory() + "/";
        host.addFile(directory + "results.dat", results.bytes);
        host.addFile(directory + "calconc.dat", calibration.bytes);
        return runCheck(host, {"--format=json", "results.dat", "calconc.dat"});
    }
    PosixHost system;
    OverlayHost host(system);
    auto wordOf = [&host](const RunInput& input, const char* memoryName) {
        if (input.kind == RunInput::Name) return input.bytes;
        const std::string path = std::string(OverlayHost::Root) + "/" + memoryName;
        host.addFile(path, input.bytes);
        return path;
    };
    const std::string resultsWord = wordOf(results, "results.dat");
    const std::string calibrationWord = wordOf(calibration, "calconc.dat");
    return runCheck(host, {"--format=json", resultsWord, calibrationWord});
}

}  // namespace torvel
