// The QC gate's checks of the values of the records that torvel uses (the references and the
// records that get a concentration): values that no reading has, steps between a channel's
// neighbours (a change of unit), and computed concentrations at or below 0 or far from the
// channel's reference concentration. Each returns the marks it puts on the records.
#pragma once

#include <vector>

#include "check/check_settings.h"
#include "check/record_marks.h"

namespace torvel {

// A pressure or a signal at or below 0; a temperature at or below absolute zero or outside the
// plausible range.
// Records read from shifted fields (marked) are passed over.
RecordMarks examineValues(Examination& ex, const std::vector<ChannelSummary>& channels,
                          const std::vector<int>& tableRows, const RecordMarks& marked,
                          const CheckSettings& settings);

// A pressure or temperature apart from its channel's neighbours beyond its tolerance; values that
// examineValues marked (marked) are passed over.
RecordMarks examineSteps(Examination& ex, const std::vector<ChannelSummary>& channels,
                         const std::vector<int>& tableRows, const RecordMarks& marked,
                         const CheckSettings& settings);

// Computed concentrations at or below 0 or far from the reference concentration, on records that
// no earlier mark (marked) explains.
RecordMarks examineConcentrations(Examination& ex, const std::vector<ChannelSummary>& channels,
                                  const std::vector<int>& tableRows, const RecordMarks& marked,
                                  const CheckSettings& settings);

// The temperature of a record in degrees Celsius, as the results file gave it.
double celsius(const Measurement& m);

}  // namespace torvel
