/*
 * Turns oddities of the header and of the records into findings on the Examination. lintHeader
 * compares the channel names with each other and with the calibration entries, and hands back what
 * its findings already explain. examineAlignment looks for the first record that no longer starts
 * a line and returns it as a Shift. examineReads needs that Shift, because its checks of days,
 * channels, types and times leave out records whose fields have shifted. The helpers in the
 * unnamed namespace each word one kind of finding, and some also return the rows or indices it
 * concerns.
 */
#include "check/record_traps.h"

#include <algorithm>
#include <map>

#include "calibration/calibration_reader.h"
#include "calibration/channel_walk.h"
#include "check/byte_traps.h"
#include "check/check_text.h"
#include "measurement/record_type.h"
#include "measurement/results_reader.h"
#include "textio/words.h"

namespace torvel {

namespace {

// A name longer than the name width: only an entry of the cut name matches it, and an entry
// that names it in full sets nothing.
void lintCutName(Examination& ex, int ch, const Text& raw, Explained& explained) {
    // Works in two steps: the loop collects the entries that miss the channel because they spell
    // the name in full, and the test after it tells whether some other entry still reaches the
    // channel. Both results go into the text and into explained.
    const DataSet& data = ex.data;
    const Text key = channelKey(data.channelName(ch));
    Text text = "the channel name " + quotedText(trimText(raw)) + " is cut to " +
                std::to_string(ChannelNameWidth) + " characters, " + quotedText(key) +
                ", and only a calibration entry of that name matches it";
    const Text fullKey = channelKey(raw);
    bool calibrated = false;
    for (const EntryRead& entry : data.entries) {
        // Must come before the skip below, since an entry that matched a channel is skipped there
        // but still counts as calibrating this one.
        calibrated = calibrated || std::count(entry.matched.begin(), entry.matched.end(), ch) > 0;
        // Only an entry that has a value, matched no channel and equals the uncut name is blamed
        // on the cut.
        if (!entry.hasValue || !entry.matched.empty() || channelKey(entry.name) != fullKey)
            continue;
        explained.entries.insert(entry.number);
        text += "; the entry " + quotedText(entry.item) + " on " +
                shownText(data.calibration.name) + " line " +
                std::to_string(data.calibration.lineOf(entry.start)) +
                " names it in full and so sets nothing";
    }
    if (!calibrated) {
        explained.channels.insert(ch);
        text += ", so every " + ex.label(ch) + " concentration is 0";
    }
    ex.add(Grade::Warning, "name-cut", FindingFile::Results, 1, 0, text + ".", {ch});
}

// Blanks before the offset still count as the start of the line, so an indented record is aligned.
// lineOf counts from 1 and lineStarts from 0, hence the subtraction.
bool startsLine(const SourceFile& file, std::size_t offset) {
    const std::size_t lineStart =
        file.lineStarts[static_cast<std::size_t>(file.lineOf(offset) - 1)];
    return allBlank(file.bytes, lineStart, offset);
}

// A record that begins at the end of a line behind a comma: the comma made one more field.
bool afterLineEndComma(const Text& b, std::size_t offset) {
    // The record has to begin right at a line break or at the end of the file. Anything else at
    // the offset is a field in the middle of a line, whatever stands before it.
    if (offset < b.size() && b[offset] != '\r' && b[offset] != '\n') return false;
    // Spaces between the comma and the line end are skipped, so "4,5, " followed by a line break
    // still counts.
    std::size_t i = offset;
    while (i > 0 && b[i - 1] == ' ') --i;
    return i > 0 && b[i - 1] == ',';
}

// Where a record begins in the results file, with its number from 1. It also stands for the record
// that reading failed in, which has no RecordRead.
struct RecordStart {
    std::size_t offset;
    int number;
};

// The finding about the first record that begins inside a line; later is how many more do.
void tellMisaligned(Examination& ex, const RecordStart& start, bool comma, long long later) {
    Text text;
    if (comma) {
        text = "the line ends with a comma behind the last field of record " +
               std::to_string(start.number - 1) + ", which makes one more, empty field: record " +
               std::to_string(start.number) +
               " begins with it, so from here on every field shifts by one place and the "
               "records no longer line up with the lines";
    } else {
        text = "the record begins in the middle of the line, so from here on the " +
               std::to_string(RecordFields) +
               " fields of a record no longer line up with the lines";
    }
    if (later > 0)
        text += "; " + countText(later, "later record begins", "later records begin") +
                " inside a line too";
    ex.add(Grade::Warning, comma ? "line-end-comma" : "record-inside-line", FindingFile::Results,
           ex.data.results.lineOf(start.offset), start.number, text + ".");
}

// Where the times of an earlier channel move with the day: from its last record before the
// shift to its first after it ('CO2 goes from 23:59:30 on line 3 to 00:02:00 on line 5').
Text dayStepText(const Examination& ex, int ch, int before) {
    // before is the index of the first record after the shift, so it must be at least 1 and below
    // the channel's record count. tellDayShift checks both before it calls.
    const std::vector<Measurement>& records = ex.data.records(ch);
    const auto at = [&](int j) {
        return clockText(records[static_cast<std::size_t>(j)].timeSec) + " on line " +
               std::to_string(ex.lineOf(ch, j));
    };
    return ex.label(ch) + " goes from " + at(before - 1) + " to " + at(before);
}

// A channel's first record on another day than the records before it moves the reference day
// for every channel: the later times of the channels read before count from another day than
// their earlier ones. seen holds per channel how many of its records came before; what
// shifted fields hold is not shown.
void tellDayShift(Examination& ex, const Shift& shift, const RecordRead& read,
                  const std::vector<int>& seen) {
    std::vector<int> earlier;
    std::vector<Text> steps;
    for (int ch = 0; ch < MaxChannels; ++ch) {
        const int before = seen[static_cast<std::size_t>(ch)];
        // A channel without earlier records has no times counted from the old day, so nothing of
        // it moves.
        if (before == 0) continue;
        earlier.push_back(ch);
        // A channel that has no further record, or whose next one is shifted, is still named in
        // the finding but gets no example of its times.
        if (before < static_cast<int>(ex.data.records(ch).size()) && !ex.shifted(shift, ch, before))
            steps.push_back(dayStepText(ex, ch, before));
    }
    // The difference is narrowed to Int16, so it wraps like a 16-bit day number: from 32767 to
    // -32768 is 1 day, not -65535. A later reference day gives a positive number and lower times,
    // as they count from a later start.
    const auto days = static_cast<Int16>(read.referenceDay - read.referenceDayBefore);
    const long long seconds = days * static_cast<long long>(SecondsPerDay);
    const bool one = earlier.size() == 1;
    Text text = "the first record of " + ex.label(read.channel) + " is on day " +
                std::to_string(read.referenceDay) + ", while torvel counted times from day " +
                std::to_string(read.referenceDayBefore) +
                " so far; from here on it counts all times from day " +
                std::to_string(read.referenceDay) + ", so every later time of " +
                ex.labels(earlier) + " comes out " + std::to_string(std::llabs(seconds)) + " s " +
                (seconds > 0 ? "lower" : "higher") + " than the same moment counted from day " +
                std::to_string(read.referenceDayBefore) + ", as " + (one ? "its" : "their") +
                " earlier times are";
    if (!steps.empty()) text += " (" + joinedText(steps, "; ") + ")";
    ex.addAt(Grade::Warning, "day-shift", read,
             text +
                 ". Only the times move: a row pairs the records of the same index, whatever "
                 "their times.",
             earlier);
}

void lintDayShifts(Examination& ex, const Shift& shift) {
    // Each record is counted only after its own test, so that seen holds just the records before
    // it when tellDayShift reads it.
    std::vector<int> seen(MaxChannels, 0);
    for (const RecordRead& read : ex.data.reads) {
        if (shift.covers(read.number)) break;
        // Only a channel's first record can move the reference day, and the very first record of
        // the file has no earlier times to disturb.
        if (read.index == 0 && read.number > 1 && read.referenceDay != read.referenceDayBefore)
            tellDayShift(ex, shift, read, seen);
        ++seen[static_cast<std::size_t>(read.channel)];
    }
}

void lintUnnamedChannels(Examination& ex, const Shift& shift) {
    const DataSet& data = ex.data;
    // Starts behind the last named channel. One whose first record is already shifted is passed
    // over, because its channel number may come from a wrong field.
    for (int ch = data.channelCount(); ch < MaxChannels; ++ch) {
        if (data.records(ch).empty() || ex.shifted(shift, ch, 0)) continue;
        ex.addAt(
            Grade::Warning, "unnamed-channel", ex.readOf(ch, 0),
            "channel number " + std::to_string(ch + 1) +
                " has no name in the header, which names " +
                countText(data.channelCount(), "channel", "channels") + ", so its " +
                countText(static_cast<long long>(data.records(ch).size()), "record", "records") +
                " are read but get no concentration and no column.");
    }
}

// Records of a type that is neither reference nor sample, one finding a type.
void lintOtherTypes(Examination& ex, const Shift& shift, int ch) {
    const std::vector<Measurement>& records = ex.data.records(ch);
    std::map<Int16, std::pair<int, int>> others;  // type: first index, count
    for (std::size_t j = 0; j < records.size(); ++j) {
        const Int16 type = records[j].recordType;
        if (isReference(type) == 1 || isSample(type) == 1) continue;
        if (ex.shifted(shift, ch, static_cast<int>(j))) break;
        // emplace leaves an existing entry alone, so the first index stays while the count grows:
        // a type found at indices 2 and 5 ends as {2, 2}. The map also puts the findings in
        // ascending order of type.
        auto [it, fresh] = others.emplace(type, std::pair{static_cast<int>(j), 0});
        ++it->second.second;
    }
    for (const auto& [type, where] : others)
        ex.addAt(Grade::Warning, "other-record-type", ex.readOf(ch, where.first),
                 "record type " + std::to_string(type) + " of " + ex.label(ch) +
                     " is neither reference (" + std::to_string(ReferenceRecord) +
                     ") nor sample (" + std::to_string(SampleRecord) +
                     "); torvel gives such a record a concentration but makes no table row of "
                     "it (" +
                     countText(where.second, "record", "records") + ").",
                 {ch});
}

// The records of a channel that torvel extrapolates: each computed from two references whose
// times do not span its own, as the flags mark them.
std::vector<int> extrapolatedOf(const std::vector<Measurement>& records) {
    const std::vector<RecordStanding> standings = walkChannel(records);
    std::vector<int> found;
    for (std::size_t j = 0; j < records.size(); ++j) {
        const RecordStanding& st = standings[j];
        if (st.standing != Standing::Bracketed) continue;
        const Int32 t = records[j].timeSec;
        const Int32 a = records[static_cast<std::size_t>(st.previous)].timeSec;
        const Int32 b = records[static_cast<std::size_t>(st.next)].timeSec;
        // The two references may themselves run backwards in time, so the smaller and the larger
        // are taken instead of previous and next. With references at 200 and 100, a time of 150 or
        // 200 is inside and 250 is extrapolated.
        if (t < std::min(a, b) || t > std::max(a, b)) found.push_back(static_cast<int>(j));
    }
    return found;
}

// What the times going back do to a channel's cells: the rows whose cells are extrapolated,
// and how many extrapolated records stand in no row. rows gets those rows.
Text extrapolationText(const Examination& ex, int ch, std::vector<int>& rows) {
    const std::vector<int> extrapolated = extrapolatedOf(ex.data.records(ch));
    const std::vector<Measurement>& first = ex.data.records(0);
    // Table rows come from the samples of the first channel, and a record of another channel
    // stands in the row of the same index. Samples at 1, 2 and 4 make rowOf 0, 1, 2, 0, 3, so
    // extrapolated records 2 and 3 give row 2 and one record in no row.
    std::vector<int> rowOf(first.size(), 0);  // by record index of the first channel, from 1
    for (std::size_t j = 0, row = 0; j < first.size(); ++j)
        if (isSample(first[j].recordType) == 1) rowOf[j] = static_cast<int>(++row);
    for (int j : extrapolated)
        if (j < static_cast<int>(rowOf.size()) && rowOf[static_cast<std::size_t>(j)] != 0)
            rows.push_back(rowOf[static_cast<std::size_t>(j)]);
    const Text one = ex.label(ch);
    if (extrapolated.empty())
        return ", but no " + one + " record that gets a concentration lies outside the times of " +
               "its two references, so none is extrapolated.";
    // Holds only if rows came in empty, since whatever it contained before would be subtracted
    // too.
    const auto unshown = static_cast<long long>(extrapolated.size() - rows.size());
    const Text elsewhere = unshown == 0
                               ? Text()
                               : countText(unshown, "extrapolated " + one + " record stands",
                                           "extrapolated " + one + " records stand") +
                                     " in no row of the table";
    // Some record is extrapolated here, so without rows the part about records in no row is never
    // empty.
    if (rows.empty()) return ": " + elsewhere + ".";
    const bool single = rows.size() == 1;
    Text text = ": the " + one + (single ? " record of " : " records of ") + rowsText(rows);
    if (!single) text += " (" + countText(static_cast<long long>(rows.size()), "row", "rows") + ")";
    text += single ? " lies" : " lie";
    text += " outside the times of " + Text(single ? "its" : "their") + " two references, so " +
            (single ? "its cell is" : "their cells are") + " extrapolated";
    return text + (elsewhere.empty() ? "" : "; " + elsewhere) + ".";
}

// The line where the reference day moved between two records of a channel, when the later one,
// counted from the earlier one's day, would not go back; else 0.
int dayShiftLine(const Examination& ex, const RecordRead& from, const RecordRead& to) {
    const Measurement& a = ex.data.records(from.channel)[static_cast<std::size_t>(from.index)];
    const Measurement& b = ex.data.records(to.channel)[static_cast<std::size_t>(to.index)];
    // Adding the days between the two reference days puts b on the same count as a. If a is at
    // 23:59:30 and b at 00:02:00 with the reference day one later, b becomes 24:02:00, which is
    // not below a, so the day shift alone explains the step back. If b would still be lower, the
    // shift is not given as the cause.
    const long long days = to.referenceDay - from.referenceDay;
    if (days == 0 || b.timeSec + days * SecondsPerDay < a.timeSec) return 0;
    int line = 0;
    // Looks strictly between the two records, as the day moves only at a first record and the
    // later one here has a predecessor in its channel. If several moves lie between, the last
    // one's line is kept.
    for (int number = from.number + 1; number < to.number; ++number) {
        const RecordRead& read = ex.data.reads[static_cast<std::size_t>(number - 1)];
        if (read.index == 0 && read.referenceDay != read.referenceDayBefore)
            line = ex.data.results.lineOf(read.start);
    }
    return line;
}

// The first record of a channel whose time is below the one before, told; -1 for none.
int lintTimeBack(Examination& ex, const Shift& shift, int ch) {
    const std::vector<Measurement>& records = ex.data.records(ch);
    // Starts at 1 because each record is compared with the one before it. Equal times do not count
    // as going back, and the walk ends with the first finding, so a channel gets at most one.
    for (std::size_t j = 1; j < records.size(); ++j) {
        if (ex.shifted(shift, ch, static_cast<int>(j))) break;
        if (records[j].timeSec >= records[j - 1].timeSec) continue;
        const RecordRead& read = ex.readOf(ch, static_cast<int>(j));
        Text text = "the time of " + ex.label(ch) + " goes back from " +
                    clockText(records[j - 1].timeSec) + " to " + clockText(records[j].timeSec);
        if (const int line = dayShiftLine(ex, ex.readOf(ch, static_cast<int>(j) - 1), read))
            text += ", since times count from day " + std::to_string(read.referenceDay) +
                    " from line " + std::to_string(line) + " on";
        // Without a table, no cell is extrapolated or not.
        std::vector<int> rows;
        text += ", and torvel interpolates between references by these times as they stand" +
                (ex.data.failure ? Text(".") : extrapolationText(ex, ch, rows));
        // The rows are filled while the text is built, so they can be moved into the finding only
        // after that.
        ex.addAt(Grade::Warning, "time-back", read, text, {ch}).rows = std::move(rows);
        return static_cast<int>(j);
    }
    return -1;
}

// All empty channels share one finding, and its wording follows their number.
void tellNoRecords(Examination& ex, const std::vector<int>& empty) {
    if (empty.empty()) return;
    const bool one = empty.size() == 1;
    ex.add(Grade::Warning, "no-records", FindingFile::Results, 1, 0,
           ex.labels(empty) + (one ? " has" : " have") + " no record in " +
               shownText(ex.data.results.name) + ", so " +
               (one ? "its column is" : "their columns are") + " 0 in every row.",
           empty);
}

}  // namespace

Explained lintHeader(Examination& ex) {
    const DataSet& data = ex.data;
    const std::vector<Text> names = splitChannelHeader(data.header);
    Explained explained;
    std::map<Text, int> seen;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        const Text key = channelKey(data.channelName(ch));
        const Text& raw = names[static_cast<std::size_t>(ch)];
        // Trailing spaces do not make a name too long. The index counts from 0, so a last
        // character at index ChannelNameWidth is already the first one cut off.
        const std::size_t lastKept = raw.find_last_not_of(' ');
        if (lastKept != Text::npos && lastKept >= static_cast<std::size_t>(ChannelNameWidth))
            lintCutName(ex, ch, raw, explained);
        // Channels with an empty key are not compared, or two of them would be told as duplicates.
        if (key.empty()) continue;
        // seen keeps the first channel of a name, so a third one of the same name is paired with
        // the first and not with the second.
        const auto [first, fresh] = seen.emplace(key, ch);
        if (!fresh)
            ex.add(Grade::Warning, "duplicate-name", FindingFile::Results, 1, 0,
                   "two channels are named " + shownText(key) +
                       ", and every calibration entry that names " + shownText(key) +
                       " gives both the same value.",
                   {first->second, ch});
    }
    return explained;
}

