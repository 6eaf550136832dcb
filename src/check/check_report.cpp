/*
 * Builds the CheckReport of a data set and puts its outcome into numbers and words. checkDataSet
 * reads the files and leaves the rest to checkReadDataSet, which examines the data before it
 * grades them, since the status follows from the highest finding.
 */
#include "check/check_report.h"

#include <utility>

#include "run/run_end.h"

namespace torvel {

// Relies on Grade rising from Note through Warning to Error. A highest grade of Warning gives
// CheckClean against Error, but CheckFindings against Note or Warning.
int gradeStatus(std::optional<Grade> highest, Grade failOn) {
    if (!highest || *highest < failOn) return CheckClean;
    return *highest == Grade::Error ? CheckError : CheckFindings;
}

CheckReport checkReadDataSet(DataSet data, const CheckSettings& settings) {
    CheckReport report;
    report.settings = settings;
    report.data = std::move(data);
    report.findings = examine(report.data, settings);
    report.status = gradeStatus(report.findings.highest(), settings.failOn);
    // Comes from the reading's failure alone, so the threshold has no part in it.
    report.torvelStatus = report.data.failure ? ExitRunError : ExitNormal;
    return report;
}

CheckReport checkDataSet(Host& host, const Text& resultsName, const Text& calibrationName,
                         const CheckSettings& settings) {
    return checkReadDataSet(readDataSet(host, resultsName, calibrationName), settings);
}

Text checkStatusText(const CheckReport& report) {
    switch (report.status) {
        case CheckClean:
            switch (report.settings.failOn) {
                case Grade::Note:
                    return "no findings";
                case Grade::Warning:
                    return "nothing above notes";
                case Grade::Error:
                    return "nothing above warnings";
            }
            // Reached only when failOn is none of the three grades; the text after the outer
            // switch then answers.
            break;
        case CheckFindings:
            return report.findings.highest() == Grade::Warning
                       ? "warnings: traps that change the table without an error"
                       : "notes, which count since the threshold is note";
        case CheckUsage:
            return "a plot or flags file that cannot be written";
        case CheckError:
            return "torvel would stop with a run-time error";
    }
    return "an unknown outcome";
}

}  // namespace torvel
