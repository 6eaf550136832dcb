// The command line of torvel-check: options in any position, then exactly two file names.
#pragma once

#include <optional>
#include <vector>

#include "textio/text.h"

namespace torvel {

struct CheckOptions {
    bool help = false;
    bool version = false;
    Text resultsName;
    Text calibrationName;
    std::optional<Text> plotName;
};

// What was wrong with the command line, as one sentence without its program name.
struct UsageProblem {
    Text text;
};

inline constexpr const char* CheckUsageLine =
    "Usage: torvel-check [--plot FILE.svg] realtimeResultsFile calConcFile";

// Options may stand before, between or after the files; "--" ends them. --help and --version win
// over every other word. A file name that torvel's own command line could not carry (a blank,
// '#', a CR, an empty name) is a problem too, since torvel would not read that file.
std::optional<UsageProblem> parseCheckOptions(const std::vector<Text>& arguments,
                                              CheckOptions& options);

}  // namespace torvel
