/*
 * Turns the argument words into a CheckOptions, or into one sentence about the first problem met.
 * parseCheckOptions walks the words from left to right, keeps the file names aside and hands each
 * option with a value to readValueOption, whose setters write straight into the caller's options.
 * Reading goes on after a problem, because a later --help or --version still wins. What the
 * options demand of one another is checked last, by checkCombination. checkSettings is a separate,
 * later step that lays the options over a base of settings.
 */
#include "check/check_options.h"

#include "check/check_text.h"
#include "run/command_tail.h"
#include "textio/words.h"

namespace torvel {

namespace {

// compare cuts its range at the end of text, so a text shorter than prefix is simply unequal. An
// empty word is therefore no option and is kept as a file name, which checkFileName then refuses.
bool startsWith(const Text& text, const Text& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first: for a shorter text the subtraction would wrap round and compare
// would throw.
bool endsWith(const Text& text, const Text& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

CheckSettings checkSettings(const CheckOptions& options, CheckSettings base) {
    CheckSettings settings = std::move(base);
    // The threshold and the ignored codes replace those of base even when the options hold only
    // their defaults; the tolerances alone are laid over it one by one.
    settings.failOn = options.failOn;
    // Each was tried when the option was read.
    for (const auto& [name, value] : options.tolerances) applySetting(settings, name, value);
    settings.ignored = options.ignored;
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

namespace {

// The command line as far as it has been read: the file names, and the first problem found.
struct OptionReading {
    // The caller's own object, written as the words are read, so it may be partly filled when a
    // problem is returned.
    CheckOptions& options;
    std::vector<Text> files;
    std::optional<UsageProblem> problem;
    // Format and threshold have defaults, so their values cannot show whether the option was
    // given. The optional file names need no such flag.
    bool formatGiven = false;
    bool failOnGiven = false;

    // Keeps the first problem and drops later ones. It does not stop the reading, so callers carry
    // on or return by themselves.
    void fail(const Text& text) {
        if (!problem) problem = UsageProblem{text};
    }
};

// Must agree with setOption, whose last branch takes any name it does not test for as --summary: a
// name added here needs its own branch there.
bool takesValue(const Text& option) {
    return option == "--plot" || option == "--flags" || option == "--summary" ||
           option == "--format" || option == "--fail-on" || option == "--set" ||
           option == "--settings" || option == "--ignore";
}

// --set NAME=VALUE, tried on the defaults so that a wrong one is a usage error at once.
void setTolerance(OptionReading& reading, const Text& value) {
    // The first '=' divides the two, so A=B=C gives the name A and the value B=C.
    const std::size_t equals = value.find('=');
    if (equals == Text::npos) {
        reading.fail("--set takes NAME=VALUE, not '" + shownText(value) + "'");
        return;
    }
    const Text name = value.substr(0, equals);
    // Thrown away after the trial. The pair is kept as text, for checkSettings to apply over a
    // base that is not known yet.
    CheckSettings tried;
    if (const auto problem = applySetting(tried, name, value.substr(equals + 1)))
        reading.fail("--set " + *problem);
    else
        reading.options.tolerances.emplace_back(name, value.substr(equals + 1));
}

// --ignore CODE,...: codes of warnings and notes; an error cannot be left out, since torvel
// would stop all the same.
void setIgnored(OptionReading& reading, const Text& value) {
    std::size_t at = 0;
    // The test is <= so that an empty last piece is tried as a code too. For "A," of size 2 the
    // pieces start at 0 and 2, the second one empty; at then becomes 3 and the loop ends.
    while (at <= value.size()) {
        std::size_t end = value.find(',', at);
        if (end == Text::npos) end = value.size();
        const Text code = value.substr(at, end - at);
        at = end + 1;
        CheckSettings taken;
        switch (ignoreCode(taken, code)) {
            case IgnoreProblem::NoSuchCode:
                reading.fail("--ignore: no finding has the code '" + shownText(code) + "'");
                break;
            case IgnoreProblem::AnError:
                reading.fail("--ignore cannot leave out the error " + code);
                break;
            case IgnoreProblem::None:
                reading.options.ignored.push_back(code);
                break;
        }
    }
}

void setFormat(OptionReading& reading, const Text& value) {
    if (reading.formatGiven) reading.fail("--format is given twice");
    reading.formatGiven = true;
    if (value == "text")
        reading.options.format = ReportFormat::Plain;
    else if (value == "json")
        reading.options.format = ReportFormat::Json;
    else
        reading.fail("--format takes text or json, not '" + value + "'");
}

void setFailOn(OptionReading& reading, const Text& value) {
    if (reading.failOnGiven) reading.fail("--fail-on is given twice");
    reading.failOnGiven = true;
    if (value == "note")
        reading.options.failOn = Grade::Note;
    else if (value == "warning")
        reading.options.failOn = Grade::Warning;
    else if (value == "error")
        reading.options.failOn = Grade::Error;
    else
        reading.fail("--fail-on takes note, warning or error, not '" + value + "'");
}

void setOption(OptionReading& reading, const Text& option, const Text& value) {
    CheckOptions& options = reading.options;
    if (option == "--format") {
        setFormat(reading, value);
    } else if (option == "--fail-on") {
        setFailOn(reading, value);
    } else if (option == "--set") {
        setTolerance(reading, value);
    } else if (option == "--ignore") {
        setIgnored(reading, value);
    } else {
        // A reference into the options, so that one check for a second use and one assignment
        // serve all four file names.
        std::optional<Text>& name = option == "--plot"       ? options.plotName
                                    : option == "--flags"    ? options.flagsName
                                    : option == "--settings" ? options.settingsName
                                                             : options.summaryName;
        if (name) reading.fail(option + " is given twice");
        name = value;
    }
}

// An option with a value, '--name value' or '--name=value', at arguments[i]. Returns the index
// of the last word it took.
std::size_t readValueOption(OptionReading& reading, const std::vector<Text>& arguments,
                            std::size_t i) {
    const Text& word = arguments[i];
    const std::size_t equals = word.find('=');
    // Without an '=' the length is npos and the option is the whole word.
    const Text option = word.substr(0, equals);
    if (!takesValue(option)) {
        reading.fail("unknown option '" + word + "'");
        return i;
    }
    Text value;
    if (equals != Text::npos) {
        value = word.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
        // The next word is the value whatever it looks like: "--flags --plot" names a flags file
        // "--plot". Moving i keeps the caller from reading that word again.
        value = arguments[++i];
    } else {
        reading.fail(option + " needs a value");
        return i;
    }
    if (value.empty())
        reading.fail(option + " needs a value");
    else
        setOption(reading, option, value);
    return i;
}

// What the options read together demand of one another and of the file names.
std::optional<UsageProblem> checkCombination(CheckOptions& options,
                                             const std::vector<Text>& files) {
    // The name is compared in capitals, so p.svg and p.SVG both pass; the name itself stays as
    // typed.
    if (options.plotName && !endsWith(upperText(*options.plotName), ".SVG"))
        return UsageProblem{"the plot's name must end in .svg, not '" + *options.plotName + "'"};
    if (options.summaryName) {
        if (options.plotName || options.flagsName)
            return UsageProblem{"--summary draws no plot and writes no flags"};
        if (!files.empty())
            return UsageProblem{
                "--summary takes its data sets from LIST, not from the command "
                "line"};
        // With --summary the two data file names stay empty.
        return std::nullopt;
    }
    if (files.size() != 2)
        return UsageProblem{"expected two files, realtimeResultsFile and calConcFile, not " +
                            std::to_string(files.size())};
    // Only these two names must pass through torvel's command line; the plot, flags and settings
    // names are not held to its rules.
    for (const Text& name : files)
        if (auto bad = checkFileName(name)) return bad;
    options.resultsName = files[0];
    options.calibrationName = files[1];
    return std::nullopt;
}

}  // namespace

std::optional<UsageProblem> parseCheckOptions(const std::vector<Text>& arguments,
                                              CheckOptions& options) {
    OptionReading reading{options, {}, std::nullopt};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Text& word = arguments[i];
        // A lone "-" is a file name, and after "--" every word is one, even a second "--".
        if (optionsEnded || word == "-" || !startsWith(word, "-"))
            reading.files.push_back(word);
        else if (word == "--")
            optionsEnded = true;
        else if (word == "--help" || word == "-h")
            options.help = true;
        else if (word == "--version")
            options.version = true;
        else
            i = readValueOption(reading, arguments, i);
    }
    // This must come before the problem is looked at: "--bogus --help" has recorded an unknown
    // option by now and still counts as a request for help.
    if (options.help || options.version) return std::nullopt;
    if (reading.problem) return reading.problem;
    return checkCombination(options, reading.files);
}

}  // namespace torvel
