/*
 * Performs a run of torvel with an observer attached and fills a DataSet from what the observer
 * sees. readDataSet starts runFiles, whose callbacks copy the bytes of both inputs, mark where
 * records and entries begin and end, and note how far reading got; after an error, failure turns
 * those marks into a position. LineStarts and EntryReads are compact stores: a bit map of line
 * starts, and byte codes decoded in sequence from saved cursors. The order matters: the readers
 * are used only between inputOpened and readsEnded, and failure relies on what readsEnded took
 * down.
 */
#include "check/data_set.h"

#include <algorithm>
#include <bit>
#include <new>

#include "base/portable.h"
#include "calibration/channel_walk.h"
#include "calibration/drift_correction.h"
#include "check/attempt.h"
#include "measurement/results_reader.h"
#include "run/run_sequence.h"
#include "textio/text_reader.h"
#include "textio/words.h"

namespace torvel {

// One bit stands for each offset from 0 to b.size() inclusive, since a line can begin right behind
// the last byte. Hence the extra word: with 64 bytes, offset 64 is bit 0 of word 1.
LineStarts::LineStarts(const Text& b) : bytes_(b.size()), bits_(b.size() / 64 + 1) {
    // A line begins at 0 and behind each line end: an LF, a CR LF, or a CR before no LF.
    bits_[0] = 1;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // LF and CR are the only bytes of interest and neither is above CR, so one comparison
        // passes over nearly all text. The cast keeps bytes from 80h up from counting as negative
        // where char is signed.
        if (static_cast<unsigned char>(b[i]) > '\r') [[likely]]
            continue;
        // In a CR LF only the LF marks a start, so "a\r\nb" gets one at 3 and none at 2.
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n')))
            bits_[(i + 1) / 64] |= std::uint64_t{1} << ((i + 1) % 64);
    }
    counts_.reserve(bits_.size() / WordsPerCount + 1);
    count_ = 0;
    for (std::size_t w = 0; w < bits_.size(); ++w) {
        // counts_ holds the number of starts before every WordsPerCount-th word, so that lookups
        // need to count bits only within one run of words.
        if (w % WordsPerCount == 0) counts_.push_back(count_);
        count_ += static_cast<std::size_t>(std::popcount(bits_[w]));
    }
}

// Offset at which line k + 1 begins. k must be below count_, as the loop ends only on finding the
// start.
std::size_t LineStarts::operator[](std::size_t k) const {
    if (bits_.empty()) return 0;
    // The last run of words with fewer than k + 1 starts before it holds the start.
    const auto run = std::upper_bound(counts_.begin(), counts_.end(), k) - 1;
    std::size_t left = k - *run;
    for (auto w = static_cast<std::size_t>(run - counts_.begin()) * WordsPerCount;; ++w) {
        std::uint64_t word = bits_[w];
        const auto here = static_cast<std::size_t>(std::popcount(word));
        if (left >= here) {
            left -= here;
            continue;
        }
        // Each step clears the lowest set bit, so left starts are passed over and the next is the
        // lowest that remains: 10110b with left 1 becomes 10100b, bit 2.
        for (; left > 0; --left) word &= word - 1;
        return w * 64 + static_cast<std::size_t>(std::countr_zero(word));
    }
}

// Counts the starts at or before offset, which is the line number from 1. With starts at 0 and 4,
// offset 3 gives 1 and offset 4 gives 2. An offset past the end counts as the end.
std::size_t LineStarts::through(std::size_t offset) const {
    if (bits_.empty()) return 1;
    offset = std::min(offset, bytes_);
    const std::size_t last = offset / 64;
    std::size_t count = counts_[last / WordsPerCount];
    for (std::size_t w = last - last % WordsPerCount; w < last; ++w)
        count += static_cast<std::size_t>(std::popcount(bits_[w]));
    // Keeps bits 0 to offset % 64. The shift runs from 63 down to 0 and so never reaches the
    // word's width, which would be undefined.
    const std::uint64_t upTo = ~std::uint64_t{0} >> (63 - offset % 64);
    return count + static_cast<std::size_t>(std::popcount(bits_[last] & upTo));
}

