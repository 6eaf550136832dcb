// The command line of torvel-check: options in any position, then exactly two file names, or a
// list of data sets with --summary.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "check/check_report.h"
#include "check/findings.h"

namespace torvel {

enum class ReportFormat { Plain, Json };

struct CheckOptions {
    bool help = false;
    bool version = false;
    Text resultsName;
    Text calibrationName;
    std::optional<Text> plotName;
    std::optional<Text> flagsName;
    std::optional<Text> summaryName;
    ReportFormat format = ReportFormat::Plain;
    Grade failOn = Grade::Warning;     // the lowest grade that makes the status other than 0
    std::optional<Text> settingsName;  // --settings: a file of NAME=VALUE lines
    std::vector<std::pair<Text, Text>> tolerances;  // --set NAME=VALUE, in their order
    std::vector<Text> ignored;                      // --ignore: finding codes left out
};

// What a command of torvel-check gives.
struct CheckResult {
    int status = 0;  // its exit status, a CheckStatus
    Text output;     // for the standard output
    Text errors;     // for the standard error
};

// What was wrong with the command line, as one sentence without its program name.
struct UsageProblem {
    Text text;
};

inline constexpr const char* CheckUsageLine =
    "Usage: torvel-check [--format=text|json] [--fail-on=note|warning|error]\n"
    "                    [--set NAME=VALUE]... [--settings FILE] [--ignore=CODE,...]\n"
    "                    [--plot FILE.svg] [--flags FILE] realtimeResultsFile calConcFile\n"
    "       torvel-check [--format=text|json] [--fail-on=note|warning|error]\n"
    "                    [--set NAME=VALUE]... [--settings FILE] [--ignore=CODE,...] --summary "
    "LIST";

// Options may stand before, between or after the files; "--" ends them. --help and --version win
// over every other word. A file name that torvel's own command line could not carry (a blank,
// '#', a CR, an empty name) is a problem too, since torvel would not read that file.
std::optional<UsageProblem> parseCheckOptions(const std::vector<Text>& arguments,
                                              CheckOptions& options);

// The settings of the verdict that the options give: the one way from options to settings. The
// tolerances of --set stand over those of base (the defaults, or those of a settings file).
CheckSettings checkSettings(const CheckOptions& options, CheckSettings base = {});

// A file name that torvel's command line could not carry, or nothing.
std::optional<UsageProblem> checkFileName(const Text& name);

}  // namespace torvel
