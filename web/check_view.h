// torvel-check as the page shows it: one check of two files held in memory, rendered as the text
// report, the JSON document and the drift plot. The page's only use of torvel-check.
#pragma once

#include <string>
#include <string_view>

namespace torvel {

struct CheckView {
    int status = 0;
    std::string report;  // the text report
    std::string json;    // the same report as JSON (--format=json), for the page's findings
    std::string errors;  // what the command line says on its standard error: why there is no plot
    std::string plot;    // the SVG drift plot; empty when none was drawn
};

// Checks the two contents, standing under the names of the files they came from where the check
// can use those as they are (else results.dat and calconc.dat; the names show in the report), as
// `torvel-check --plot FILE.svg RESULTS CALIBRATION` would.
CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName);

}  // namespace torvel