// First line start beyond offset, or the size of the file when there is none. As offset is below
// bytes_ here, offset + 1 still has its bit in the map.
std::size_t LineStarts::after(std::size_t offset) const {
    if (offset >= bytes_) return bytes_;
    std::size_t w = (offset + 1) / 64;
    std::uint64_t word = bits_[w] & (~std::uint64_t{0} << ((offset + 1) % 64));
    while (word == 0) {
        if (++w == bits_.size()) return bytes_;
        word = bits_[w];
    }
    return w * 64 + static_cast<std::size_t>(std::countr_zero(word));
}

namespace {

// Numbers of 7 bits a byte, the last byte below 80h.
void putNumber(ByteChunks& codes, std::uint64_t n) {
    for (; n >= 0x80; n >>= 7) codes.push_back(static_cast<unsigned char>(n | 0x80));
    codes.push_back(static_cast<unsigned char>(n));
}

// Moves at behind the number. at must stand on a number's first byte, since nothing in the codes
// tells one kind of byte from another.
std::uint64_t takeNumber(const ByteChunks& codes, std::size_t& at) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = codes[at++];
        n |= std::uint64_t{b & 0x7Fu} << shift;
        if (b < 0x80) return n;
    }
}

// to - from, signed, as an even number for a step forward and an odd one for a step back.
std::uint64_t difference(std::size_t from, std::size_t to) {
    return to >= from ? std::uint64_t{to - from} << 1 : (std::uint64_t{from - to} << 1) - 1;
}

std::size_t stepped(std::size_t from, std::uint64_t d) {
    return (d & 1) == 0 ? from + static_cast<std::size_t>(d >> 1)
                        : from - static_cast<std::size_t>((d + 1) >> 1);
}

// The first byte of an entry's codes: its start and its length inline when they are small,
// else a number behind it; whether a value and channels follow, whether it is kept whole, and
// whether its item's length follows.
constexpr unsigned StartInline = 3, StartShift = 0;
// The largest value of each field means that a number follows. A span code of 0 to 6 is therefore
// inline, up to 3 bytes forward, and a start code of 0 to 2, up to 1 byte forward.
constexpr unsigned SpanInline = 7, SpanShift = 2;
constexpr unsigned char HasValueBit = 0x20, WholeBit = 0x40, ItemBit = 0x80;

// Values are compared by their bits, so that a NaN equals itself and -0 differs from 0: an entry
// must come back exactly as it was.
bool sameEntry(const EntryRead& a, const EntryRead& b) {
    return a.item == b.item && a.wordCount == b.wordCount && a.name == b.name &&
           a.valueText == b.valueText && a.hasValue == b.hasValue &&
           bitCast<std::uint32_t>(a.value) == bitCast<std::uint32_t>(b.value) &&
           a.matched == b.matched && a.number == b.number && a.start == b.start && a.end == b.end;
}

}  // namespace

// What the codes of one entry say by themselves. itemLength, value and channels stay 0 where the
// first byte has no bit for them.
struct EntryReads::Short {
    std::size_t start;
    std::size_t end;
    std::size_t itemLength;
    unsigned char first;
    float value;
    unsigned char channels;  // bit ch: the entry set channel ch
    std::size_t nextCode;
};

// Reads the parts in the order in which push_back writes them: first byte, start, span, item
// length, four value bytes from the lowest, channels. The start is relative to the end of the
// entry before, so an entry can be decoded only from a cursor that carries that end.
EntryReads::Short EntryReads::decoded(const Cursor& at) const {
    Short d{};
    std::size_t c = at.code;
    d.first = codes_[c++];
    const unsigned startCode = (d.first >> StartShift) & StartInline;
    const unsigned spanCode = (d.first >> SpanShift) & SpanInline;
    d.start = stepped(at.end, startCode < StartInline ? startCode : takeNumber(codes_, c));
    d.end = stepped(d.start, spanCode < SpanInline ? spanCode : takeNumber(codes_, c));
    if ((d.first & ItemBit) != 0) d.itemLength = static_cast<std::size_t>(takeNumber(codes_, c));
    if ((d.first & HasValueBit) != 0) {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= std::uint32_t{codes_[c++]} << (8 * k);
        d.value = bitCast<float>(bits);
        d.channels = codes_[c++];
    }
    d.nextCode = c;
    return d;
}

