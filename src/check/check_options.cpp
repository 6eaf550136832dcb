#include "check/check_options.h"

#include "check/check_text.h"
#include "run/command_tail.h"
#include "textio/words.h"

namespace torvel {

namespace {

bool startsWith(const Text& text, const Text& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const Text& text, const Text& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

CheckSettings checkSettings(const CheckOptions& options) {
    CheckSettings settings;
    settings.failOn = options.failOn;
    return settings;
}

// The name must come out of torvel's own reading of a command line as the one word it was.
std::optional<UsageProblem> checkFileName(const Text& name) {
    if (name.empty()) return UsageProblem{"a file name is empty"};
    if (!isCommandWord(name))
        return UsageProblem{"torvel cannot be given the file name '" + shownText(name) +
                            "': its command line ends a name at a blank, '#', CR or NUL"};
    return std::nullopt;
}

std::optional<UsageProblem> parseCheckOptions(const std::vector<Text>& arguments,
                                              CheckOptions& options) {
    std::vector<Text> files;
    std::optional<UsageProblem> problem;
    const auto fail = [&](const Text& text) {
        if (!problem) problem = UsageProblem{text};
    };
    bool optionsEnded = false;
    bool formatGiven = false, failOnGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Text& word = arguments[i];
        if (optionsEnded || word == "-" || !startsWith(word, "-")) {
            files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            options.help = true;
            continue;
        }
        if (word == "--version") {
            options.version = true;
            continue;
        }
        // The options with a value: '--name value' or '--name=value'.
        const std::size_t equals = word.find('=');
        const Text option = word.substr(0, equals);
        if (option != "--plot" && option != "--flags" && option != "--summary" &&
            option != "--format" && option != "--fail-on") {
            fail("unknown option '" + word + "'");
            continue;
        }
        Text value;
        if (equals != Text::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            fail(option + " needs a value");
            continue;
        }
        if (value.empty()) {
            fail(option + " needs a value");
            continue;
        }
        if (option == "--format") {
            if (formatGiven) fail("--format is given twice");
            formatGiven = true;
            if (value == "text")
                options.format = ReportFormat::Plain;
            else if (value == "json")
                options.format = ReportFormat::Json;
            else
                fail("--format takes text or json, not '" + value + "'");
        } else if (option == "--fail-on") {
            if (failOnGiven) fail("--fail-on is given twice");
            failOnGiven = true;
            if (value == "note")
                options.failOn = Grade::Note;
            else if (value == "warning")
                options.failOn = Grade::Warning;
            else if (value == "error")
                options.failOn = Grade::Error;
            else
                fail("--fail-on takes note, warning or error, not '" + value + "'");
        } else {
            std::optional<Text>& name = option == "--plot"    ? options.plotName
                                        : option == "--flags" ? options.flagsName
                                                              : options.summaryName;
            if (name) fail(option + " is given twice");
            name = value;
        }
    }
    if (options.help || options.version) return std::nullopt;
    if (problem) return problem;
    if (options.plotName && !endsWith(upperText(*options.plotName), ".SVG"))
        return UsageProblem{"the plot's name must end in .svg, not '" + *options.plotName + "'"};
    if (options.summaryName) {
        if (options.plotName || options.flagsName)
            return UsageProblem{"--summary draws no plot and writes no flags"};
        if (!files.empty())
            return UsageProblem{
                "--summary takes its data sets from LIST, not from the command "
                "line"};
        return std::nullopt;
    }
    if (files.size() != 2)
        return UsageProblem{"expected two files, realtimeResultsFile and calConcFile, not " +
                            std::to_string(files.size())};
    for (const Text& name : files)
        if (auto bad = checkFileName(name)) return bad;
    options.resultsName = files[0];
    options.calibrationName = files[1];
    return std::nullopt;
}

}  // namespace torvel
