#include "check/findings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "calibration/drift_correction.h"
#include "check/check_text.h"
#include "report/table_writer.h"
#include "run/words.h"

namespace torvel {

namespace {

constexpr char CtrlZ = '\x1A';

template <typename T>
T lowerMedian(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

void findLongGaps(ChannelSummary& s, const std::vector<Measurement>& records) {
    std::vector<ReferenceGap> gaps;
    int previous = -1;
    for (int j = 0; j < s.records; ++j) {
        if (s.standings[j].standing != Standing::Reference) continue;
        if (previous >= 0)
            gaps.push_back(
                {previous, j,
                 static_cast<long long>(records[j].timeSec) - records[previous].timeSec});
        previous = j;
    }
    if (gaps.size() < 2) return;
    std::vector<long long> seconds;
    for (const ReferenceGap& gap : gaps) seconds.push_back(gap.seconds);
    s.usualGap = lowerMedian(seconds);
    if (s.usualGap <= 0) return;
    for (const ReferenceGap& gap : gaps)
        if (gap.seconds > 2 * s.usualGap) s.longGaps.push_back(gap);
}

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

    // --- the raw bytes ----------------------------------------------------------------------

    // Where the records begin: behind the second line end that torvel's line reading sees.
    std::size_t recordsStart() const {
        const Text& b = data.results.bytes;
        std::size_t at = 0;
        for (int line = 0; line < 2 && at < b.size(); ++line) {
            bool afterLineFeed = false;
            while (at < b.size() && b[at] != CtrlZ) {
                const char c = b[at++];
                if (c == '\r' && !afterLineFeed) {
                    if (at < b.size() && b[at] == '\n') ++at;
                    break;
                }
                if (c != '\0') afterLineFeed = c == '\n';
            }
        }
        return at;
    }

    // The line of the results header as torvel's line reading gives it.
    Text headerLine() const {
        const Text& b = data.results.bytes;
        Text line;
        bool afterLineFeed = false;
        for (char c : b) {
            if (c == CtrlZ || (c == '\r' && !afterLineFeed)) break;
            if (c == '\0') continue;
            line += c;
            afterLineFeed = c == '\n';
        }
        return line;
    }

    std::vector<std::size_t> loneLineFeeds(const SourceFile& file) const {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < file.bytes.size() && file.bytes[i] != CtrlZ; ++i)
            if (file.bytes[i] == '\n' && (i == 0 || file.bytes[i - 1] != '\r')) at.push_back(i);
        return at;
    }

    void lintResultsLineFeeds() {
        const std::vector<std::size_t> at = loneLineFeeds(data.results);
        if (at.empty()) return;
        Text text =
            "the line ends with LF alone, which ends no line and no field for torvel, so it runs "
            "into the next one";
        if (at.size() > 1)
            text += "; " +
                    countText(static_cast<long long>(at.size()) - 1, "more line ends",
                              "more lines end") +
                    " so";
        warn(WarningFile::Results, data.results.lineOf(at[0]), 0, text + ".");
    }

    void lintCalibrationLineFeeds() {
        const std::vector<std::size_t> at = loneLineFeeds(data.calibration);
        std::set<int> reported;
        for (std::size_t offset : at) {
            const EntryRead* holder = nullptr;
            for (const EntryRead& entry : data.entries)
                if (entry.start <= offset && offset < entry.end) holder = &entry;
            if (holder != nullptr) {
                if (!reported.insert(holder->number).second) continue;
                const int first = data.calibration.lineOf(holder->start);
                const int last = data.calibration.lineOf(holder->end - 1);
                warn(WarningFile::Calibration, data.calibration.lineOf(offset), 0,
                     "the line ends with LF alone, which ends no entry, so lines " +
                         std::to_string(first) + " to " + std::to_string(last) +
                         " are read as the one entry " + quotedText(holder->item) + ".");
            } else if (reported.insert(-1).second) {
                warn(WarningFile::Calibration, data.calibration.lineOf(offset), 0,
                     "the line ends with LF alone, which ends no entry, so it runs into the next "
                     "line.");
            }
        }
    }

