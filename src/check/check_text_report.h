// The report of torvel-check as plain text, short enough to read at a glance: a renderer of the
// check's report.
#pragma once

#include "check/check_report.h"

namespace torvel {

inline constexpr std::size_t ReportWidth = 100;

Text textReport(const CheckReport& report);

// Where a finding stands, as the report names it before the finding's text: 'results.dat line 3,
// record 1', 'calconc.dat line 2', or both files' names for a finding about neither alone.
Text findingPlace(const DataSet& data, const Finding& finding);

}  // namespace torvel
