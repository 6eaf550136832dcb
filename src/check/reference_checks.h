// The QC gate's checks of a channel's references: an inner reference off its neighbours (its
// leave-one-out residual), the drift between consecutive references, a time between two
// references beyond the absolute limit, a channel whose two references leave nothing to check,
// and a sample that looks like a reference typed as a sample.
#pragma once

#include <vector>

#include "check/check_settings.h"
#include "check/record_marks.h"

namespace torvel {

// On channels whose leave-one-out values are known; records that an earlier mark (marked)
// explains are passed over.
RecordMarks examineReferenceQuality(Examination& ex, const std::vector<ChannelSummary>& channels,
                                    const std::vector<int>& tableRows, const RecordMarks& marked,
                                    const CheckSettings& settings);

// The second reference of a channel computed as a sample of the first alone, less 1: how far
// the channel drifts from one reference to the next, as torvel's correction counts it.
double referenceDrift(const Measurement& first, const Measurement& second, bool corrected);

}  // namespace torvel
