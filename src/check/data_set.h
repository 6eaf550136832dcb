// A data set read the way torvel reads it, with what the reading showed on the way.
//
// readDataSet runs torvel's own run sequence on both files, as a dry run (no output, nothing on
// the console), and observes it: so whatever is derived from a DataSet describes what torvel makes
// of the files. The readers hand over a copy of the bytes they read, kept for positions and for
// what they pass over in silence (line ends, empty lines), with where each record and calibration
// entry stood. A run-time error is kept with the place where it stopped torvel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "base/run_error.h"
#include "base/text.h"
#include "calibration/calibration_reader.h"
#include "host/host.h"
#include "measurement/run.h"
#include "run/run_observer.h"
#include "textio/files.h"

namespace torvel {

// Where the lines of a file begin (a line ends at LF, CR LF or CR, as an editor shows it), as one
// bit a byte with a count every 512 bytes: a file of empty lines takes an eighth of its size for
// them, not eight bytes a line. With no bytes indexed, one line begins at 0.
class LineStarts {
public:
    LineStarts() = default;
    explicit LineStarts(const Text& bytes);

    std::size_t size() const { return count_; }
    // The k-th line start, from 0; k below size().
    std::size_t operator[](std::size_t k) const;
    std::size_t back() const { return (*this)[count_ - 1]; }
    // How many lines begin at or before offset.
    std::size_t through(std::size_t offset) const;
    // The first line start behind offset, or the end of the bytes when none is.
    std::size_t after(std::size_t offset) const;

private:
    static constexpr std::size_t WordsPerCount = 8;
    std::size_t bytes_ = 0;
    std::size_t count_ = 1;
    std::vector<std::uint64_t> bits_;  // bit p: a line begins at offset p, up to bytes_
    std::vector<std::size_t> counts_;  // before each run of WordsPerCount words: the bits set
};

struct SourceFile {
    Text name;  // as typed
    Text bytes;
    bool loaded = false;        // bytes hold the whole file
    std::size_t headerEnd = 0;  // results file: where the records begin, behind the header lines
    LineStarts lineStarts;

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
struct EntryRead : CalibrationEntry {
    int number = 0;  // from 1
    std::size_t start = 0;
    std::size_t end = 0;
};

// Bytes appended in chunks of 64 KiB: they grow without a copy of what they hold, which would
// double it for a moment.
class ByteChunks {
public:
    std::size_t size() const { return size_; }
    unsigned char operator[](std::size_t i) const { return chunks_[i >> Shift][i & (Size - 1)]; }
    void push_back(unsigned char b) {
        if (size_ % Size == 0) {
            chunks_.emplace_back();
            chunks_.back().reserve(Size);
        }
        chunks_.back().push_back(b);
        ++size_;
    }
    void orAt(std::size_t i, unsigned char bits) { chunks_[i >> Shift][i & (Size - 1)] |= bits; }
    void append(const Text& text) {
        for (const char c : text) push_back(static_cast<unsigned char>(c));
    }
    Text text(std::size_t from, std::size_t length) const {
        Text t;
        t.reserve(length);
        for (std::size_t i = from; i < from + length; ++i) t += static_cast<char>((*this)[i]);
        return t;
    }

private:
    static constexpr int Shift = 16;
    static constexpr std::size_t Size = std::size_t{1} << Shift;
    std::vector<std::vector<unsigned char>> chunks_;
    std::size_t size_ = 0;
};

// The calibration entries as read, in the order of the file, kept in a few bytes each (their
// places as differences, their items one behind the other): a file of millions of entries (empty
// lines, or a results file named as the calibration file) takes about its own size, not some 170
// bytes an entry. Each entry is made anew, as a value, where it is looked at, so a pointer or
// reference to one lasts only as long as that value: copy what is kept. An entry that the short
// form would not give back as it was read is kept whole.
class EntryReads {
    struct Cursor {
        std::size_t number = 0;  // of the entries before
        std::size_t code = 0;    // where its codes begin
        std::size_t end = 0;     // the end of the entry before
        std::size_t item = 0;    // where its item begins in items_
    };

public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    EntryRead operator[](std::size_t k) const;
    void push_back(const EntryRead& entry);

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = EntryRead;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = EntryRead;

        Iterator(const EntryReads& list, Cursor at) : list_(&list), at_(at) {}
        EntryRead operator*() const { return list_->made(at_); }
        Iterator& operator++() {
            at_ = list_->next(at_);
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_.number == other.at_.number; }

    private:
        const EntryReads* list_;
        Cursor at_;
    };
    Iterator begin() const { return {*this, {}}; }
    Iterator end() const { return {*this, {count_, 0, 0, 0}}; }

private:
    static constexpr std::size_t CursorEvery = 64;
    struct Short;
    Short decoded(const Cursor& at) const;
    Cursor next(const Cursor& at) const;
    EntryRead made(const Cursor& at) const;

    ByteChunks codes_;
    ByteChunks items_;
    std::vector<Cursor> cursors_;     // before every CursorEvery-th entry
    std::map<int, EntryRead> whole_;  // by number
    std::size_t count_ = 0;
    Cursor last_;
};

struct ReadFailure {
    RunError error;
    RunPhase phase;          // a dry run meets no output: one of OpenResults to Compute
    std::size_t offset = 0;  // where reading stood in the file of the phase
    std::size_t begun = 0;   // where the record or entry being read began
    int field = 0;           // a record's field being read, from 1; 0 once all 16 were read
    BadName badName = {};    // for RunError 64 on opening: the rule the name breaks
    // For a failure of the computation: the record it met and its two references.
    int channel = -1;
    int index = -1;
    int previous = -1;
    int next = -1;
};

struct DataSet {
    SourceFile results;
    SourceFile calibration;
    Run run;      // the run's data: computed, or as the failure left it
    Text header;  // line 1 of the results file, as read

    Int16 channelCount() const { return run.channelCount; }
    Text channelName(int channel) const { return channelOf(channel).storedName(); }  // 18 bytes
    float referenceConcentration(int channel) const {
        return channelOf(channel).referenceConcentration;
    }
    const std::vector<Measurement>& records(int channel) const {
        return channelOf(channel).records;
    }

    std::vector<RecordRead> reads;
    EntryReads entries;
    std::optional<ReadFailure> failure;

    // The record read that stored record index of channel, or nullptr.
    const RecordRead* readOf(int channel, int index) const;

private:
    const Channel& channelOf(int channel) const {
        return run.channels[static_cast<std::size_t>(channel)];
    }
    std::vector<int> readIndex_[MaxChannels];  // per channel and record index, its read

    friend class DataSetObserver;
};

DataSet readDataSet(Host& host, const Text& resultsName, const Text& calibrationName);

}  // namespace torvel