EntryReads::Cursor EntryReads::next(const Cursor& at) const {
    const Short d = decoded(at);
    return {at.number + 1, d.nextCode, d.end, at.item + d.itemLength};
}

// Rebuilds the entry at a cursor by splitting its item into words again. Channels come back in
// ascending order and the value text is taken to be the second word; push_back tests whether that
// holds and keeps an entry whole where it does not.
EntryRead EntryReads::made(const Cursor& at) const {
    const Short d = decoded(at);
    if ((d.first & WholeBit) != 0) return whole_.at(static_cast<int>(at.number) + 1);
    // What the calibration reader makes of the item: its words, and the value it was read with.
    EntryRead entry;
    entry.item = items_.text(at.item, d.itemLength);
    Text words[WordSlots];
    entry.wordCount = splitWords(entry.item, words, MaxWords);
    entry.name = std::move(words[0]);
    if ((d.first & HasValueBit) != 0) {
        entry.hasValue = true;
        entry.valueText = std::move(words[1]);
        entry.value = d.value;
        for (int ch = 0; ch < MaxChannels; ++ch)
            if ((d.channels >> ch & 1) != 0) entry.matched.push_back(ch);
    }
    entry.number = static_cast<int>(at.number) + 1;
    entry.start = d.start;
    entry.end = d.end;
    return entry;
}

// Encodes the entry, decodes it again and compares. An entry from 0 to 9 with an item of 7 bytes
// and a value has span code 18, so its codes are BCh, 12h, 07h, four value bytes and the channels,
// 8 bytes in all.
void EntryReads::push_back(const EntryRead& entry) {
    if (count_ % CursorEvery == 0) cursors_.push_back(last_);
    const std::uint64_t start = difference(last_.end, entry.start);
    const std::uint64_t span = difference(entry.start, entry.end);
    unsigned char first = 0;
    first |= static_cast<unsigned char>(std::min<std::uint64_t>(start, StartInline) << StartShift);
    first |= static_cast<unsigned char>(std::min<std::uint64_t>(span, SpanInline) << SpanShift);
    if (!entry.item.empty()) first |= ItemBit;
    if (entry.hasValue) first |= HasValueBit;
    const std::size_t at = codes_.size();
    codes_.push_back(first);
    if (start >= StartInline) putNumber(codes_, start);
    if (span >= SpanInline) putNumber(codes_, span);
    if (!entry.item.empty()) putNumber(codes_, entry.item.size());
    if (entry.hasValue) {
        const auto bits = bitCast<std::uint32_t>(entry.value);
        for (int k = 0; k < 4; ++k) codes_.push_back(static_cast<unsigned char>(bits >> (8 * k)));
        unsigned char channels = 0;
        for (int ch : entry.matched)
            if (ch >= 0 && ch < MaxChannels) channels |= static_cast<unsigned char>(1u << ch);
        codes_.push_back(channels);
    }
    items_.append(entry.item);
    // The item must already be in items_ and last_ must still point at this entry, because made
    // reads both. An entry kept whole leaves its codes in place: next needs its start, span and
    // item length to step over it.
    if (!sameEntry(made(last_), entry)) {
        codes_.orAt(at, WholeBit);
        whole_.emplace(static_cast<int>(count_) + 1, entry);
    }
    ++count_;
    last_ = {count_, codes_.size(), entry.end, items_.size()};
}

EntryRead EntryReads::operator[](std::size_t k) const {
    // Starts at the nearest saved cursor at or before k and decodes fewer than CursorEvery entries
    // on the way. k must be below count_.
    Cursor at = cursors_[k / CursorEvery];
    while (at.number < k) at = next(at);
    return made(at);
}