Shift examineAlignment(Examination& ex) {
    const DataSet& data = ex.data;
    std::vector<RecordStart> starts;
    for (const RecordRead& read : data.reads) starts.push_back({read.start, read.number});
    // The failed record never reached reads, so it is added by hand under the next number. This
    // happens only if the failure came while records were being read.
    if (data.failure && data.failure->phase == RunPhase::Records)
        starts.push_back({data.failure->begun, static_cast<int>(data.reads.size()) + 1});
    int aligned = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const RecordStart& start = starts[k];
        if (startsLine(data.results, start.offset)) {
            ++aligned;
            continue;
        }
        const bool comma = afterLineEndComma(data.results.bytes, start.offset);
        // A break counts only after records have shown that they keep to lines: two aligned ones,
        // or a single one if a comma at the line end accounts for it. If records 1 and 2 start
        // lines and record 3 does not, the shift begins at 3; if record 2 already starts inside a
        // line without such a comma, no shift is reported.
        if (aligned < 2 && !(aligned >= 1 && comma)) return {};
        long long later = 0;
        // Counts the later records that also begin inside a line, so that one finding covers them
        // all.
        for (std::size_t m = k + 1; m < starts.size(); ++m)
            if (!startsLine(data.results, starts[m].offset)) ++later;
        tellMisaligned(ex, start, comma, later);
        return {start.number, data.results.lineOf(start.offset)};
    }
    return {};
}

std::vector<int> examineReads(Examination& ex, const Shift& shift) {
    const DataSet& data = ex.data;
    lintDayShifts(ex, shift);
    lintUnnamedChannels(ex, shift);
    // Only once every record is read is a channel known to have none.
    const bool allRead = !data.failure || data.failure->phase > RunPhase::Records;
    std::vector<int> empty;
    std::vector<int> timeBack;
    timeBack.reserve(static_cast<std::size_t>(data.channelCount()));
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        if (data.records(ch).empty() && allRead) empty.push_back(ch);
        lintOtherTypes(ex, shift, ch);
        // Exactly one entry is added per channel, -1 included, so the position in timeBack is the
        // channel index.
        timeBack.push_back(lintTimeBack(ex, shift, ch));
    }
    tellNoRecords(ex, empty);
    return timeBack;
}

}  // namespace torvel
