// The pairing of the channels' records in the table's rows. A row pairs the first channel's
// sample with every channel's record of the same index; where a record is lost or added in one
// channel, every later row pairs records of different moments.
#pragma once

#include <vector>

#include "check/examination.h"

namespace torvel {

// Tells channels of different record counts, and every run of rows that a channel mispairs.
// rows are the table's rows by the first channel's record index. Returns per channel of the
// header its runs of mispaired record indices that stand in rows; none for the first channel.
std::vector<std::vector<Mispairing>> examinePairing(Examination& ex,
                                                    const std::vector<ChannelSummary>& channels,
                                                    const std::vector<int>& rows);

}  // namespace torvel
