#include "check/data_set.h"

#include <algorithm>

#include "calibration/channel_walk.h"
#include "calibration/drift_correction.h"
#include "check/attempt.h"
#include "measurement/results_reader.h"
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

// What is left of a file behind where the readers stopped, for the raw view of the whole file.
void finishCopy(TextReader* reader, SourceFile& file) {
    if (reader == nullptr) return;
    file.loaded = reader->readRest();
    reader->copyBytesTo(nullptr);
    findLines(file);
}

// Resolving the name again raises the same error, now with the rule it breaks.
BadName whyBadName(Host& host, const Text& name) {
    BadName why;
    attempt([&] { resolveName(host, name, &why); });
    return why;
}

}  // namespace

DataSet readDataSet(Host& host, const Text& resultsName, const Text& calibrationName) {
    DataSet data;
    data.run = std::make_unique<Run>(host);
    Run& run = *data.run;
    data.results.name = resultsName;
    data.calibration.name = calibrationName;

    Phase phase = Phase::OpenResults;
    TextReader* results = nullptr;
    TextReader* calibration = nullptr;
    TextReader* current = nullptr;
    std::size_t begun = 0;
    int field = 0;
    RecordPlace computing;
    const std::optional<RunError> error = attempt([&] {
        results = &run.files.openReader(resultsName);
        results->copyBytesTo(&data.results.bytes);
        phase = Phase::OpenCalibration;
        calibration = &run.files.openReader(calibrationName);
        calibration->copyBytesTo(&data.calibration.bytes);

        phase = Phase::Header;
        current = results;
        data.header = readChannelHeader(run, *results);
        data.results.headerEnd = results->consumedBytes();
        run.correctionSwitch = true;
        phase = Phase::Records;
        while (!results->atEnd()) {
            RecordRead read;
            read.number = static_cast<int>(data.reads.size()) + 1;
            begun = read.start = data.results.skipBlanks(results->consumedBytes());
            read.referenceDayBefore = run.referenceDay;
            const RecordPlace place = readResultsRecord(run, *results, &field);
            read.channel = place.channel;
            read.index = place.index;
            read.end = results->consumedBytes();
            read.referenceDay = run.referenceDay;
            data.readIndex_[place.channel].push_back(static_cast<int>(data.reads.size()));
            data.reads.push_back(read);
        }

        phase = Phase::Calibration;
        current = calibration;
        while (!calibration->atEnd()) {
            EntryRead entry;
            entry.number = static_cast<int>(data.entries.size()) + 1;
            begun = entry.start = data.calibration.skipBlanks(calibration->consumedBytes());
            static_cast<CalibrationEntry&>(entry) = readCalibrationEntry(run, *calibration);
            entry.end = calibration->consumedBytes();
            data.entries.push_back(std::move(entry));
        }

        phase = Phase::Compute;
        current = nullptr;
        computeConcentrations(run, &computing);
    });
    if (error) {
        ReadFailure failure{*error, phase};
        failure.offset = current != nullptr ? current->consumedBytes() : 0;
        failure.begun = begun;
        if (phase == Phase::Records) failure.field = field;
        if (error->number() == ErrBadFileName &&
            (phase == Phase::OpenResults || phase == Phase::OpenCalibration))
            failure.badName =
                whyBadName(host, phase == Phase::OpenResults ? resultsName : calibrationName);
        if (phase == Phase::Compute) {
            const RecordStanding s = walkChannel(
                data.records(computing.channel))[static_cast<std::size_t>(computing.index)];
            failure.channel = computing.channel;
            failure.index = computing.index;
            failure.previous = s.previous;
            failure.next = s.next;
        }
        data.failure = failure;
    }
    finishCopy(results, data.results);
    finishCopy(calibration, data.calibration);
    // The data set outlives its host: nothing of the run may reach the host after this.
    run.files.abandonAll();
    return data;
}

}  // namespace torvel
