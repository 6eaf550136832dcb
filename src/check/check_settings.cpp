/*
 * Sets the tolerances of a CheckSettings from text and holds the tables of names and codes needed
 * for it. applySettingsFile cuts a file's bytes into lines, strips comments and blanks, and passes
 * each name and value to applySetting, so a file's values meet the same limits as a single
 * setting. applySetting looks the member up, checks the number and only then stores it, so a
 * refused value leaves the old one in place. ignoreCode works on the table of codes, whose order
 * tells the errors from the rest.
 */
#include "check/check_settings.h"

#include <charconv>
#include <cmath>

#include "base/portable.h"
#include "check/check_text.h"

namespace torvel {

namespace {

// Blanks, TABs and a CR of a CR LF line end around a name or a value count for nothing.
Text trimmed(const Text& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == Text::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

namespace {

// The member pointer lets applySetting store any tolerance through one line. A tolerance without
// an entry here could not be set by name.
constexpr SettingName Names[] = {
    {"temperature_min", &CheckSettings::temperature_min},
    {"temperature_max", &CheckSettings::temperature_max},
    {"pressure_step", &CheckSettings::pressure_step},
    {"temperature_step", &CheckSettings::temperature_step},
    {"concentration_ratio", &CheckSettings::concentration_ratio},
    {"leave_one_out", &CheckSettings::leave_one_out},
    {"reference_drift", &CheckSettings::reference_drift},
    {"reference_gap", &CheckSettings::reference_gap},
    {"sample_near", &CheckSettings::sample_near},
    {"sample_apart", &CheckSettings::sample_apart},
};

// The position decides what ignoreCode refuses: the first ErrorCodes entries, cannot-open to
// stops-computing, are the errors. A new error code has to go among them and raise ErrorCodes with
// it, or an error could be ignored.
constexpr const char* Codes[] = {"cannot-open",
                                 "bad-file-name",
                                 "stops-in-header",
                                 "stops-in-record",
                                 "stops-in-entry",
                                 "stops-computing",
                                 "lf-line-end",
                                 "tab-separator",
                                 "comma-separator",
                                 "decimal-comma",
                                 "no-value",
                                 "named-again",
                                 "zero-value",
                                 "uncalibrated-channel",
                                 "files-swapped",
                                 "ctrl-z",
                                 "empty-line",
                                 "tab-in-record",
                                 "line-end-comma",
                                 "record-inside-line",
                                 "name-cut",
                                 "duplicate-name",
                                 "unnamed-channel",
                                 "no-records",
                                 "other-record-type",
                                 "day-shift",
                                 "time-back",
                                 "no-references",
                                 "one-reference",
                                 "two-references",
                                 "long-gap",
                                 "gap-limit",
                                 "unequal-records",
                                 "mispaired",
                                 "pressure-not-positive",
                                 "temperature-implausible",
                                 "signal-not-positive",
                                 "pressure-step",
                                 "temperature-step",
                                 "concentration-not-positive",
                                 "concentration-far",
                                 "reference-off",
                                 "reference-drift",
                                 "sample-like-reference",
                                 "unmatched-entry",
                                 "before-first-reference",
                                 "after-last-reference"};

}  // namespace

std::span<const SettingName> settingNames() {
    return Names;
}

std::span<const char* const> findingCodes() {
    return Codes;
}

std::optional<Text> applySetting(CheckSettings& settings, const Text& name, const Text& value) {
    const SettingName* setting = nullptr;
    for (const SettingName& s : settingNames())
        if (name == s.name) setting = &s;
    if (setting == nullptr) return "no tolerance is named '" + shownText(name) + "'";
    double number = 0;
    const char* end = value.data() + value.size();
    // Parsing stops at the first character that is no part of a number: '0,001' is read as 0 with
    // read.ptr at the comma, short of end, and so is refused below.
    const std::from_chars_result read = fromChars(value.data(), end, number);
    if (value.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(number))
        return name + " takes a number, not '" + shownText(value) + "'";
    const bool signedDegrees = name == "temperature_min" || name == "temperature_max";
    // Only the two temperature limits may be zero or negative, such as -40 degrees.
    if (!signedDegrees && number <= 0) return name + " must be above 0, not " + value;
    if (name == "concentration_ratio" && number <= 1)
        return "concentration_ratio must be above 1, not " + value;
    settings.*(setting->member) = number;
    return std::nullopt;
}

IgnoreProblem ignoreCode(CheckSettings& settings, const Text& code) {
    const std::span<const char* const> codes = findingCodes();
    std::size_t k = 0;
    while (k < codes.size() && code != codes[k]) ++k;
    if (k == codes.size()) return IgnoreProblem::NoSuchCode;
    // k is the code's index: stops-computing at 5 is below ErrorCodes (6) and refused, lf-line-end
    // at 6 is the first that can be ignored.
    if (k < ErrorCodes) return IgnoreProblem::AnError;
    settings.ignored.push_back(code);
    return IgnoreProblem::None;
}

std::optional<Text> applySettingsFile(CheckSettings& settings, const Text& bytes) {
    std::size_t at = 0;
    for (int line = 1; at < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', at);
        if (end == Text::npos) end = bytes.size();
        Text text = bytes.substr(at, end - at);
        // After a last line without a line end this is bytes.size() + 1, which ends the loop just
        // as bytes.size() does, so a final line end adds no empty line.
        at = end + 1;
        // The comment is cut before the trimming, so that the blanks in front of '#' go too, and
        // before the search for '=', so that one inside a comment is not taken for the separator.
        const std::size_t comment = text.find('#');
        if (comment != Text::npos) text.erase(comment);
        text = trimmed(text);
        // The loop still counts a skipped line, which keeps the line numbers in later messages
        // true to the file.
        if (text.empty()) continue;
        const Text where = "line " + std::to_string(line) + ": ";
        const std::size_t equals = text.find('=');
        if (equals == Text::npos) return where + "expected NAME=VALUE, not " + quotedText(text);
        if (const auto problem = applySetting(settings, trimmed(text.substr(0, equals)),
                                              trimmed(text.substr(equals + 1))))
            return where + *problem;
    }
    return std::nullopt;
}

Text settingText(double value) {
    char buffer[32];
    const std::to_chars_result end = toCharsFixed(buffer, buffer + sizeof buffer, value);
    return Text(buffer, end.ptr);
}

}  // namespace torvel
