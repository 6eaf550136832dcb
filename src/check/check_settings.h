// What a verdict depends on besides the files: the threshold, the QC gate's tolerances and the
// codes left out. The tolerances bear the names that the manual, the JSON, --set and a settings
// file give them, so that a verdict can be reproduced from any of them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/text.h"
#include "check/finding_types.h"

namespace torvel {

// Tolerances of a concentration are fractions of the channel's reference concentration, so that
// one default holds in every lab's units (ppm or ppb alike).
struct CheckSettings {
    Grade failOn = Grade::Warning;  // the lowest grade that makes the status other than 0;
                                    // default: warning
    // Degrees Celsius: a temperature outside is no reading (sentinels -999, -9999, 9999).
    double temperature_min = -50;    // default -50
    double temperature_max = 60;     // default 60
    double pressure_step = 0.05;     // default 0.05: a pressure this fraction apart from its
                                     // channel's neighbours (of the larger to the smaller) steps
    double temperature_step = 5;     // default 5: kelvin between neighbours of a channel
    double concentration_ratio = 5;  // default 5: a computed concentration more than this factor
                                     // above or below the reference concentration is far
    double leave_one_out = 0.0005;   // default 0.0005: a residual beyond it is off
    double reference_drift = 0.01;   // default 0.01: between two consecutive references
    double reference_gap = 14400;    // default 14400 s (4 h): the longest time between two
                                     // references of a channel
    double sample_near = 0.0005;  // default 0.0005: a sample this near the reference concentration
    double sample_apart = 0.01;   // default 0.01: while every other sample is at least this apart
                                  // looks like a reference typed as a sample
    std::vector<Text> ignored = {};  // finding codes left out of the findings; default none
};

// A tolerance by its name, for the options, the settings file and the renderers.
struct SettingName {
    const char* name;
    double CheckSettings::*member;
};
std::span<const SettingName> settingNames();

// Every code a finding can have: first the errors, ErrorCodes of them.
std::span<const char* const> findingCodes();
inline constexpr std::size_t ErrorCodes = 6;

// Sets the tolerance of that name from its text; what is wrong, or nothing.
std::optional<Text> applySetting(CheckSettings& settings, const Text& name, const Text& value);

// Leaves the findings of a code out: only a warning's or a note's, since torvel would stop at an
// error all the same.
enum class IgnoreProblem { None, NoSuchCode, AnError };
IgnoreProblem ignoreCode(CheckSettings& settings, const Text& code);

// A settings file: one NAME=VALUE a line, blanks around either, '#' starting a comment. What is
// wrong, with its line, or nothing.
std::optional<Text> applySettingsFile(CheckSettings& settings, const Text& bytes);

// A tolerance's value as the report and the JSON show it.
Text settingText(double value);

}  // namespace torvel
