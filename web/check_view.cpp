#include "check_view.h"

#include "check/check_run.h"
#include "host/memory_host.h"

namespace torvel {

CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName) {
    // The plot goes to a directory of its own, so that no name of an input can reach it.
    static const std::string PlotPath = "/plot/drift.svg";
    MemoryHost host;
    const std::string directory = host.workingDirectory() + "/";
    host.addFile(directory + resultsName, std::string(results));
    host.addFile(directory + calibrationName, std::string(calibration));
    host.addDirectory("/plot");
    const CheckResult result = runCheck(host, {"--plot", PlotPath, resultsName, calibrationName});

    const CheckResult json = runCheck(host, {"--format=json", resultsName, calibrationName});

    CheckView view;
    view.status = result.status;
    view.json = json.output;
    view.report = result.output;
    view.errors = result.errors;
    if (host.exists(PlotPath)) view.plot = host.contentOf(PlotPath);
    return view;
}

}  // namespace torvel