int SourceFile::lineOf(std::size_t offset) const {
    return static_cast<int>(lineStarts.through(offset));
}

// Passes over blanks only, not TABs or line ends, and stops at the end of the bytes held.
std::size_t SourceFile::skipBlanks(std::size_t offset) const {
    while (offset < bytes.size() && bytes[offset] == ' ') ++offset;
    return offset;
}

// index counts within the channel, and readIndex_ turns it into a place in reads. The pointer goes
// into that vector, so it holds only until reads changes.
const RecordRead* DataSet::readOf(int channel, int index) const {
    if (channel < 0 || channel >= MaxChannels) return nullptr;
    const std::vector<int>& reads_ = readIndex_[channel];
    if (index < 0 || static_cast<std::size_t>(index) >= reads_.size()) return nullptr;
    return &reads[static_cast<std::size_t>(reads_[static_cast<std::size_t>(index)])];
}

namespace {

// Resolving the name again raises the same error, now with the rule it breaks.
BadName whyBadName(Host& host, const Text& name) {
    BadName why;
    attempt([&] { resolveName(host, name, &why); });
    return why;
}

}  // namespace

// Takes down what a dry run shows of its way: the bytes of both inputs, where each record and
// entry stood, and how far reading had got when a run-time error ended it.
class DataSetObserver final : public RunObserver {
public:
    DataSetObserver(Host& host, DataSet& data) : host_(host), data_(data) {}

    // In phases that read neither file current_ is null, and readsEnded then takes the stop
    // position as 0.
    void phaseBegins(RunPhase phase) override {
        if (phase == RunPhase::Header || phase == RunPhase::Records)
            current_ = results_;
        else if (phase == RunPhase::Calibration)
            current_ = calibration_;
        else
            current_ = nullptr;
    }
    // Copying is switched on as soon as the file is open and ahead of the header, so offsets in
    // the copy match consumedBytes.
    void inputOpened(RunPhase phase, TextReader& reader) override {
        const bool results = phase == RunPhase::OpenResults;
        (results ? results_ : calibration_) = &reader;
        Text& copy = results ? data_.results.bytes : data_.calibration.bytes;
        reserveFor(reader, copy);
        reader.copyBytesTo(&copy);
    }
    void headerRead(const Text& line) override {
        data_.header = line;
        data_.results.headerEnd = results_->consumedBytes();
    }
    // Begins pending_, which recordRead completes. A record broken off midway never reaches reads;
    // begun_ and the count of numbers are what is left to place the failure.
    void recordBegins(const Run& run) override {
        RecordRead& read = pending_;
        read.number = static_cast<int>(data_.reads.size()) + 1;
        begun_ = read.start = data_.results.skipBlanks(results_->consumedBytes());
        read.referenceDayBefore = run.referenceDay;
        numbersBefore_ = results_->numbersRead();
    }
    void recordRead(const Run& run, RecordPlace place) override {
        RecordRead& read = pending_;
        read.channel = place.channel;
        read.index = place.index;
        read.end = results_->consumedBytes();
        read.referenceDay = run.referenceDay;
        // The index is taken before the push, when reads.size() is still the place this record
        // will get.
        data_.readIndex_[place.channel].push_back(static_cast<int>(data_.reads.size()));
        data_.reads.push_back(read);
    }
    void entryBegins() override {
        pendingEntry_.number = static_cast<int>(data_.entries.size()) + 1;
        begun_ = pendingEntry_.start = data_.calibration.skipBlanks(calibration_->consumedBytes());
    }
    void entryRead(const CalibrationEntry& entry) override {
        EntryRead read;
        // Assigns just the base part of read; the number and positions that the observer adds are
        // set behind it.
        static_cast<CalibrationEntry&>(read) = entry;
        read.number = pendingEntry_.number;
        read.start = pendingEntry_.start;
        read.end = calibration_->consumedBytes();
        data_.entries.push_back(std::move(read));
    }
    void recordComputing(RecordPlace place) override { computing_ = place; }
    // Where reading stood, while the readers still exist; then what is left of each file behind
    // where they stopped, for the raw view of the whole file.
    void readsEnded() override {
        // Positions and counts must be taken before finishCopy, whose readRest moves the readers
        // on to the end of their files.
        stoppedAt_ = current_ != nullptr ? current_->consumedBytes() : 0;
        if (results_ != nullptr) numbersAtEnd_ = results_->numbersRead();
        finishCopy(results_, data_.results);
        finishCopy(calibration_, data_.calibration);
        // The readers do not outlive this call, so no pointer to them is kept.
        results_ = calibration_ = current_ = nullptr;
    }

