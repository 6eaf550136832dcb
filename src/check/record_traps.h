// The header and the records: names that are cut or given twice, records that no longer line up
// with the lines, and what the records read before any shift hold (a moving reference day,
// channels without a name or without records, other record types, times going back).
#pragma once

#include <set>
#include <vector>

#include "check/examination.h"

namespace torvel {

// What a finding about the header explains, so that no later finding tells it again.
struct Explained {
    std::set<int> entries;   // calibration entries, by number from 1
    std::set<int> channels;  // channels whose want of an entry it explains
    bool operator==(const Explained&) const = default;
};
Explained lintHeader(Examination& ex);

// Records that kept to whole lines and then do not: the fields have shifted from the first
// record that does not. The record that torvel failed in counts too, since a shift is often
// what makes it fail.
Shift examineAlignment(Examination& ex);

// The records read before the shift. Returns per channel of the header the first record whose
// time goes back, or -1.
std::vector<int> examineReads(Examination& ex, const Shift& shift);

}  // namespace torvel
