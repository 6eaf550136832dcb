#include "check/data_set.h"

#include <algorithm>

#include "calibration/calibration_reader.h"
#include "calibration/drift_correction.h"
#include "check/record_standing.h"
#include "measurement/results_reader.h"
#include "run/run_sequence.h"
#include "run/words.h"
#include "textio/files.h"
#include "textio/number_scan.h"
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
    for (const RecordRead& read : reads)
        if (read.channel == channel && read.index == index) return &read;
    return nullptr;
}

Text channelKey(const Text& name) {
    return upperText(trimText(name));
}

namespace {

// The names that openReader serves from the standard input.
bool isInputDevice(const Text& name) {
    if (name.size() < 5 || name[4] != ':') return false;
    const Text prefix = upperText(name.substr(0, 4));
    return prefix == "KYBD" || prefix == "CONS";
}

void findLines(SourceFile& file) {
    file.lineStarts = {0};
    const Text& b = file.bytes;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
        if (b[i] == '\r' || b[i] == '\n') file.lineStarts.push_back(i + 1);
    }
}

// Reads the whole file a second time, past the readers, for its raw bytes. Returns false for a
// character device.
bool loadBytes(Host& host, SourceFile& file) {
    if (isInputDevice(file.name)) return false;
    const ResolvedName name = resolveName(file.name);
    FileHandle handle;
    if (host.openForReading(name.hostPath, handle) != HostFault::None) return true;
    FileStatus status;
    if (host.statusOfHandle(handle, status) == HostFault::None && status.isCharDevice) {
        host.closeFile(handle);
        return false;
    }
    char block[4096];
    std::size_t got = 0;
    bool complete = true;
    while (true) {
        if (host.readFile(handle, block, sizeof block, got) != HostFault::None) {
            complete = false;
            break;
        }
        if (got == 0) break;
        file.bytes.append(block, got);
    }
    host.closeFile(handle);
    file.loaded = complete;
    findLines(file);
    return true;
}

void keepTables(DataSet& data) {
    data.channelCount = channelCount;
    for (int ch = 0; ch < MaxChannels; ++ch) {
        data.channelNames[ch] = channelName(ch);
        data.referenceConcentration[ch] = channelTable[ch].referenceConcentration;
        data.records[ch].assign(measurementTable[ch], measurementTable[ch] + recordCount[ch]);
    }
}

void readRecords(TextReader& reader, DataSet& data, std::size_t& begun) {
    while (!reader.atEnd()) {
        RecordRead read;
        read.number = static_cast<int>(data.reads.size()) + 1;
        begun = read.start = data.results.skipBlanks(reader.consumedBytes());
        read.referenceDayBefore = referenceDay;
        Int16 before[MaxChannels];
        std::copy(recordCount, recordCount + MaxChannels, before);
        readResultsRecord(reader);
        for (int ch = 0; ch < MaxChannels; ++ch) {
            if (recordCount[ch] != before[ch]) {
                read.channel = ch;
                read.index = before[ch];
            }
        }
        read.end = reader.consumedBytes();
        read.referenceDay = referenceDay;
        data.reads.push_back(read);
    }
}

// The real reader applies each entry; a second reader on the same file gives the item that it
// read, which the two readers must have read alike.
void readEntries(TextReader& reader, TextReader& shadow, DataSet& data, std::size_t& begun) {
    while (!reader.atEnd()) {
        EntryRead entry;
        entry.number = static_cast<int>(data.entries.size()) + 1;
        begun = entry.start = data.calibration.skipBlanks(reader.consumedBytes());
        readCalibrationEntry(reader);
        entry.item = shadow.readText();
        entry.end = reader.consumedBytes();
        Text words[WordSlots];
        entry.wordCount = splitWords(entry.item, words, MaxWords);
        entry.name = words[0];
        if (entry.wordCount >= 2) {
            entry.valueText = words[1];
            entry.value = roundToSingle(parseNumber(words[1]));
            for (int ch = 0; ch < channelCount; ++ch)
                if (channelKey(channelName(ch)) == channelKey(entry.name))
                    entry.matched.push_back(ch);
        }
        data.entries.push_back(entry);
    }
}

// The computation of one record depends on nothing but the record, its two references and the
// channel's reference concentration; so each record is computed alone, in the order of the walk,
// until one fails as the whole computation did.
void locateComputeFailure(DataSet& data, ReadFailure& failure) {
    for (int ch = 0; ch < data.channelCount; ++ch) {
        const std::vector<Measurement>& records = data.records[ch];
        const std::vector<RecordStanding> standings = standingsOf(records);
        for (std::size_t j = 0; j < records.size(); ++j) {
            const RecordStanding& s = standings[j];
            if (s.standing != Standing::Bracketed) continue;
            resetTables();
            channelCount = 1;
            correctionSwitch = 1;
            channelTable[0].referenceConcentration = data.referenceConcentration[ch];
            recordCount[0] = 3;
            measurementTable[0][0] = records[s.previous];
            measurementTable[0][1] = records[j];
            measurementTable[0][2] = records[s.next];
            try {
                computeConcentrations();
            } catch (const RunError&) {
                failure.channel = ch;
                failure.index = static_cast<int>(j);
                failure.previous = s.previous;
                failure.next = s.next;
                failure.probed = measurementTable[0][1];
                return;
            }
        }
    }
}

}  // namespace

DataSet readDataSet(Host& host, const Text& resultsName, const Text& calibrationName) {
    resetRunState();
    useHost(host);
    DataSet data;
    data.results.name = resultsName;
    data.calibration.name = calibrationName;

    Phase phase = Phase::OpenResults;
    TextReader* current = nullptr;
    std::size_t begun = 0;
    try {
        TextReader& results = openReader(resultsName);
        phase = Phase::OpenCalibration;
        TextReader& calibration = openReader(calibrationName);
        if (!loadBytes(host, data.results) || !loadBytes(host, data.calibration)) {
            data.deviceInput = true;
            resetRunState();
            return data;
        }

        phase = Phase::Header;
        current = &results;
        readChannelHeader(results);
        correctionSwitch = 1;
        phase = Phase::Records;
        readRecords(results, data, begun);

        phase = Phase::Calibration;
        current = &calibration;
        TextReader& shadow = openReader(calibrationName);
        readEntries(calibration, shadow, data, begun);

        phase = Phase::Compute;
        current = nullptr;
        keepTables(data);
        computeConcentrations();
        keepTables(data);
    } catch (const RunError& error) {
        ReadFailure failure{error, phase};
        failure.offset = current != nullptr ? current->consumedBytes() : 0;
        failure.begun = begun;
        if (phase != Phase::Compute) keepTables(data);
        if (phase == Phase::Compute) locateComputeFailure(data, failure);
        data.failure = failure;
    }
    resetRunState();
    return data;
}

}  // namespace torvel
