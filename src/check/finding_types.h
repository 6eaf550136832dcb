// The findings of a data set as values: the findings about the files, graded, and what they mean
// for torvel's table (a summary per channel, the cells of the table and why each is what it is,
// the references computed from their neighbours). The examination (findings.h) makes them; the
// report, the JSON, the flags and the plot read them.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "calibration/channel_walk.h"

namespace torvel {

// How much a finding matters: an error stops torvel; a warning is a trap that changes the table
// without a word; a note is what every run has.
enum class Grade { Note, Warning, Error };
inline constexpr int GradeCount = 3;
const char* gradeName(Grade grade);  // "note", "warning", "error"

enum class FindingFile { None, Results, Calibration };

struct Finding {
    Grade grade = Grade::Warning;
    const char* code = "";  // stable, one per kind of finding, listed in the manual
    FindingFile file = FindingFile::None;
    int line = 0;       // 0 when it has no line
    int record = 0;     // the results record it is about, from 1; 0 when none
    Text text;          // sentences, the last ending with a full stop; an error's stops before
                        // torvel's report
    Text torvelReport;  // an error: torvel's report line, as its console shows it
    Text after;         // an error: what follows torvel's report
    std::vector<int> channels;  // the channels it is about
    std::vector<int> rows;      // the table rows it is about, from 1
};

// Why a cell of the table holds what it does.
enum class Cell {
    Value,                 // a concentration that is not 0
    ZeroValue,             // a computed concentration of 0
    Reference,             // the channel's record at that index is a reference record
    BeforeFirstReference,  // it comes before the channel's first reference record
    AfterLastReference,    // it comes after the channel's last reference record
    NoRecord,              // the channel has no record at that index
};
inline constexpr int CellKinds = 6;

// What else a finding says of a cell.
enum CellMark : unsigned {
    Mispaired = 1,     // the channel has a record nearer in time to the row's sample
    InLongGap = 2,     // computed between two references of a long gap
    Extrapolated = 4,  // its time lies outside the times of its two references
    Uncalibrated = 8,  // no calibration entry names the channel
    Shifted = 16,      // read from fields that have shifted
    // The QC gate's: a mark on a reference record is on every record it serves as well.
    Implausible = 32,      // a pressure, temperature or signal that no reading has
    Stepped = 64,          // a pressure or temperature apart from its neighbours' (a unit)
    Far = 128,             // a concentration at or below 0, or far from the reference's
    OffReference = 256,    // a reference off its neighbours
    Drifting = 512,        // between two references that drift apart beyond the tolerance
    LikeReference = 1024,  // a sample that looks like a reference typed as a sample
};

struct ReferenceGap {
    int from = -1;  // record indices of the two references
    int to = -1;
    long long seconds = 0;
};

// A run of record indices at which a channel is paired with the first channel's records of
// other moments.
struct Mispairing {
    int from = 0;  // record indices, both included
    int to = 0;
    int nearest = 0;        // at from: the channel's record nearest in time to the first channel's
    std::vector<int> rows;  // the table rows within, from 1
};

// An inner reference computed as a sample from the references on either side of it.
struct LeftOut {
    int index = 0;
    bool computed = false;  // false when the computation met a fault
    float concentration = 0;
    double difference = 0;  // concentration - reference concentration
    Text fault;             // the fault's message when not computed
};

struct ChannelSummary {
    int channel = 0;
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
    Int32 firstTime = 0;  // of its first and its last record
    Int32 lastTime = 0;
    Int32 lowTime = 0;  // the earliest and the latest time of its records
    Int32 highTime = 0;
    int timeBack = -1;  // the first record whose time is below the one before, or -1
    float referenceConcentration = 0;
    int calibratedBy = 0;  // the entry that gave it its value, from 1; 0 for none
    std::vector<RecordStanding> standings;
    std::vector<unsigned> recordMarks;  // per record: CellMark bits
    std::vector<Mispairing> mispairings;
    std::vector<LeftOut> leftOut;
    int largestLeftOut = -1;   // into leftOut: the largest difference by size
    double medianLeftOut = 0;  // the median of the differences by size
};

struct Findings {
    bool computed = false;  // the run got through the computation, so there is a table
    std::vector<ChannelSummary> channels;  // 0 to channelCount - 1
    std::vector<int> rows;                 // per table row, the record index of the first channel
    std::vector<std::vector<Cell>> cells;  // [row][channel]
    std::vector<std::vector<unsigned>> marks;  // [row][channel]: CellMark bits
    std::vector<std::vector<int>> cellCounts;  // [channel][Cell]
    // Per channel: concentrations at an index where the first channel has no sample, so that
    // they stand in no row.
    std::vector<int> unshown;
    // Errors, then warnings, then notes; each grade in the order of the files and lines.
    std::vector<Finding> list;

    int count(Grade grade) const;
    std::optional<Grade> highest() const;
};

}  // namespace torvel
