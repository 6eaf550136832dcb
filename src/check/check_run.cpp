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
    "                       TAB, the calibration file) and write one line for each\n"
    "  --help               show this help and end\n"
    "  --version            show the version and end\n"
    "\n"
    "Exit status: 0 when nothing at or above the threshold was found (by default: only\n"
    "notes), 1 for warnings, 3 when torvel would stop with a run-time error, 2 for a usage\n"
    "error or a plot or flags file that cannot be written.\n";

// Writes the plot and the flags file that the options ask for, each rendered from the report.
// A file that cannot be written makes the status CheckUsage.
void writeOutputs(Host& host, const CheckOptions& options, CheckReport& report, Text& errors) {
    const std::vector<Text> inputs = {options.resultsName, options.calibrationName};
    const auto write = [&](const std::optional<Text>& name, const char* what, auto render) {
        if (!name) return;
        if (!report.findings.computed) {
            errors += noOutputLine(what);
            return;
        }
        if (const FileProblem problem = writeOutputFile(host, *name, render(report), inputs)) {
            report.status = CheckUsage;
            errors += "torvel-check: cannot write the " + Text(what) + " " + *name + ": " +
                      *problem + "\n";
        }
    };
    write(options.plotName, "plot", driftPlot);
    write(options.flagsName, "flags file", flagsTable);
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

}  // namespace

Text noOutputLine(const Text& what) {
    return "torvel-check: no " + what + ", since torvel would stop with a run-time error\n";
}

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
    result.output = options.format == ReportFormat::Json ? checkJson(report) : textReport(report);
    return result;
}

}  // namespace torvel
