// What the QC gate's passes share: the marks they put on the records, and the rows and lines of
// the records they name.
#pragma once

#include <vector>

#include "check/examination.h"

namespace torvel {

// [channel][record]: CellMark bits.
using RecordMarks = std::vector<std::vector<unsigned>>;

// What fields that have shifted hold says nothing, and a value that no reading has explains
// what follows from it: records so marked are passed over by later checks.
inline constexpr unsigned UnjudgedMarks = Shifted | Implausible;
inline constexpr unsigned ExplainedMarks = Shifted | Implausible | Stepped;

// No mark on any record of the channels.
RecordMarks noMarks(const std::vector<ChannelSummary>& channels);

// The records a record's values reach: a record that gets a concentration itself; a reference
// itself and every record it is a reference of.
std::vector<int> reachOf(const ChannelSummary& s, int index);

// Marks the records that the records of indices reach; returns the table rows (from 1) of the
// records that get a concentration among them.
std::vector<int> markReach(RecordMarks& marks, const ChannelSummary& s,
                           const std::vector<int>& indices, unsigned mark,
                           const std::vector<int>& tableRows);

// "line 19", "lines 19, 31 and 43", and of more than four the first three and a count.
Text linesText(const Examination& ex, int channel, const std::vector<int>& indices);

// Whether a record is a reference record, or one that gets a concentration: the records whose
// values torvel uses.
inline bool used(const ChannelSummary& s, int index) {
    const Standing standing = s.standings[static_cast<std::size_t>(index)].standing;
    return standing == Standing::Reference || standing == Standing::Bracketed;
}

}  // namespace torvel
