#include "check/examiner.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "calibration/calibration_reader.h"
#include "calibration/channel_walk.h"
#include "check/check_text.h"
#include "measurement/record_type.h"
#include "textio/words.h"

namespace torvel {

void Examiner::lintHeader() {
    Text line = data.header;
    std::vector<Text> raw;
    while (static_cast<int>(raw.size()) < data.channelCount()) {
        const std::size_t p = line.find(';');
        if (p == Text::npos) {
            const std::size_t first = line.find_first_not_of(' ');
            raw.push_back(first == Text::npos ? Text() : line.substr(first));
            break;
        }
        raw.push_back(line.substr(0, p));
        line.erase(0, p + 1);
    }
    std::map<Text, int> seen;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const Text key = channelKey(data.channelName(ch));
        if (ch < static_cast<int>(raw.size()) &&
            trimText(raw[ch]).size() > trimText(data.channelName(ch)).size())
            warn(WarningFile::Results, 1, 0,
                 "the channel name " + quotedText(trimText(raw[ch])) +
                     " is cut to 18 characters, " + quotedText(key) +
                     ", and only a calibration entry of that name matches it.");
        if (!key.empty() && !seen.emplace(key, ch).second)
            warn(WarningFile::Results, 1, 0,
                 "two channels are named " + key + ", and every calibration entry that names " +
                     key + " gives both the same value.");
    }
}

bool Examiner::startsLine(const RecordRead& read) const {
    const SourceFile& file = data.results;
    const std::size_t lineStart = file.lineStarts[file.lineOf(read.start) - 1];
    return allBlank(file.bytes, lineStart, read.start);
}

// Records that kept to whole lines and then do not: the fields have shifted.
void Examiner::examineAlignment() {
    int aligned = 0;
    for (const RecordRead& read : data.reads) {
        if (startsLine(read)) {
            if (aligned == read.number - 1) ++aligned;
            continue;
        }
        if (aligned >= 2 && aligned == read.number - 1) {
            shiftedFrom = std::min(shiftedFrom, read.number);
            long long later = 0;
            for (const RecordRead& other : data.reads)
                if (other.number > read.number && !startsLine(other)) ++later;
            Text text =
                "the record begins in the middle of the line, so from here on the 16 fields "
                "of a record no longer line up with the lines";
            if (later > 0)
                text += "; " + countText(later, "later record begins", "later records begin") +
                        " inside a line too";
            warnAt(read, text + ".");
        }
        aligned = -1;
    }
}

bool Examiner::shifted(int channel, int index) const {
    return readOf(channel, index).number >= shiftedFrom;
}

void Examiner::examineReads() {
    std::set<int> channelsSeen;
    for (const RecordRead& read : data.reads) {
        if (read.number >= shiftedFrom) break;
        if (read.index == 0 && read.number > 1 &&
            read.referenceDay != read.referenceDayBefore) {
            Text earlier;
            for (int ch : channelsSeen) earlier += (earlier.empty() ? "" : ", ") + label(ch);
            const auto days = static_cast<Int16>(read.referenceDay - read.referenceDayBefore);
            warnAt(read, "the first record of " + label(read.channel) + " is on day " +
                             std::to_string(read.referenceDay) +
                             ", while torvel counted times from day " +
                             std::to_string(read.referenceDayBefore) +
                             " so far; from here on it counts all times from day " +
                             std::to_string(read.referenceDay) + ", so the later times of " +
                             earlier + " come out " + std::to_string(days * 86400LL) +
                             " s lower than those before.");
        }
        channelsSeen.insert(read.channel);
    }

    for (int ch = data.channelCount(); ch < MaxChannels; ++ch) {
        if (data.records(ch).empty() || shifted(ch, 0)) continue;
        warnAt(readOf(ch, 0), "channel number " + std::to_string(ch + 1) +
                                  " has no name in the header, which names " +
                                  countText(data.channelCount(), "channel", "channels") +
                                  ", so its " +
                                  countText(static_cast<long long>(data.records(ch).size()),
                                            "record", "records") +
                                  " are read but get no concentration and no column.");
    }

    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const std::vector<Measurement>& records = data.records(ch);
        std::map<Int16, std::pair<int, int>> others;  // type: first index, count
        for (std::size_t j = 0; j < records.size(); ++j) {
            const Int16 type = records[j].recordType;
            if (isReference(type) == 1 || isSample(type) == 1) continue;
            if (shifted(ch, static_cast<int>(j))) break;
            auto [it, fresh] = others.emplace(type, std::pair{static_cast<int>(j), 0});
            ++it->second.second;
        }
        for (const auto& [type, where] : others)
            warnAt(readOf(ch, where.first),
                   "record type " + std::to_string(type) + " of " + label(ch) +
                       " is neither reference (1) nor sample (2); torvel gives such a "
                       "record a concentration but makes no table row of it (" +
                       countText(where.second, "record", "records") + ").");
        for (std::size_t j = 1; j < records.size(); ++j) {
            if (shifted(ch, static_cast<int>(j))) break;
            if (records[j].timeSec >= records[j - 1].timeSec) continue;
            warnAt(readOf(ch, static_cast<int>(j)),
                   "the time of " + label(ch) + " goes back from " +
                       clockText(records[j - 1].timeSec) + " to " +
                       clockText(records[j].timeSec) +
                       ", and torvel interpolates between references by these times as they "
                       "stand, so records around here are extrapolated.");
            break;
        }
    }
}

}  // namespace torvel
