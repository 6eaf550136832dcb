// torvel-check --summary LIST: many data sets at once, one line each, for a lab that checks a
// season's runs. LIST holds one data set a line, the results file and the calibration file
// separated by a TAB; empty lines and lines that begin with '#' are passed over.
#pragma once

#include "check/check_json.h"
#include "check/check_options.h"
#include "check/check_report.h"
#include "host/host.h"

namespace torvel {

// Every data set of the list judged by the same settings.
CheckResult runSummary(Host& host, const CheckOptions& options, const CheckSettings& settings);

// A report's line of a summary.
SummaryLine summaryLine(const CheckReport& report);

}  // namespace torvel
