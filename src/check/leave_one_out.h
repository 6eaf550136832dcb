// Every inner reference of a channel computed as a sample from the references on either side of
// it, with torvel's own computation of a record: how far that lands from the channel's reference
// concentration is a measure of the error of interpolating the drift in time.
#pragma once

#include <vector>

#include "check/data_set.h"
#include "check/finding_types.h"

namespace torvel {

struct LeftOuts {
    std::vector<LeftOut> values;  // in the order of the references
    int largest = -1;             // into values: the largest difference by size, or -1
    double median = 0;            // the median of the differences by size
};

// For a channel that a calibration entry calibrates; nothing for one that none does, since then
// there is no concentration to compare with.
LeftOuts leaveOneOut(const DataSet& data, const ChannelSummary& channel);

}  // namespace torvel
