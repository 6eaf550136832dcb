// A data set read the way torvel reads it, with what the reading showed on the way.
//
// readDataSet opens and reads both files with the code of a torvel run itself (openReader, the
// results and calibration readers, the drift correction), so whatever is derived from a DataSet
// describes what torvel makes of the files. It also keeps the raw bytes of each file, for
// positions and for what the readers pass over in silence (line ends, empty lines), and where each
// record and calibration entry stood. A run-time error is kept with the place where it stopped
// torvel, instead of being reported. It uses the run's global tables and files, and leaves them
// reset.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/host.h"
#include "measurement/tables.h"
#include "textio/run_error.h"
#include "textio/text.h"

namespace torvel {

struct SourceFile {
    Text name;  // as typed
    Text bytes;
    bool loaded = false;  // bytes hold the whole file
    std::vector<std::size_t> lineStarts = {
        0};  // a line ends at LF, CR LF or CR, as an editor shows it

    // The line (from 1) that holds the byte at offset; the line after the last line end for the
    // end of the file.
    int lineOf(std::size_t offset) const;
    // The first offset from offset on that holds no blank.
    std::size_t skipBlanks(std::size_t offset) const;
};

// One results record, in the order of the file.
struct RecordRead {
    int number = 0;         // from 1, over the whole file
    int channel = 0;        // table index: channel number - 1
    int index = 0;          // record index within its channel
    std::size_t start = 0;  // its first field, blanks skipped
    std::size_t end = 0;    // where reading stood after it
    Int16 referenceDayBefore = 0;
    Int16 referenceDay = 0;  // after it
};

// One calibration entry: one item, as readCalibrationEntry read and applied it.
struct EntryRead {
    int number = 0;  // from 1
    std::size_t start = 0;
    std::size_t end = 0;
    Text item;
    Int16 wordCount = 0;
    Text name;       // word 0
    Text valueText;  // word 1, when there are two words or more
    float value = 0;
    std::vector<int> matched;  // channels whose key equals the entry's, when it has a value
};

enum class Phase { OpenResults, OpenCalibration, Header, Records, Calibration, Compute };

struct ReadFailure {
    RunError error;
    Phase phase;
    std::size_t offset = 0;  // where reading stood in the file of the phase
    std::size_t begun = 0;   // where the record or entry being read began
    // For a failure of the computation: the record it met and its two references.
    int channel = -1;
    int index = -1;
    int previous = -1;
    int next = -1;
    Measurement probed{};  // that record as far as the computation got with it
};

struct DataSet {
    SourceFile results;
    SourceFile calibration;
    bool deviceInput = false;  // a file is a character device, which cannot be read twice

    Int16 channelCount = 0;
    Text channelNames[MaxChannels];  // as stored: 18 characters
    float referenceConcentration[MaxChannels] = {};
    std::vector<Measurement> records[MaxChannels];  // after the computation, or before a failure
    std::vector<RecordRead> reads;
    std::vector<EntryRead> entries;
    std::optional<ReadFailure> failure;

    // The record read that stored record index of channel, or nullptr.
    const RecordRead* readOf(int channel, int index) const;
};

DataSet readDataSet(Host& host, const Text& resultsName, const Text& calibrationName);

// The channel key of a name, as the calibration reader compares names.
Text channelKey(const Text& name);

}  // namespace torvel
