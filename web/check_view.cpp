#include "check_view.h"

#include "check/check_inputs.h"
#include "check/check_json.h"
#include "check/check_run.h"
#include "check/check_text_report.h"
#include "check/drift_plot.h"

namespace torvel {

CheckView checkOnContents(std::string_view results, std::string_view calibration,
                          const std::string& resultsName, const std::string& calibrationName) {
    const CheckReport report = checkInputs({RunInput::Contents, std::string(results)},
                                           {RunInput::Contents, std::string(calibration)}, {},
                                           {resultsName, calibrationName});
    CheckView view;
    view.status = report.status;
    view.report = textReport(report);
    view.json = checkJson(report);
    if (report.findings.computed)
        view.plot = driftPlot(report);
    else
        view.errors = noOutputLine("plot");
    return view;
}

}  // namespace torvel
