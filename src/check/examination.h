// What the passes of the examination share: the data set, read only, and the list their findings
// go to. A pass takes what earlier passes found as arguments and returns what it finds for later
// ones; examine() (examine.cpp) holds their order. The passes, one concern a file: the raw bytes
// (byte_traps.h), the header and the records (record_traps.h), the calibration entries
// (entry_traps.h), the channels and the table (table_account.h), the pairing of the channels'
// records in the rows (pairing.h), the references computed from their neighbours
// (leave_one_out.h), the QC gate's judgement of the values (value_checks.h) and of the references
// (reference_checks.h) by the tolerances of the settings, and the run-time error that stops
// torvel (run_failure.h).
#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "check/check_text.h"
#include "check/data_set.h"
#include "check/finding_types.h"

namespace torvel {

// Where the fields of the results file shift, so that what records from there on hold says
// nothing more; no shift by default.
struct Shift {
    int record = std::numeric_limits<int>::max();  // the first record read from shifted fields
    int line = 0;                                  // the line of the finding that tells it

    bool covers(int recordNumber) const { return recordNumber >= record; }
    bool operator==(const Shift&) const = default;
};

// Of two shifts, the one that begins at the earlier record; the first of two at the same.
inline Shift earlierShift(const Shift& first, const Shift& second) {
    return second.record < first.record ? second : first;
}

class Examination {
public:
    Examination(const DataSet& d, std::vector<Finding>& findings) : data(d), findings_(findings) {}

    const DataSet& data;

    // Adds a finding; the reference holds until the next one is added.
    Finding& add(Grade grade, const char* code, FindingFile file, int line, int record, Text text,
                 std::vector<int> channels = {}) {
        Finding f;
        f.grade = grade;
        f.code = code;
        f.file = file;
        f.line = line;
        f.record = record;
        f.text = std::move(text);
        f.channels = std::move(channels);
        findings_.push_back(std::move(f));
        return findings_.back();
    }
    // A finding on the line of a record, or of a calibration entry.
    Finding& addAt(Grade grade, const char* code, const RecordRead& read, Text text,
                   std::vector<int> channels = {}) {
        return add(grade, code, FindingFile::Results, data.results.lineOf(read.start), read.number,
                   std::move(text), std::move(channels));
    }
    Finding& addAt(Grade grade, const char* code, const EntryRead& entry, Text text,
                   std::vector<int> channels = {}) {
        return add(grade, code, FindingFile::Calibration, data.calibration.lineOf(entry.start), 0,
                   std::move(text), std::move(channels));
    }

    Text label(int channel) const { return channelLabel(data, channel); }
    Text labels(const std::vector<int>& channels) const {
        std::vector<Text> names;
        for (int ch : channels) names.push_back(label(ch));
        return joinedText(names);
    }
    const RecordRead& readOf(int channel, int index) const { return *data.readOf(channel, index); }
    int lineOf(int channel, int index) const {
        return data.results.lineOf(readOf(channel, index).start);
    }
    bool shifted(const Shift& shift, int channel, int index) const {
        return shift.covers(readOf(channel, index).number);
    }

private:
    std::vector<Finding>& findings_;
};

}  // namespace torvel
