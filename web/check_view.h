// torvel-check as the page shows it: the report, the exit status and the drift plot for two files
// held in memory. The page's only use of torvel-check.
#pragma once

#include <string>
#include <string_view>

namespace torvel {

struct CheckView {
    int status = 0;
    std::string report;  // the standard output: the text report
    std::string json;    // the same report as JSON (--format=json), for the page's findings
    std::string errors;  // the standard error: why there is no plot, for one
    std::string plot;    // the SVG drift plot; empty when none was drawn
};

// Runs `torvel-check --plot PLOT resultsName calibrationName` on the two contents, standing under
// the given names in an otherwise empty working directory (the names show in the report), and
// the same with --format=json.
CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName);

}  // namespace torvel
