// The examination of a data set, one concern a file: the raw bytes (byte_traps.cpp), the header
// and the records (record_traps.cpp), the calibration entries (entry_traps.cpp), the channels
// and the table (table_account.cpp). Each part adds to the same Findings.
#pragma once

#include <limits>
#include <vector>

#include "check/data_set.h"
#include "check/findings.h"

namespace torvel {

struct Examiner {
    const DataSet& data;
    Findings& findings;
    // The first record read from shifted fields; what such records hold says nothing more.
    int shiftedFrom = std::numeric_limits<int>::max();
    void warn(WarningFile file, int line, int record, Text text) {
        findings.warnings.push_back({file, line, record, std::move(text)});
    }
    void warnAt(const RecordRead& read, Text text) {
        warn(WarningFile::Results, data.results.lineOf(read.start), read.number, std::move(text));
    }
    void warnAt(const EntryRead& entry, Text text) {
        warn(WarningFile::Calibration, data.calibration.lineOf(entry.start), 0, std::move(text));
    }
    Text label(int channel) const { return channelLabel(data, channel); }
    const RecordRead& readOf(int channel, int index) const { return *data.readOf(channel, index); }
    int lineOf(int channel, int index) const {
        return data.results.lineOf(readOf(channel, index).start);
    }

    // the raw bytes
    std::vector<std::size_t> loneLineFeeds(const SourceFile& file) const;
    void lintResultsLineFeeds();
    void lintCalibrationLineFeeds();
    void lintCtrlZ(const SourceFile& file, WarningFile which);
    struct Line {
        std::size_t start;
        std::size_t contentEnd;
        std::size_t end;
        bool loneLineFeed;
    };
    std::vector<Line> linesOf(const SourceFile& file) const;
    bool allBlank(const Text& b, std::size_t from, std::size_t to) const;
    void lintEmptyLines();
    void lintTabs();
    void lintCalibrationEnd();

    // the header
    void lintHeader();

    // the records
    bool startsLine(const RecordRead& read) const;
    // Records that kept to whole lines and then do not: the fields have shifted.
    void examineAlignment();
    bool shifted(int channel, int index) const;
    void examineReads();

    // the calibration entries
    void examineEntries();

    // the channels and the table
    void summarise();
    void examineReferences();
    void examineTable();
};

}  // namespace torvel
