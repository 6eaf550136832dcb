#include "check/check_options.h"

namespace torvel {

namespace {

bool startsWith(const Text& text, const char* prefix) {
    return text.compare(0, Text(prefix).size(), prefix) == 0;
}

// torvel splits its command line at blanks and ends it at '#', CR or NUL.
std::optional<UsageProblem> checkFileName(const Text& name) {
    if (name.empty()) return UsageProblem{"a file name is empty"};
    for (char c : Text(" #\r")) {
        if (name.find(c) != Text::npos)
            return UsageProblem{"torvel cannot be given the file name '" + name +
                                "': its command line ends a name at a blank, '#' or CR"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsageProblem> parseCheckOptions(const std::vector<Text>& arguments,
                                              CheckOptions& options) {
    std::vector<Text> files;
    std::optional<UsageProblem> problem;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Text& word = arguments[i];
        if (optionsEnded || word == "-" || !startsWith(word, "-")) {
            files.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--plot" || startsWith(word, "--plot=")) {
            Text name;
            if (word == "--plot") {
                if (i + 1 == arguments.size()) {
                    if (!problem) problem = UsageProblem{"--plot needs a file name"};
                    continue;
                }
                name = arguments[++i];
            } else {
                name = word.substr(7);
            }
            if (name.empty() && !problem) problem = UsageProblem{"--plot needs a file name"};
            if (options.plotName && !problem) problem = UsageProblem{"--plot is given twice"};
            options.plotName = name;
        } else if (!problem) {
            problem = UsageProblem{"unknown option '" + word + "'"};
        }
    }
    if (options.help || options.version) return std::nullopt;
    if (problem) return problem;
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