    // Where the run stood when error ended it in phase.
    ReadFailure failure(Host& host, const RunError& error, RunPhase phase) const {
        ReadFailure failure{error, phase};
        failure.offset = stoppedAt_;
        failure.begun = begun_;
        // The field being read, from 1; 0 once all 16 were read and the storing failed.
        if (phase == RunPhase::Records) {
            // With 5 numbers read since the record began the failure is in field 6; with all 16
            // read it is 0.
            const auto read = static_cast<int>(numbersAtEnd_ - numbersBefore_);
            failure.field = read < RecordFields ? read + 1 : 0;
        }
        if (error.number() == ErrBadFileName &&
            (phase == RunPhase::OpenResults || phase == RunPhase::OpenCalibration))
            failure.badName = whyBadName(
                host, phase == RunPhase::OpenResults ? data_.results.name : data_.calibration.name);
        if (phase == RunPhase::Compute) {
            // computing_ is the last record announced before the error. Walking its channel again
            // gives the references on either side of it.
            const RecordStanding s = walkChannel(
                data_.records(computing_.channel))[static_cast<std::size_t>(computing_.index)];
            failure.channel = computing_.channel;
            failure.index = computing_.index;
            failure.previous = s.previous;
            failure.next = s.next;
        }
        return failure;
    }

private:
    // Room for the whole file at once, so that the copy never grows by copying itself; a size
    // that cannot be had leaves the copy to grow as it is read.
    void reserveFor(TextReader& reader, Text& copy) {
        FileStatus status;
        // A failure here is no error of the run: reserving only saves time, and the copy is
        // complete without it.
        if (host_.statusOfHandle(reader.handle(), status) != HostFault::None) return;
        try {
            copy.reserve(static_cast<std::size_t>(status.size));
        } catch (const std::exception&) {
        }
    }
    static void finishCopy(TextReader* reader, SourceFile& file) {
        if (reader == nullptr) return;
        // The rest is read while copying is still on, and the line starts are built last, from the
        // finished bytes.
        file.loaded = reader->readRest();
        reader->copyBytesTo(nullptr);
        file.lineStarts = LineStarts(file.bytes);
    }

    Host& host_;
    DataSet& data_;
    TextReader* results_ = nullptr;
    TextReader* calibration_ = nullptr;
    TextReader* current_ = nullptr;
    RecordRead pending_;
    EntryRead pendingEntry_;
    // Start of the record or entry begun last; both kinds share it, as the failure's phase tells
    // which is meant.
    std::size_t begun_ = 0;
    std::size_t numbersBefore_ = 0;
    std::size_t stoppedAt_ = 0;
    std::size_t numbersAtEnd_ = 0;
    RecordPlace computing_;
};

DataSet readDataSet(Host& host, const Text& resultsName, const Text& calibrationName) {
    DataSet data;
    data.results.name = resultsName;
    data.calibration.name = calibrationName;
    // The observer writes into data during the run and keeps a reference to it, so data must be
    // declared first and outlive it.
    DataSetObserver observer(host, data);
    const RunEnd end =
        runFiles(host, data.run, {resultsName, calibrationName, std::nullopt}, &observer);
    // Asked for only after runFiles has returned. A run without error leaves data.failure empty.
    if (end.error) data.failure = observer.failure(host, *end.error, end.phase);
    return data;
}

}  // namespace torvel