    void lintCtrlZ(const SourceFile& file, WarningFile which) {
        const std::size_t at = file.bytes.find(CtrlZ);
        if (at == Text::npos || at + 1 == file.bytes.size()) return;
        warn(which, file.lineOf(at), 0,
             "a Ctrl-Z ends the data for torvel, so the " +
                 countText(static_cast<long long>(file.bytes.size() - at - 1), "byte", "bytes") +
                 " after it are never read.");
    }

    struct Line {
        std::size_t start;
        std::size_t contentEnd;
        std::size_t end;
        bool loneLineFeed;
    };
    std::vector<Line> linesOf(const SourceFile& file) const {
        std::vector<Line> lines;
        const Text& b = file.bytes;
        for (std::size_t k = 0; k < file.lineStarts.size(); ++k) {
            const std::size_t start = file.lineStarts[k];
            if (start >= b.size()) break;
            const std::size_t end =
                k + 1 < file.lineStarts.size() ? file.lineStarts[k + 1] : b.size();
            std::size_t contentEnd = end;
            while (contentEnd > start && (b[contentEnd - 1] == '\r' || b[contentEnd - 1] == '\n'))
                --contentEnd;
            const bool lone = end - contentEnd == 1 && b[contentEnd] == '\n';
            lines.push_back({start, contentEnd, end, lone});
        }
        return lines;
    }
    bool allBlank(const Text& b, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to && i < b.size(); ++i)
            if (b[i] != ' ') return false;
        return true;
    }

    void lintEmptyLines() {
        const Text& b = data.results.bytes;
        const std::size_t from = recordsStart();
        const std::size_t dataEnd = std::min(b.find(CtrlZ), b.size());
        std::vector<const Line*> among;
        const Line* trailing = nullptr;
        const std::vector<Line> lines = linesOf(data.results);
        for (const Line& line : lines) {
            if (line.start < from || line.start >= dataEnd || line.loneLineFeed) continue;
            if (!allBlank(b, line.start, line.contentEnd)) continue;
            bool last = true;
            for (std::size_t i = line.end; i < dataEnd; ++i)
                if (b[i] != ' ' && b[i] != '\r' && b[i] != '\n') last = false;
            if (last) {
                if (trailing == nullptr) trailing = &line;
            } else {
                among.push_back(&line);
            }
        }
        if (!among.empty()) {
            for (const RecordRead& read : data.reads)
                if (read.start >= among[0]->start) {
                    shiftedFrom = std::min(shiftedFrom, read.number);
                    break;
                }
            Text text =
                "an empty line among the records is read as a field of value 0, so every later "
                "field of the file shifts by one place";
            if (among.size() > 1)
                text += "; " + countText(static_cast<long long>(among.size()) - 1,
                                         "more empty line follows", "more empty lines follow");
            warn(WarningFile::Results, data.results.lineOf(among[0]->start), 0, text + ".");
        }
        if (trailing != nullptr)
            warn(WarningFile::Results, data.results.lineOf(trailing->start), 0,
                 "an empty line after the last record makes torvel begin one more record, which "
                 "the file ends inside of.");
    }

    void lintTabs() {
        const Text& b = data.results.bytes;
        std::vector<int> lines;
        const auto separates = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
        for (std::size_t i = recordsStart(); i < b.size() && b[i] != CtrlZ; ++i) {
            if (b[i] != '\t') continue;
            std::size_t last = i;
            while (last + 1 < b.size() && b[last + 1] == '\t') ++last;
            const bool startOfField = i == 0 || separates(b[i - 1]);
            const bool endOfField = last + 1 == b.size() || separates(b[last + 1]);
            const bool nextToBlank =
                (i > 0 && b[i - 1] == ' ') || (last + 1 < b.size() && b[last + 1] == ' ');
            if (nextToBlank || (!startOfField && !endOfField)) {
                const int line = data.results.lineOf(i);
                if (lines.empty() || lines.back() != line) lines.push_back(line);
            }
            i = last;
        }
        if (lines.empty()) return;
        Text text =
            "a TAB separates no fields for torvel, so the fields of this line are not read as "
            "they look and the later fields shift";
        if (lines.size() > 1)
            text += "; " +
                    countText(static_cast<long long>(lines.size()) - 1, "more line holds",
                              "more lines hold") +
                    " such a TAB";
        warn(WarningFile::Results, lines[0], 0, text + ".");
    }

