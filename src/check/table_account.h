// The channels and the table: a summary per channel, what the references leave uncomputed or
// bridge over a long gap, and every cell of the table with why it holds what it does.
#pragma once

#include <vector>

#include "check/examination.h"

namespace torvel {

// Per channel of the header: its records counted by type and by standing, its times and its
// reference gaps. The fields that other passes find (timeBack, calibratedBy, recordMarks,
// mispairings, leftOut) are left as they start.
std::vector<ChannelSummary> summarise(const DataSet& data);

// Channels with too few references to compute anything, samples before the first or after the
// last reference, and long gaps between references.
void examineReferences(Examination& ex, const std::vector<ChannelSummary>& channels);

// The cells of the table torvel writes, and the marks of the findings about each record.
struct TableAccount {
    std::vector<int> rows;                     // per table row, the first channel's record index
    std::vector<std::vector<Cell>> cells;      // [row][channel]
    std::vector<std::vector<unsigned>> marks;  // [row][channel]: CellMark bits
    std::vector<std::vector<int>> cellCounts;  // [channel][Cell]
    std::vector<int> unshown;                  // per channel: concentrations in no row
    std::vector<std::vector<unsigned>> recordMarks;  // [channel][record]: CellMark bits
};
// The channels' summaries with the entries that calibrate them; the shift marks records read
// from shifted fields.
TableAccount accountTable(const DataSet& data, const std::vector<ChannelSummary>& channels,
                          const Shift& shift);

}  // namespace torvel
