#include <algorithm>
#include <map>

#include "calibration/calibration_reader.h"
#include "check/check_text.h"
#include "check/examiner.h"
#include "measurement/record_type.h"
#include "measurement/results_reader.h"
#include "textio/words.h"

namespace torvel {

void Examiner::lintHeader() {
    const std::vector<Text> names = splitChannelHeader(data.header);
    std::map<Text, int> seen;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const Text key = channelKey(data.channelName(ch));
        const Text& raw = names[static_cast<std::size_t>(ch)];
        const std::size_t lastKept = raw.find_last_not_of(' ');
        if (lastKept != Text::npos && lastKept >= static_cast<std::size_t>(ChannelNameWidth)) {
            Text text = "the channel name " + quotedText(trimText(raw)) +
                        " is cut to 18 characters, " + quotedText(key) +
                        ", and only a calibration entry of that name matches it";
            const Text fullKey = channelKey(raw);
            bool calibrated = false;
            for (const EntryRead& entry : data.entries) {
                calibrated =
                    calibrated || std::count(entry.matched.begin(), entry.matched.end(), ch) > 0;
                if (!entry.hasValue || !entry.matched.empty() || channelKey(entry.name) != fullKey)
                    continue;
                explainedEntries.insert(entry.number);
                text += "; the entry " + quotedText(entry.item) + " on " +
                        shownText(data.calibration.name) + " line " +
                        std::to_string(data.calibration.lineOf(entry.start)) +
                        " names it in full and so sets nothing";
            }
            if (!calibrated) {
                explainedChannels.insert(ch);
                text += ", so every " + label(ch) + " concentration is 0";
            }
            add(Grade::Warning, "name-cut", FindingFile::Results, 1, 0, text + ".", {ch});
        }
        if (!key.empty()) {
            const auto [first, fresh] = seen.emplace(key, ch);
            if (!fresh)
                add(Grade::Warning, "duplicate-name", FindingFile::Results, 1, 0,
                    "two channels are named " + shownText(key) +
                        ", and every calibration entry that names " + shownText(key) +
                        " gives both the same value.",
                    {first->second, ch});
        }
    }
}

bool Examiner::startsLine(std::size_t offset) const {
    const SourceFile& file = data.results;
    const std::size_t lineStart =
        file.lineStarts[static_cast<std::size_t>(file.lineOf(offset) - 1)];
    return allBlank(file.bytes, lineStart, offset);
}

// A record that begins at the end of a line behind a comma: the comma made one more field.
bool Examiner::afterLineEndComma(std::size_t offset) const {
    const Text& b = data.results.bytes;
    if (offset < b.size() && b[offset] != '\r' && b[offset] != '\n') return false;
    std::size_t i = offset;
    while (i > 0 && b[i - 1] == ' ') --i;
    return i > 0 && b[i - 1] == ',';
}

// Records that kept to whole lines and then do not: the fields have shifted. The record that
// torvel failed in counts too, since a shift is often what makes it fail.
void Examiner::examineAlignment() {
    struct Start {
        std::size_t offset;
        int number;
    };
    std::vector<Start> starts;
    for (const RecordRead& read : data.reads) starts.push_back({read.start, read.number});
    if (data.failure && data.failure->phase == RunPhase::Records)
        starts.push_back({data.failure->begun, static_cast<int>(data.reads.size()) + 1});
    int aligned = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const Start& start = starts[k];
        if (startsLine(start.offset)) {
            ++aligned;
            continue;
        }
        const bool comma = afterLineEndComma(start.offset);
        if (aligned >= 2 || (aligned >= 1 && comma)) {
            const int line = data.results.lineOf(start.offset);
            if (start.number < shiftedFrom) {
                shiftedFrom = start.number;
                shiftLine = line;
            }
            long long later = 0;
            for (std::size_t m = k + 1; m < starts.size(); ++m)
                if (!startsLine(starts[m].offset)) ++later;
            Text text;
            if (comma) {
                text = "the line ends with a comma behind the last field of record " +
                       std::to_string(start.number - 1) +
                       ", which makes one more, empty field: record " +
                       std::to_string(start.number) +
                       " begins with it, so from here on every field shifts by one place and "
                       "the records no longer line up with the lines";
            } else {
                text =
                    "the record begins in the middle of the line, so from here on the 16 fields "
                    "of a record no longer line up with the lines";
            }
            if (later > 0)
                text += "; " + countText(later, "later record begins", "later records begin") +
                        " inside a line too";
            add(Grade::Warning, comma ? "line-end-comma" : "record-inside-line",
                FindingFile::Results, line, start.number, text + ".");
        }
        return;
    }
}

