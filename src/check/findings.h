// What a data set means for torvel's table: a summary per channel and per calibration entry, the
// cells of the table and why some are 0, and the warnings about traps in the files.
//
// Everything here is derived from a DataSet, that is from what torvel's own readers and
// computation made of the files; the raw bytes are looked at only for what those readers pass
// over without a trace (line ends, empty lines, TABs, a Ctrl-Z).
#pragma once

#include <optional>
#include <vector>

#include "check/data_set.h"
#include "calibration/channel_walk.h"

namespace torvel {

enum class WarningFile { Results, Calibration };

struct Warning {
    WarningFile file;
    int line = 0;    // 0 when the warning has no line
    int record = 0;  // the results record it is about, from 1; 0 when none
    Text text;       // one sentence, ending with a full stop
};

// Why a cell of the table holds what it does.
enum class Cell {
    Value,                 // a concentration that is not 0
    ZeroValue,             // a computed concentration of 0 (a reference concentration of 0)
    Reference,             // the channel's record at that index is a reference record
    BeforeFirstReference,  // it comes before the channel's first reference record
    AfterLastReference,    // it comes after the channel's last reference record
    NoRecord,              // the channel has no record at that index
};
inline constexpr int CellKinds = 6;

struct ReferenceGap {
    int from = -1;  // record indices of the two references
    int to = -1;
    long long seconds = 0;
};

struct ChannelSummary {
    int channel = 0;
    Text name;  // trimmed
    int records = 0;
    int references = 0;
    int samples = 0;
    int others = 0;  // neither reference nor sample
    int computed = 0;
    int beforeFirst = 0;  // non-reference records before the first reference
    int afterLast = 0;    // non-reference records after the last reference
    std::optional<ReferenceGap> longestGap;
    // Gaps more than twice the usual one, the lower median of the gaps between consecutive
    // references; judged only when there are two gaps or more.
    long long usualGap = 0;
    std::vector<ReferenceGap> longGaps;
    Int32 firstTime = 0;  // the earliest and the latest time of its records
    Int32 lastTime = 0;
    float referenceConcentration = 0;
    int calibratedBy = 0;  // the entry that gave it its value, from 1; 0 for none
    std::vector<RecordStanding> standings;
};

struct Findings {
    bool computed = false;  // the run got through the computation, so there is a table
    std::vector<ChannelSummary> channels;  // 0 to channelCount - 1
    std::vector<int> rows;                 // per table row, the record index of the first channel
    std::vector<std::vector<Cell>> cells;  // [row][channel]
    std::vector<std::vector<int>> cellCounts;  // [channel][Cell]
    // Per channel: concentrations at an index where the first channel has no sample, so that
    // they stand in no row.
    std::vector<int> unshown;
    std::vector<Warning> warnings;  // in the order of the files and lines
};

Findings examine(const DataSet& data);

// The day that torvel counts times from: 'day 200', and where it moves, as it does when a
// channel's first record is on another day: 'day 200; from line 6 on, day 201'.
Text referenceDayText(const DataSet& data);

// The name of a channel for messages: its trimmed name, or 'channel 3' when that is empty.
Text channelLabel(const DataSet& data, int channel);

}  // namespace torvel
