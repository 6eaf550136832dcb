// torvel-check as the page shows it: one check of two files held in memory, its report, and the
// text report and drift plot rendered from it under the names the user chose. The page's only
// use of torvel-check.
#pragma once

#include <string>
#include <string_view>

#include "check/check_report.h"

namespace torvel {

struct CheckView {
    CheckReport report;  // its files' names are stand-ins: shown() puts the chosen names in
    std::string text;    // the text report, UTF-8, under the chosen names
    std::string resultsName;  // the chosen names, UTF-8
    std::string calibrationName;
    std::string resultsStandIn;  // the names the report gives the files in their place
    std::string calibrationStandIn;

    // A text of the report (its bytes from 80h on standing for the characters of the same code)
    // as UTF-8, with the chosen names in place of the stand-ins.
    std::string shown(const std::string& texts) const;

    // The SVG drift plot under the chosen names; empty when none is drawn. Apart from the check,
    // since the page shows the table before the plot and drawing the plot takes longer.
    std::string plot() const;
};

// Checks the two contents as `torvel-check --plot FILE.svg RESULTS CALIBRATION` would (the plot
// drawn by plot()), whatever the names: the files stand as results.dat and calconc.dat in
// memory, and the report's texts carry the chosen names (any UTF-8) in their place.
CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName);

}  // namespace torvel