void Examiner::examineReads() {
    std::vector<bool> channelsSeen(MaxChannels, false);
    for (const RecordRead& read : data.reads) {
        if (read.number >= shiftedFrom) break;
        if (read.index == 0 && read.number > 1 && read.referenceDay != read.referenceDayBefore) {
            std::vector<int> earlier;
            for (int ch = 0; ch < MaxChannels; ++ch)
                if (channelsSeen[static_cast<std::size_t>(ch)]) earlier.push_back(ch);
            const auto days = static_cast<Int16>(read.referenceDay - read.referenceDayBefore);
            addAt(Grade::Warning, "day-shift", read,
                  "the first record of " + label(read.channel) + " is on day " +
                      std::to_string(read.referenceDay) + ", while torvel counted times from day " +
                      std::to_string(read.referenceDayBefore) +
                      " so far; from here on it counts all times from day " +
                      std::to_string(read.referenceDay) + ", so the later times of " +
                      labels(earlier) + " come out " + std::to_string(days * 86400LL) +
                      " s lower than those before.",
                  earlier);
        }
        channelsSeen[static_cast<std::size_t>(read.channel)] = true;
    }

    for (int ch = data.channelCount(); ch < MaxChannels; ++ch) {
        if (data.records(ch).empty() || shifted(ch, 0)) continue;
        addAt(Grade::Warning, "unnamed-channel", readOf(ch, 0),
              "channel number " + std::to_string(ch + 1) +
                  " has no name in the header, which names " +
                  countText(data.channelCount(), "channel", "channels") + ", so its " +
                  countText(static_cast<long long>(data.records(ch).size()), "record", "records") +
                  " are read but get no concentration and no column.");
    }

    // Only once every record is read is a channel known to have none.
    const bool allRead = !data.failure || data.failure->phase > RunPhase::Records;
    std::vector<int> empty;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const std::vector<Measurement>& records = data.records(ch);
        if (records.empty() && allRead) empty.push_back(ch);
        std::map<Int16, std::pair<int, int>> others;  // type: first index, count
        for (std::size_t j = 0; j < records.size(); ++j) {
            const Int16 type = records[j].recordType;
            if (isReference(type) == 1 || isSample(type) == 1) continue;
            if (shifted(ch, static_cast<int>(j))) break;
            auto [it, fresh] = others.emplace(type, std::pair{static_cast<int>(j), 0});
            ++it->second.second;
        }
        for (const auto& [type, where] : others)
            addAt(Grade::Warning, "other-record-type", readOf(ch, where.first),
                  "record type " + std::to_string(type) + " of " + label(ch) +
                      " is neither reference (1) nor sample (2); torvel gives such a "
                      "record a concentration but makes no table row of it (" +
                      countText(where.second, "record", "records") + ").",
                  {ch});
        for (std::size_t j = 1; j < records.size(); ++j) {
            if (shifted(ch, static_cast<int>(j))) break;
            if (records[j].timeSec >= records[j - 1].timeSec) continue;
            if (ch < static_cast<int>(findings.channels.size()))
                findings.channels[static_cast<std::size_t>(ch)].timeBack = static_cast<int>(j);
            addAt(Grade::Warning, "time-back", readOf(ch, static_cast<int>(j)),
                  "the time of " + label(ch) + " goes back from " +
                      clockText(records[j - 1].timeSec) + " to " + clockText(records[j].timeSec) +
                      ", and torvel interpolates between references by these times as they "
                      "stand, so records around here are extrapolated.",
                  {ch});
            break;
        }
    }
    if (!empty.empty()) {
        const bool one = empty.size() == 1;
        add(Grade::Warning, "no-records", FindingFile::Results, 1, 0,
            labels(empty) + (one ? " has" : " have") + " no record in " +
                shownText(data.results.name) + ", so " +
                (one ? "its column is" : "their columns are") + " 0 in every row.",
            empty);
    }
}

}  // namespace torvel
