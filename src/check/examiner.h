// The examination of a data set, one concern a file: the raw bytes (byte_traps.cpp), the header
// and the records (record_traps.cpp), the calibration entries (entry_traps.cpp), the channels
// and the table (table_account.cpp), the pairing of the channels' records in the rows
// (pairing.cpp), the references computed from their neighbours (leave_one_out.cpp) and the
// run-time error that stops torvel (run_failure.cpp). Each part adds to the same Findings.
#pragma once

#include <limits>
#include <set>
#include <vector>

#include "check/data_set.h"
#include "check/findings.h"

namespace torvel {

struct Examiner {
    Examiner(const DataSet& d, Findings& f) : data(d), findings(f) {}

    const DataSet& data;
    Findings& findings;

    // What one part finds for another.
    // The first record read from shifted fields, from 1, and the line of the finding that says
    // so; what such records hold says nothing more.
    int shiftedFrom = std::numeric_limits<int>::max();
    int shiftLine = 0;
    int trailingEmptyLine = 0;        // an empty line after the last record
    int trailingBlanksLine = 0;       // blanks after the calibration file's last line end
    bool swapped = false;             // the two files look swapped
    std::set<int> explainedEntries;   // entries that a finding about the header explains
    std::set<int> explainedChannels;  // channels whose want of an entry it explains

    void add(Grade grade, const char* code, FindingFile file, int line, int record, Text text,
             std::vector<int> channels = {});
    void addAt(Grade grade, const char* code, const RecordRead& read, Text text,
               std::vector<int> channels = {}) {
        add(grade, code, FindingFile::Results, data.results.lineOf(read.start), read.number,
            std::move(text), std::move(channels));
    }
    void addAt(Grade grade, const char* code, const EntryRead& entry, Text text,
               std::vector<int> channels = {}) {
        add(grade, code, FindingFile::Calibration, data.calibration.lineOf(entry.start), 0,
            std::move(text), std::move(channels));
    }
    Text label(int channel) const { return channelLabel(data, channel); }
    Text labels(const std::vector<int>& channels) const;
    const RecordRead& readOf(int channel, int index) const { return *data.readOf(channel, index); }
    int lineOf(int channel, int index) const {
        return data.results.lineOf(readOf(channel, index).start);
    }
    bool shifted(int channel, int index) const {
        return readOf(channel, index).number >= shiftedFrom;
    }

    // the raw bytes
    struct Line {
        std::size_t start;
        std::size_t contentEnd;
        std::size_t end;
        bool loneLineFeed;
    };
    std::vector<Line> linesOf(const SourceFile& file) const;
    std::vector<std::size_t> loneLineFeeds(const SourceFile& file) const;
    bool allBlank(const Text& b, std::size_t from, std::size_t to) const;
    void lintResultsLineFeeds();
    void lintCalibrationLineFeeds();
    void lintCtrlZ(const SourceFile& file, FindingFile which);
    void lintEmptyLines();
    void lintTabs();
    void lintCalibrationEnd();

    // the header and the records
    void lintHeader();
    bool startsLine(std::size_t offset) const;
    bool afterLineEndComma(std::size_t offset) const;
    void examineAlignment();
    void examineReads();

    // the calibration entries
    void lookForSwappedFiles();
    void examineEntries();

    // the channels and the table
    void summarise();
    void examineReferences();
    void examineTable();
    void examinePairing();
    void leaveOneOut();

    // the run-time error
    void explainFailure();
};

}  // namespace torvel