    void lintCalibrationEnd() {
        const std::vector<Line> lines = linesOf(data.calibration);
        if (lines.empty()) return;
        const Line& last = lines.back();
        const Text& b = data.calibration.bytes;
        if (last.end == last.contentEnd && last.contentEnd > last.start &&
            allBlank(b, last.start, last.contentEnd))
            warn(WarningFile::Calibration, data.calibration.lineOf(last.start), 0,
                 "blanks after the last line end make torvel read one more entry, which finds "
                 "only the end of the file.");
    }

    // --- the header -------------------------------------------------------------------------

    void lintHeader() {
        Text line = headerLine();
        std::vector<Text> raw;
        while (static_cast<int>(raw.size()) < data.channelCount) {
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
        for (int ch = 0; ch < data.channelCount; ++ch) {
            const Text key = channelKey(data.channelNames[ch]);
            if (ch < static_cast<int>(raw.size()) &&
                trimText(raw[ch]).size() > trimText(data.channelNames[ch]).size())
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

    // --- the records ------------------------------------------------------------------------

    bool startsLine(const RecordRead& read) const {
        const SourceFile& file = data.results;
        const std::size_t lineStart = file.lineStarts[file.lineOf(read.start) - 1];
        return allBlank(file.bytes, lineStart, read.start);
    }

    // Records that kept to whole lines and then do not: the fields have shifted.
    void examineAlignment() {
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

    bool shifted(int channel, int index) const {
        return readOf(channel, index).number >= shiftedFrom;
    }

    void examineReads() {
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

        for (int ch = data.channelCount; ch < MaxChannels; ++ch) {
            if (data.records[ch].empty() || shifted(ch, 0)) continue;
            warnAt(readOf(ch, 0), "channel number " + std::to_string(ch + 1) +
                                      " has no name in the header, which names " +
                                      countText(data.channelCount, "channel", "channels") +
                                      ", so its " +
                                      countText(static_cast<long long>(data.records[ch].size()),
                                                "record", "records") +
                                      " are read but get no concentration and no column.");
        }

        for (int ch = 0; ch < data.channelCount; ++ch) {
            const std::vector<Measurement>& records = data.records[ch];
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

    // --- the calibration entries -----------------------------------------------------------

    void examineEntries() {
        std::map<int, const EntryRead*> lastMatch;
        std::map<int, std::vector<const EntryRead*>> commaSplit;  // by line
        for (const EntryRead& entry : data.entries) {
            const SourceFile& file = data.calibration;
            const bool endsAtComma = entry.end > entry.start && file.bytes[entry.end - 1] == ',';
            const bool afterComma =
                entry.start > 0 && file.lineOf(entry.start - 1) == file.lineOf(entry.start) && [&] {
                    std::size_t i = entry.start;
                    while (i > 0 && file.bytes[i - 1] == ' ') --i;
                    return i > 0 && file.bytes[i - 1] == ',';
                }();
            if (entry.wordCount < 2) {
                if (entry.name.empty()) continue;  // an empty line or a comment
                if (endsAtComma || afterComma) {
                    commaSplit[file.lineOf(entry.start)].push_back(&entry);
                } else if (entry.name.find('\t') != Text::npos) {
                    warnAt(entry,
                           "a TAB stands between name and value, but a TAB separates no words, "
                           "so the entry " +
                               quotedText(entry.item) + " has no value and sets nothing.");
                } else {
                    warnAt(entry, "the entry " + quotedText(entry.item) +
                                      " has no value and sets nothing.");
                }
                continue;
            }
            if (entry.matched.empty()) {
                Text text = quotedText(entry.name) + " names no channel of " + data.results.name;
                if (entry.name.find('\t') != Text::npos) text += " (a TAB in it separates nothing)";
                warnAt(entry, text + ", so its value sets nothing.");
                continue;
            }
            for (int ch : entry.matched) {
                auto previous = lastMatch.find(ch);
                if (previous != lastMatch.end() && previous->second->value != entry.value)
                    warnAt(entry,
                           label(ch) + " is named again (first on line " +
                               std::to_string(data.calibration.lineOf(previous->second->start)) +
                               "), and this value replaces the earlier one.");
                lastMatch[ch] = &entry;
            }
        }
        for (const auto& [line, entries] : commaSplit) {
            Text names;
            for (std::size_t k = 0; k < entries.size(); ++k) {
                if (k > 0) names += k + 1 == entries.size() ? " and " : ", ";
                names += quotedText(entries[k]->item);
            }
            const bool one = entries.size() == 1;
            warnAt(*entries[0], "a comma ends an entry, so " + names +
                                    (one ? " is read as an entry without a value and sets "
                                           "nothing."
                                         : " are read as entries without a value, and none of "
                                           "them sets anything."));
        }
        for (const auto& [ch, entry] : lastMatch) {
            findings.channels[ch].calibratedBy = entry->number;
            if (entry->value == 0)
                warnAt(*entry, "the value " + quotedText(entry->valueText) + " of " + label(ch) +
                                   " gives 0, so every " + label(ch) + " concentration is 0.");
        }
        for (int ch = 0; ch < data.channelCount; ++ch) {
            if (findings.channels[ch].calibratedBy != 0) continue;
            const Text name = trimText(data.channelNames[ch]);
            Text text;
            if (name.empty()) {
                text = "channel " + std::to_string(ch + 1) +
                       " has an empty name, which no calibration entry can give";
            } else if (name.find(' ') != Text::npos) {
                text = "the channel name " + quotedText(name) +
                       " holds a blank, and a calibration entry names its channel with one word";
            } else {
                text = "no entry of " + data.calibration.name + " names " + name;
            }
            warn(WarningFile::Results, 1, 0,
                 text + ", so its reference concentration is 0 and every " + label(ch) +
                     " concentration is 0.");
        }
    }

    // --- the channels and the table -------------------------------------------------------

    void summarise() {
        for (int ch = 0; ch < data.channelCount; ++ch) {
            ChannelSummary s;
            s.channel = ch;
            s.name = trimText(data.channelNames[ch]);
            s.referenceConcentration = data.referenceConcentration[ch];
            const std::vector<Measurement>& records = data.records[ch];
            s.standings = standingsOf(records);
            s.records = static_cast<int>(records.size());
            int previousReference = -1;
            for (std::size_t j = 0; j < records.size(); ++j) {
                const Measurement& m = records[j];
                if (j == 0 || m.timeSec < s.firstTime) s.firstTime = m.timeSec;
                if (j == 0 || m.timeSec > s.lastTime) s.lastTime = m.timeSec;
                if (isReference(m.recordType) == 1) {
                    ++s.references;
                    if (previousReference >= 0) {
                        const long long gap =
                            static_cast<long long>(m.timeSec) - records[previousReference].timeSec;
                        if (!s.longestGap || gap > s.longestGap->seconds)
                            s.longestGap =
                                ReferenceGap{previousReference, static_cast<int>(j), gap};
                    }
                    previousReference = static_cast<int>(j);
                } else if (isSample(m.recordType) == 1) {
                    ++s.samples;
                } else {
                    ++s.others;
                }
                switch (s.standings[j].standing) {
                    case Standing::Bracketed:
                        ++s.computed;
                        break;
                    case Standing::BeforeFirstReference:
                        ++s.beforeFirst;
                        break;
                    case Standing::AfterLastReference:
                        ++s.afterLast;
                        break;
                    case Standing::Reference:
                        break;
                }
            }
            findLongGaps(s, records);
            findings.channels.push_back(std::move(s));
        }
    }

    void examineReferences() {
        for (const ChannelSummary& s : findings.channels) {
            const std::vector<Measurement>& records = data.records[s.channel];
            if (records.empty()) continue;
            if (s.references == 0) {
                warnAt(readOf(s.channel, 0),
                       label(s.channel) + " has no reference record, so none of its " +
                           countText(s.records, "record", "records") + " gets a concentration.");
                continue;
            }
            std::vector<int> before, after, references;
            for (int j = 0; j < s.records; ++j) {
                const Standing standing = s.standings[j].standing;
                const bool sample = isSample(records[j].recordType) == 1;
                if (standing == Standing::Reference) references.push_back(j);
                if (sample && standing == Standing::BeforeFirstReference) before.push_back(j);
                if (sample && standing == Standing::AfterLastReference) after.push_back(j);
            }
            const auto outside = [&](const std::vector<int>& samples, const char* where,
                                     int reference) {
                const bool one = samples.size() == 1;
                warnAt(readOf(s.channel, samples[0]),
                       countText(static_cast<long long>(samples.size()),
                                 label(s.channel) + " sample comes",
                                 label(s.channel) + " samples come") +
                           " " + where + " reference (line " +
                           std::to_string(lineOf(s.channel, reference)) + "), so " +
                           (one ? "it gets no concentration and its cell in the table is 0."
                                : "they get no concentration and their cells in the table are 0."));
            };
            if (!before.empty()) outside(before, "before its first", references.front());
            if (!after.empty()) outside(after, "after its last", references.back());

            for (const ReferenceGap& gap : s.longGaps)
                warnAt(readOf(s.channel, gap.to),
                       label(s.channel) + " goes " + durationText(gap.seconds) +
                           " without a reference (since line " +
                           std::to_string(lineOf(s.channel, gap.from)) + "), against " +
                           durationText(s.usualGap) + " usually, so the drift over its " +
                           countText(gap.to - gap.from - 1, "record", "records") +
                           " in between is taken as a straight line.");
        }
    }

    void examineTable() {
        const std::vector<Measurement>& first = data.records[0];
        for (std::size_t j = 0; j < first.size(); ++j)
            if (isSample(first[j].recordType) == 1) findings.rows.push_back(static_cast<int>(j));
        findings.cellCounts.assign(data.channelCount, std::vector<int>(CellKinds, 0));
        findings.unshown.assign(data.channelCount, 0);
        for (int j : findings.rows) {
            std::vector<Cell> row;
            for (int ch = 0; ch < data.channelCount; ++ch) {
                Cell cell = Cell::NoRecord;
                if (j < static_cast<int>(data.records[ch].size())) {
                    switch (findings.channels[ch].standings[j].standing) {
                        case Standing::Reference:
                            cell = Cell::Reference;
                            break;
                        case Standing::BeforeFirstReference:
                            cell = Cell::BeforeFirstReference;
                            break;
                        case Standing::AfterLastReference:
                            cell = Cell::AfterLastReference;
                            break;
                        case Standing::Bracketed:
                            cell = data.records[ch][j].concentration != 0 ? Cell::Value
                                                                          : Cell::ZeroValue;
                            break;
                    }
                }
                ++findings.cellCounts[ch][static_cast<int>(cell)];
                row.push_back(cell);
            }
            findings.cells.push_back(std::move(row));
        }

        const Text firstLabel = label(0);
        for (int ch = 1; ch < data.channelCount; ++ch) {
            const std::vector<Measurement>& records = data.records[ch];
            // Paired records keep a steady offset in time; a record lost or added in one
            // channel moves every later pairing by a whole cycle.
            std::vector<long long> offsets, spacings;
            for (int j : findings.rows)
                if (j < static_cast<int>(records.size()))
                    offsets.push_back(static_cast<long long>(records[j].timeSec) -
                                      first[j].timeSec);
            for (std::size_t j = 1; j < first.size(); ++j)
                if (first[j].timeSec > first[j - 1].timeSec)
                    spacings.push_back(static_cast<long long>(first[j].timeSec) -
                                       first[j - 1].timeSec);
            int misaligned = 0, firstMisaligned = -1;
            if (!offsets.empty() && !spacings.empty()) {
                const long long usual = lowerMedian(offsets);
                const long long cycle = lowerMedian(spacings);
                for (int j : findings.rows) {
                    if (j >= static_cast<int>(records.size())) continue;
                    const long long offset =
                        static_cast<long long>(records[j].timeSec) - first[j].timeSec;
                    if (2 * std::llabs(offset - usual) > cycle && misaligned++ == 0)
                        firstMisaligned = j;
                }
            }
            if (misaligned > 0)
                warnAt(readOf(ch, firstMisaligned),
                       label(ch) + "'s record at this index (" +
                           clockText(records[firstMisaligned].timeSec) + ") lies apart from the " +
                           firstLabel + " sample of its row (" +
                           clockText(first[firstMisaligned].timeSec) +
                           ") by more than half a cycle beyond the usual offset, so that row "
                           "pairs measurements of different moments (" +
                           countText(misaligned, "row", "rows") + ").");

            int lost = 0;
            for (std::size_t j = 0; j < records.size(); ++j) {
                if (findings.channels[ch].standings[j].standing != Standing::Bracketed) continue;
                if (j < first.size() && isSample(first[j].recordType) == 1) continue;
                ++lost;
            }
            findings.unshown[ch] = lost;
        }
    }
};

}  // namespace

Text referenceDayText(const DataSet& data) {
    if (data.reads.empty()) return "day 0";
    Text text = "day " + std::to_string(data.reads.front().referenceDay);
    for (const RecordRead& read : data.reads)
        if (read.number > 1 && read.referenceDay != read.referenceDayBefore)
            text += "; from line " + std::to_string(data.results.lineOf(read.start)) + " on, day " +
                    std::to_string(read.referenceDay);
    return text;
}

Text channelLabel(const DataSet& data, int channel) {
    const Text name = trimText(data.channelNames[channel]);
    return name.empty() ? "channel " + std::to_string(channel + 1) : name;
}

Findings examine(const DataSet& data) {
    Findings findings;
    Examiner examiner{data, findings};
    // How far torvel got: a failure stops it in one phase, and nothing after that phase runs.
    const Phase reached = data.failure ? data.failure->phase : Phase::Compute;
    findings.computed = !data.failure;
    const bool headerRead = findings.computed || reached > Phase::Header;
    const bool calibrationRead = findings.computed || reached > Phase::Calibration;

    if (data.results.loaded) {
        examiner.lintResultsLineFeeds();
        examiner.lintEmptyLines();
        examiner.lintTabs();
        examiner.lintCtrlZ(data.results, WarningFile::Results);
    }
    if (data.calibration.loaded) {
        examiner.lintCalibrationLineFeeds();
        examiner.lintCtrlZ(data.calibration, WarningFile::Calibration);
        examiner.lintCalibrationEnd();
    }
    if (headerRead) {
        examiner.summarise();
        if (data.results.loaded) {
            examiner.lintHeader();
            examiner.examineAlignment();
        }
        examiner.examineReads();
    }
    if (calibrationRead) examiner.examineEntries();
    if (findings.computed) {
        examiner.examineReferences();
        examiner.examineTable();
    }
    std::stable_sort(findings.warnings.begin(), findings.warnings.end(),
                     [](const Warning& a, const Warning& b) {
                         if (a.file != b.file) return a.file < b.file;
                         return a.line < b.line;
                     });
    return findings;
}

}  // namespace torvel
