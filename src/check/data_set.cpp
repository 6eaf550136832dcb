#include "check/data_set.h"

#include <algorithm>

#include "calibration/channel_walk.h"
#include "calibration/drift_correction.h"
#include "check/attempt.h"
#include "measurement/results_reader.h"
#include "run/run_sequence.h"
#include "textio/text_reader.h"

namespace torvel {

int SourceFile::lineOf(std::size_t offset) const {
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return static_cast<int>(after - lineStarts.begin());
}

std::size_t SourceFile::skipBlanks(std::size_t offset) const {
    while (offset < bytes.size() && bytes[offset] == ' ') ++offset;
    return offset;
}

const RecordRead* DataSet::readOf(int channel, int index) const {
    if (channel < 0 || channel >= MaxChannels) return nullptr;
    const std::vector<int>& reads_ = readIndex_[channel];
    if (index < 0 || static_cast<std::size_t>(index) >= reads_.size()) return nullptr;
    return &reads[static_cast<std::size_t>(reads_[static_cast<std::size_t>(index)])];
}

namespace {

void findLines(SourceFile& file) {
    file.lineStarts = {0};
    const Text& b = file.bytes;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
        if (b[i] == '\r' || b[i] == '\n') file.lineStarts.push_back(i + 1);
    }
}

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
    explicit DataSetObserver(DataSet& data) : data_(data) {}

    void phaseBegins(RunPhase phase) override {
        if (phase == RunPhase::Header || phase == RunPhase::Records)
            current_ = results_;
        else if (phase == RunPhase::Calibration)
            current_ = calibration_;
        else
            current_ = nullptr;
    }
    void inputOpened(RunPhase phase, TextReader& reader) override {
        const bool results = phase == RunPhase::OpenResults;
        (results ? results_ : calibration_) = &reader;
        reader.copyBytesTo(results ? &data_.results.bytes : &data_.calibration.bytes);
    }
    void headerRead(const Text& line) override {
        data_.header = line;
        data_.results.headerEnd = results_->consumedBytes();
    }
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
        data_.readIndex_[place.channel].push_back(static_cast<int>(data_.reads.size()));
        data_.reads.push_back(read);
    }
    void entryBegins() override {
        pendingEntry_.number = static_cast<int>(data_.entries.size()) + 1;
        begun_ = pendingEntry_.start = data_.calibration.skipBlanks(calibration_->consumedBytes());
    }
    void entryRead(const CalibrationEntry& entry) override {
        EntryRead read;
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
        stoppedAt_ = current_ != nullptr ? current_->consumedBytes() : 0;
        if (results_ != nullptr) numbersAtEnd_ = results_->numbersRead();
        finishCopy(results_, data_.results);
        finishCopy(calibration_, data_.calibration);
        results_ = calibration_ = current_ = nullptr;
    }

    // Where the run stood when error ended it in phase.
    ReadFailure failure(Host& host, const RunError& error, RunPhase phase) const {
        ReadFailure failure{error, phase};
        failure.offset = stoppedAt_;
        failure.begun = begun_;
        // The field being read, from 1; 0 once all 16 were read and the storing failed.
        if (phase == RunPhase::Records) {
            const auto read = static_cast<int>(numbersAtEnd_ - numbersBefore_);
            failure.field = read < RecordFields ? read + 1 : 0;
        }
        if (error.number() == ErrBadFileName &&
            (phase == RunPhase::OpenResults || phase == RunPhase::OpenCalibration))
            failure.badName = whyBadName(
                host, phase == RunPhase::OpenResults ? data_.results.name : data_.calibration.name);
        if (phase == RunPhase::Compute) {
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
    static void finishCopy(TextReader* reader, SourceFile& file) {
        if (reader == nullptr) return;
        file.loaded = reader->readRest();
        reader->copyBytesTo(nullptr);
        findLines(file);
    }

    DataSet& data_;
    TextReader* results_ = nullptr;
    TextReader* calibration_ = nullptr;
    TextReader* current_ = nullptr;
    RecordRead pending_;
    EntryRead pendingEntry_;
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
    DataSetObserver observer(data);
    const RunEnd end =
        runFiles(host, data.run, {resultsName, calibrationName, std::nullopt}, &observer);
    if (end.error) data.failure = observer.failure(host, *end.error, end.phase);
    return data;
}

}  // namespace torvel
