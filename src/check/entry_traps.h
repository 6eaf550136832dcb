// The calibration entries: files that look swapped, and entries that set nothing, set another
// value than they seem to, or set a value again; channels that no entry calibrates.
#pragma once

#include <vector>

#include "check/examination.h"
#include "check/record_traps.h"

namespace torvel {

// A results file given as the calibration file and the other way round: torvel reads no record
// and makes no entry of the records, and nothing says why. True when the files look so, which
// is told; every later finding would be a consequence of that.
bool lookForSwappedFiles(Examination& ex);

// Why no calibration entry gives a channel its value: "no entry names it", or that the entries
// that name it hold no value (torvel takes a value only from an entry of two words or more).
Text whyUncalibrated(const DataSet& data, int channel);
// True when an entry names the channel but holds no value.
bool namedWithoutValue(const DataSet& data, int channel);

// Every entry that a finding about the header has not explained already. Returns per channel of
// the header the entry that gave it its value, from 1; 0 for none.
std::vector<int> examineEntries(Examination& ex, const Explained& explained);

}  // namespace torvel
