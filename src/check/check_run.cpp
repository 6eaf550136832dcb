#include "check/check_run.h"

#include "check/check_files.h"
#include "check/check_json.h"
#include "check/check_summary.h"
#include "check/check_text_report.h"
#include "check/drift_plot.h"
#include "check/flags_table.h"

#ifndef TORVEL_VERSION
#define TORVEL_VERSION "unknown"
#endif

namespace torvel {

namespace {

constexpr const char* HelpText =
    "Reads a data set of torvel the way torvel reads it, with torvel's own readers and\n"
    "computation, and explains what its table will hold: per channel the records, the\n"
    "references and which records get a concentration; per calibration entry the channel it\n"
    "gives a value; why each cell of the table is what it is; each inner reference computed\n"
    "from its neighbours; and the findings: errors that stop torvel, warnings about the traps\n"
    "in the files that change the table without a word, and notes. It never writes a table.\n"
    "\n"
    "Options:\n"
    "  --format=text|json   the report as text (the default) or as one JSON document\n"
    "  --fail-on=GRADE      the lowest grade that makes the status other than 0: note,\n"
    "                       warning (the default) or error\n"
    "  --plot FILE.svg      draw every channel's drift correction into FILE.svg as well\n"
    "  --flags FILE         write a table of torvel's shape that says why each cell is what\n"
    "                       it is\n"
    "  --set NAME=VALUE     a tolerance of the checks (see the manual; repeatable)\n"
    "  --settings FILE      tolerances from FILE, one NAME=VALUE a line; --set wins\n"
    "  --ignore=CODE,...    leave out the warnings and notes of these codes\n"
    "  --summary LIST       check every data set of LIST (one a line: the results file, a\n"
    "                       TAB, the calibration file, named from LIST's folder) and\n"
    "                       write a TSV table of them, a line for each\n"
    "  --help               show this help and end\n"
    "  --version            show the version and end\n"
    "\n"
    "Exit status: 0 when nothing at or above the threshold was found (by default: only\n"
    "notes), 1 for warnings, 3 when torvel would stop with a run-time error, 2 for a usage\n"
    "error or a report, plot or flags file that cannot be written. With 3, or when the\n"
    "plot or the flags file cannot be written, both are left empty.\n";

// An output that the options may name.
struct Output {
    const std::optional<Text>& name;
    const char* what;
    Text (*render)(const CheckReport&);
};

// Empties an output of an earlier run, since this run gives none (why), and says so.
void leaveEmpty(Host& host, const Output& output, const std::vector<Text>& inputs,
                const Text& why, CheckReport& report, Text& errors) {
    Text problem;
    const Emptying done = emptyOutputFile(host, *output.name, inputs, problem);
    Text line = "torvel-check: no " + Text(output.what) + ", " + why;
    if (done == Emptying::Emptied) line += "; " + *output.name + " is left empty";
    if (done == Emptying::Input) line += "; " + *output.name + " is left as it is: " + problem;
    if (done == Emptying::Failed) {
        line += "; cannot empty " + *output.name + ": " + problem;
        report.status = CheckUsage;
    }
    errors += line + "\n";
}

// Writes the plot and the flags file that the options ask for, each rendered from the report.
// When torvel would stop, or one of them cannot be written (which makes the status CheckUsage),
// neither stands: each is left empty, so that none of an earlier run stays beside a table that
// this data set does not give.
void writeOutputs(Host& host, const CheckOptions& options, CheckReport& report, Text& errors) {
    std::vector<Text> inputs = {options.resultsName, options.calibrationName};
    if (options.settingsName) inputs.push_back(*options.settingsName);
    const Output outputs[] = {{options.plotName, "plot", driftPlot},
                              {options.flagsName, "flags file", flagsTable}};
    Text why = report.findings.computed ? "" : "since torvel would stop with a run-time error";
    enum class Tried { No, Written, Failed, FailedUnopened } tried[2] = {Tried::No, Tried::No};
    for (int k = 0; k < 2 && why.empty(); ++k) {
        const Output& output = outputs[k];
        if (!output.name) continue;
        bool opened = false;
        const FileProblem problem =
            writeOutputFile(host, *output.name, output.render(report), inputs, &opened);
        tried[k] = !problem ? Tried::Written : opened ? Tried::Failed : Tried::FailedUnopened;
        if (!problem) continue;
        report.status = CheckUsage;
        errors += "torvel-check: cannot write the " + Text(output.what) + " " + *output.name +
                  ": " + *problem + "\n";
        why = "since the " + Text(output.what) + " cannot be written";
    }
    if (why.empty()) return;
    for (int k = 0; k < 2; ++k) {
        // One that was never opened keeps what it had: the line above said why.
        if (!outputs[k].name || tried[k] == Tried::FailedUnopened) continue;
        leaveEmpty(host, outputs[k], inputs,
                   tried[k] == Tried::Failed ? Text("as it cannot be written") : why, report,
                   errors);
    }
}

// The settings of the options over those of the settings file, or what is wrong with the file.
std::optional<Text> readSettings(Host& host, const CheckOptions& options, CheckSettings& settings) {
    CheckSettings base;
    if (options.settingsName) {
        Text bytes;
        if (const FileProblem unread = readWholeFile(host, *options.settingsName, bytes))
            return "cannot read the settings file " + *options.settingsName + ": " + *unread;
        if (const auto problem = applySettingsFile(base, bytes))
            return "the settings file " + *options.settingsName + ", " + *problem;
    }
    settings = checkSettings(options, std::move(base));
    return std::nullopt;
}

// Why the standard output took not all of the report.
Text consoleProblem(Host& host, HostFault fault) {
    if (host.isClosedStream(host.standardOutput())) return "it is closed";
    return faultText(fault);
}

// A JSON report goes to console, when there is one, as it is made; every other report comes back
// whole in the result.
CheckResult run(Host& host, const std::vector<Text>& arguments, const JsonSink* console) {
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
    CheckSettings settings;
    if (const auto problem = readSettings(host, options, settings)) {
        result.status = CheckUsage;
        result.errors = "torvel-check: " + *problem + "\n";
        return result;
    }
    if (options.summaryName) return runSummary(host, options, settings);
    if (options.plotName && options.flagsName &&
        (*options.plotName == *options.flagsName ||
         sameByTorvelRules(host, *options.plotName, *options.flagsName))) {
        result.status = CheckUsage;
        result.errors = "torvel-check: the plot and the flags file cannot have one name\n";
        return result;
    }

    CheckReport report = checkDataSet(host, options.resultsName, options.calibrationName, settings);
    writeOutputs(host, options, report, result.errors);
    result.status = report.status;
    if (options.format != ReportFormat::Json)
        result.output = textReport(report);
    else if (console)
        checkJson(report, *console);
    else
        result.output = checkJson(report);
    return result;
}

}  // namespace

Text noOutputLine(const Text& what) {
    return "torvel-check: no " + what + ", since torvel would stop with a run-time error\n";
}

CheckResult runCheck(Host& host, const std::vector<Text>& arguments) {
    return run(host, arguments, nullptr);
}

CheckResult runCheckOnConsole(Host& host, const std::vector<Text>& arguments) {
    // After the first fault nothing more is written: the bytes after a gap would be no report.
    HostFault fault = HostFault::None;
    const JsonSink console = [&](std::string_view piece) {
        if (fault == HostFault::None && !piece.empty()) fault = host.writeConsole(piece);
    };
    CheckResult result = run(host, arguments, &console);
    console(result.output);
    result.output.clear();
    if (fault != HostFault::None) {
        // A report lost, or cut short, must not pass for one that was read.
        result.status = CheckUsage;
        result.errors += "torvel-check: cannot write the report to the standard output: " +
                         consoleProblem(host, fault) + "\n";
    }
    return result;
}

}  // namespace torvel
