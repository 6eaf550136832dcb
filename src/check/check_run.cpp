#include "check/check_run.h"

#include "check/check_options.h"
#include "check/check_report.h"
#include "check/data_set.h"
#include "check/drift_plot.h"
#include "check/findings.h"
#include "textio/files.h"

#ifndef TORVEL_VERSION
#define TORVEL_VERSION "unknown"
#endif

namespace torvel {

namespace {

constexpr const char* HelpText =
    "Reads a data set of torvel the way torvel reads it, with torvel's own readers and\n"
    "computation, and explains what its table will hold: per channel the records, the\n"
    "references and which records get a concentration; per calibration entry the channel it\n"
    "gives a value; which cells of the table are 0 and why; and warnings about the traps in the\n"
    "files that give a wrong table without an error. It never writes a table.\n"
    "\n"
    "Options:\n"
    "  --plot FILE.svg  draw every channel's drift correction into FILE.svg as well\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n"
    "\n"
    "Exit status: 0 when there is nothing to warn about, 1 for warnings or a run-time error\n"
    "that would stop torvel, 2 for a usage error or a plot that cannot be written.\n";

Text faultText(HostFault fault) {
    switch (fault) {
        case HostFault::NotFound:
            return "no such file";
        case HostFault::PathNotFound:
            return "a directory of its path is missing";
        case HostFault::AccessDenied:
            return "permission denied";
        case HostFault::Locked:
            return "the file is locked";
        case HostFault::ReadOnly:
            return "a read-only file system";
        case HostFault::IsDirectory:
            return "it is a directory";
        case HostFault::NoSpace:
            return "no space left";
        case HostFault::Io:
            return "an input/output error";
        default:
            return "the system refused it";
    }
}

bool sameFile(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.inode == b.inode;
}

// Writes the plot as a new version of the file; an input file of the check is never written.
std::optional<Text> writePlot(Host& host, const Text& name, const Text& svg,
                              const std::vector<Text>& inputs) {
    const std::string path =
        !name.empty() && name[0] == '/' ? name : host.workingDirectory() + "/" + name;
    FileStatus target;
    if (host.statusOf(path, target) == HostFault::None) {
        if (target.isDirectory) return Text("it is a directory");
        for (const Text& input : inputs) {
            FileStatus status;
            if (host.statusOf(resolveName(host, input).hostPath, status) == HostFault::None &&
                sameFile(status, target))
                return "it is the input file " + input;
        }
    }
    FileHandle handle;
    HostFault fault = host.openForWriting(path, handle);
    if (fault == HostFault::NotFound) {
        fault = host.createFile(path);
        if (fault == HostFault::None) fault = host.openForWriting(path, handle);
    }
    if (fault != HostFault::None) return faultText(fault);
    fault = host.truncateFile(handle);
    std::size_t written = 0;
    while (fault == HostFault::None && written < svg.size()) {
        std::size_t stored = 0;
        fault = host.writeFile(handle, svg.data() + written, svg.size() - written, stored);
        if (fault == HostFault::None && stored == 0) fault = HostFault::NoSpace;
        written += stored;
    }
    const HostFault closing = host.closeFile(handle);
    if (fault == HostFault::None) fault = closing;
    if (fault != HostFault::None) return faultText(fault);
    return std::nullopt;
}

}  // namespace

CheckResult runCheck(Host& host, const std::vector<Text>& arguments) {
    CheckResult result;
    CheckOptions options;
    if (const auto problem = parseCheckOptions(arguments, options)) {
        result.status = CheckUsage;
        result.errors = "torvel-check: " + problem->text + "\n" + CheckUsageLine +
                        "\nTry 'torvel-check --help' for more.\n";
        return result;
    }
    if (options.help) {
        result.output = Text(CheckUsageLine) + "\n\n" + HelpText;
        return result;
    }
    if (options.version) {
        result.output = "torvel-check " TORVEL_VERSION "\n";
        return result;
    }

    const DataSet data = readDataSet(host, options.resultsName, options.calibrationName);
    const Findings findings = examine(data);
    result.output = checkReport(data, findings);
    result.status = data.failure || !findings.warnings.empty() ? CheckWarnings : CheckClean;

    if (options.plotName) {
        if (!findings.computed) {
            result.errors =
                "torvel-check: no plot, since torvel would stop with a run-time "
                "error\n";
            return result;
        }
        const auto failed = writePlot(host, *options.plotName, driftPlot(data, findings),
                                      {options.resultsName, options.calibrationName});
        if (failed) {
            result.status = CheckUsage;
            result.errors =
                "torvel-check: cannot write the plot " + *options.plotName + ": " + *failed + "\n";
        }
    }
    return result;
}

}  // namespace torvel
