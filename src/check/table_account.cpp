/*
 * Turns the walk over each channel's records into counts, findings and a cell-by-cell account of
 * the table. summarise comes first, and the other two public functions read its summaries, which
 * stand at their channel's number in the vector. examineReferences adds findings to the
 * Examination, while accountTable adds none and returns its account; it reads calibratedBy, which
 * summarise leaves alone, so the caller sets that in between. The table hangs on the first
 * channel: each of its samples makes a row, and the row shows the record of the same index from
 * every channel.
 */
#include "check/table_account.h"

#include <algorithm>

#include "check/check_text.h"
#include "measurement/record_type.h"

namespace torvel {

namespace {

// Per table row, the first channel's record index: its samples make the rows.
std::vector<int> tableRowsOf(const DataSet& data) {
    std::vector<int> rows;
    const std::vector<Measurement>& first = data.records(0);
    // Indices are kept, not records, because the same index picks the other channels' cells and is
    // compared with the ends of their gaps.
    for (std::size_t j = 0; j < first.size(); ++j)
        if (isSample(first[j].recordType) == 1) rows.push_back(static_cast<int>(j));
    return rows;
}

// The middle value, or the lower of the two middle ones when their number is even. The list must
// not be empty: the unsigned size less 1 would wrap round. It is taken by value, so sorting leaves
// the caller's order alone.
template <typename T>
T lowerMedian(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// Measures the time from each reference to the next and keeps the gaps longer than twice the usual
// one. It reads s.records and s.standings, so both must be filled before the call.
void findLongGaps(ChannelSummary& s, const std::vector<Measurement>& records) {
    std::vector<ReferenceGap> gaps;
    int previous = -1;
    for (int j = 0; j < s.records; ++j) {
        if (s.standings[static_cast<std::size_t>(j)].standing != Standing::Reference) continue;
        // The first operand is widened before the subtraction, so two Int32 times far apart cannot
        // overflow. A reference back in time gives a negative gap, which is kept.
        if (previous >= 0)
            gaps.push_back({previous, j,
                            static_cast<long long>(records[static_cast<std::size_t>(j)].timeSec) -
                                records[static_cast<std::size_t>(previous)].timeSec});
        previous = j;
    }
    // Only a strictly longer gap replaces the one held, so the earliest of equal gaps stays.
    for (const ReferenceGap& gap : gaps)
        if (!s.longestGap || gap.seconds > s.longestGap->seconds) s.longestGap = gap;
    // One gap has nothing to be compared with, so it can be the longest but not a long one. This
    // also keeps an empty list from lowerMedian.
    if (gaps.size() < 2) return;
    std::vector<long long> seconds;
    for (const ReferenceGap& gap : gaps) seconds.push_back(gap.seconds);
    // With two gaps of 100 s and 380 s the lower median is 100 s, so 380 s exceeds 200 s and is
    // long. The upper one, 380 s, would set the limit at 760 s and hide it.
    s.usualGap = lowerMedian(seconds);
    // Times that stand still or run back can make the usual gap 0 or negative, and twice that is
    // no measure of a long gap.
    if (s.usualGap <= 0) return;
    for (const ReferenceGap& gap : gaps)
        if (gap.seconds > 2 * s.usualGap) s.longGaps.push_back(gap);
}

// The index of the channel's first reference record, or -1.
int firstReference(const ChannelSummary& s) {
    for (int j = 0; j < s.records; ++j)
        if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference) return j;
    return -1;
}

// A channel without a reference is told at its first record, one with a single reference at that
// reference (the earliest of them for several channels).
void tellTooFewReferences(Examination& ex, const std::vector<ChannelSummary>& channels) {
    std::vector<int> none, one;
    std::vector<Text> lines;
    const RecordRead* reference = nullptr;
    for (const ChannelSummary& s : channels) {
        // A channel without records has no line to point at, and none[0] below is looked up by its
        // record 0.
        if (s.records == 0) continue;
        if (s.references == 0) none.push_back(s.channel);
        if (s.references != 1) continue;
        one.push_back(s.channel);
        const RecordRead& read = ex.readOf(s.channel, firstReference(s));
        lines.push_back(std::to_string(ex.data.results.lineOf(read.start)));
        if (reference == nullptr || read.number < reference->number) reference = &read;
    }
    if (!none.empty())
        ex.add(Grade::Warning, "no-references", FindingFile::Results, ex.lineOf(none[0], 0),
               ex.readOf(none[0], 0).number,
               ex.labels(none) + (none.size() == 1 ? " has" : " have") +
                   " no reference record, so none of " + (none.size() == 1 ? "its" : "their") +
                   " records gets a concentration.",
               none);
    if (!one.empty())
        ex.addAt(Grade::Warning, "one-reference", *reference,
                 ex.labels(one) +
                     (one.size() == 1 ? " has a single reference record (line "
                                      : " have a single reference record each (lines ") +
                     joinedText(lines) +
                     "), and a concentration needs a reference on either side, so none of " +
                     (one.size() == 1 ? "its" : "their") + " records gets one.",
                 one);
}

// The samples of the channels that come before their first or after their last reference.
struct Outside {
    std::vector<int> channels;
    std::vector<int> counts;
    std::vector<int> referenceLines;
    const RecordRead* first = nullptr;

    // Adds one channel's samples on one side of its references. The three lists grow together, so
    // index k means the same channel in each; a channel without such samples enters none of them.
    void note(const Examination& ex, int ch, const std::vector<int>& samples, int reference) {
        if (samples.empty()) return;
        channels.push_back(ch);
        counts.push_back(static_cast<int>(samples.size()));
        referenceLines.push_back(ex.lineOf(ch, reference));
        // The caller gathers the indices in rising order, so samples[0] is the channel's earliest;
        // comparing record numbers then finds the earliest of all channels.
        const RecordRead& read = ex.readOf(ch, samples[0]);
        if (first == nullptr || read.number < first->number) first = &read;
    }
};

// Writes one finding for one side of the references, covering every channel noted there.
void tellOutside(Examination& ex, const Outside& o, bool before) {
    if (o.channels.empty()) return;
    long long total = 0;
    std::vector<Text> counts, lines;
    for (std::size_t k = 0; k < o.channels.size(); ++k) {
        total += o.counts[k];
        counts.push_back(countText(o.counts[k], ex.label(o.channels[k]) + " sample",
                                   ex.label(o.channels[k]) + " samples"));
        lines.push_back(std::to_string(o.referenceLines[k]));
    }
    // Two separate plurals: the number of channels decides "its" or "their channel's" and "line"
    // or "lines", the total of samples decides the verb and the ending. One channel with 3 samples
    // gives "come before its first reference" and "they get no concentration".
    const bool single = o.channels.size() == 1;
    const Text text =
        joinedText(counts) + (total == 1 ? " comes " : " come ") + (before ? "before" : "after") +
        (single ? " its" : " their channel's") + (before ? " first" : " last") + " reference (" +
        (single ? "line " : "lines ") + joinedText(lines) + "), so " +
        (total == 1 ? "it gets no concentration and its cell in the table is 0."
                    : "they get no concentration and their cells in the table are 0.");
    ex.add(Grade::Note, before ? "before-first-reference" : "after-last-reference",
           FindingFile::Results, ex.data.results.lineOf(o.first->start), o.first->number, text,
           o.channels);
}

void tellSamplesOutside(Examination& ex, const std::vector<ChannelSummary>& channels) {
    Outside before, after;
    for (const ChannelSummary& s : channels) {
        // Channels with no reference or a single one are left to tellTooFewReferences, which
        // already says that none of their records gets a concentration. The front and back taken
        // below also need a reference to be there.
        if (s.references < 2) continue;
        const std::vector<Measurement>& records = ex.data.records(s.channel);
        std::vector<int> samplesBefore, samplesAfter, references;
        for (int j = 0; j < s.records; ++j) {
            const Standing standing = s.standings[static_cast<std::size_t>(j)].standing;
            const bool sample = isSample(records[static_cast<std::size_t>(j)].recordType) == 1;
            if (standing == Standing::Reference) references.push_back(j);
            // The standing alone is not enough: records that are not samples are left out, since
            // the text speaks of samples.
            if (sample && standing == Standing::BeforeFirstReference) samplesBefore.push_back(j);
            if (sample && standing == Standing::AfterLastReference) samplesAfter.push_back(j);
        }
        before.note(ex, s.channel, samplesBefore, references.front());
        after.note(ex, s.channel, samplesAfter, references.back());
    }
    tellOutside(ex, before, true);
    tellOutside(ex, after, false);
}

// Two kinds of ends meet here: gap.from and gap.to are record indices in the channel, while from
// and to are times in seconds. Indices find lines and rows; times tell whether gaps of different
// channels overlap.
struct Gap {
    int channel;
    ReferenceGap gap;
    Int32 from, to;
};

// The long gaps of the channels, with the stretch of time each spans.
std::vector<Gap> longGapsOf(const DataSet& data, const std::vector<ChannelSummary>& channels) {
    std::vector<Gap> gaps;
    for (const ChannelSummary& s : channels)
        for (const ReferenceGap& gap : s.longGaps) {
            const std::vector<Measurement>& records = data.records(s.channel);
            const Int32 a = records[static_cast<std::size_t>(gap.from)].timeSec;
            const Int32 b = records[static_cast<std::size_t>(gap.to)].timeSec;
            gaps.push_back({s.channel, gap, std::min(a, b), std::max(a, b)});
        }
    return gaps;
}

// The rows, from 1, whose cells of the gaps' channels lie inside the gaps.
std::vector<int> rowsInGaps(const std::vector<int>& tableRows,
                            const std::vector<const Gap*>& group) {
    std::vector<int> rows;
    for (std::size_t r = 0; r < tableRows.size(); ++r) {
        bool inside = false;
        // Both ends are excluded because they are the references themselves: a gap from index 14
        // to 20 holds 15 to 19. Lying inside the gap of one channel of the group is enough for the
        // row to be named.
        for (const Gap* g : group)
            inside = inside || (tableRows[r] > g->gap.from && tableRows[r] < g->gap.to);
        if (inside) rows.push_back(static_cast<int>(r) + 1);
    }
    return rows;
}

// Writes one finding for a group of overlapping gaps, at most one per channel. The group must not
// be empty, as the finding is placed at one of its references.
void tellLongGap(Examination& ex, const std::vector<ChannelSummary>& channels,
                 const std::vector<int>& tableRows, const std::vector<const Gap*>& group) {
    std::vector<int> named;
    std::vector<Text> parts;
    const RecordRead* first = nullptr;
    long long records = 0;
    for (const Gap* g : group) {
        named.push_back(g->channel);
        // Looks the summary up by channel number, which works because summarise puts channel n at
        // index n.
        const ChannelSummary& s = channels[static_cast<std::size_t>(g->channel)];
        parts.push_back(ex.label(g->channel) + " goes " + durationText(g->gap.seconds) +
                        " without a reference (lines " +
                        std::to_string(ex.lineOf(g->channel, g->gap.from)) + " to " +
                        std::to_string(ex.lineOf(g->channel, g->gap.to)) + ") against " +
                        durationText(s.usualGap) + " usually");
        // Counts the records strictly between the two references, of whatever type: 20 - 14 - 1 =
        // 5. Two channels with such gaps give the 10 in the text.
        records += g->gap.to - g->gap.from - 1;
        // The finding stands at the reference that ends a gap, the earliest such one in the group.
        const RecordRead& read = ex.readOf(g->channel, g->gap.to);
        if (first == nullptr || read.number < first->number) first = &read;
    }
    const std::vector<int> rows = rowsInGaps(tableRows, group);
    Finding& f = ex.addAt(Grade::Warning, "long-gap", *first,
                          joinedText(parts, "; ") + ", so the drift over the " +
                              countText(records, "record", "records") +
                              " in between is taken as a straight line" +
                              (rows.empty() ? Text() : " (" + rowsText(rows) + ")") + ".",
                          named);
    f.rows = rows;
}

// Gaps of several channels over the same stretch of time are one finding.
void tellLongGaps(Examination& ex, const std::vector<ChannelSummary>& channels) {
    const std::vector<Gap> gaps = longGapsOf(ex.data, channels);
    if (gaps.empty()) return;
    const std::vector<int> tableRows = tableRowsOf(ex.data);
    // Marks the gaps that already joined an earlier group, so that none is told twice.
    std::vector<bool> told(gaps.size(), false);
    for (std::size_t k = 0; k < gaps.size(); ++k) {
        if (told[k]) continue;
        std::vector<const Gap*> group = {&gaps[k]};
        for (std::size_t m = k + 1; m < gaps.size(); ++m) {
            // Overlap is tested against the group's first gap only, not against those that joined
            // since. Gaps that merely touch, such as 300 to 600 s and 600 to 900 s, stay apart.
            if (told[m] || gaps[m].from >= gaps[k].to || gaps[m].to <= gaps[k].from) continue;
            bool sameChannel = false;
            for (const Gap* g : group) sameChannel = sameChannel || g->channel == gaps[m].channel;
            // A second long gap of a channel already in the group stays untold here and is taken
            // up later, in a group of its own or another's.
            if (sameChannel) continue;
            told[m] = true;
            group.push_back(&gaps[m]);
        }
        tellLongGap(ex, channels, tableRows, group);
    }
}

// Per record of a channel: the marks of the findings about it.
std::vector<unsigned> recordMarksOf(const DataSet& data, const ChannelSummary& s,
                                    const Shift& shift) {
    const std::vector<Measurement>& records = data.records(s.channel);
    std::vector<unsigned> marks(records.size(), 0);
    // The references at both ends stay unmarked. Marks are bits joined with |=, so a record can
    // carry several, such as Uncalibrated with Shifted.
    for (const ReferenceGap& gap : s.longGaps)
        for (int j = gap.from + 1; j < gap.to; ++j) marks[static_cast<std::size_t>(j)] |= InLongGap;
    for (std::size_t j = 0; j < records.size(); ++j) {
        const RecordStanding& st = s.standings[j];
        if (shift.covers(data.readOf(s.channel, static_cast<int>(j))->number)) marks[j] |= Shifted;
        // The marks below concern a computed concentration, and previous and next are used as
        // indices only for a record with a reference on either side.
        if (st.standing != Standing::Bracketed) continue;
        if (s.calibratedBy == 0) marks[j] |= Uncalibrated;
        const Int32 t = records[j].timeSec;
        const Int32 a = records[static_cast<std::size_t>(st.previous)].timeSec;
        const Int32 b = records[static_cast<std::size_t>(st.next)].timeSec;
        // A record can stand between its references in the file and yet not in time: at 120 s
        // between references at 0 s and 100 s it is extrapolated. A time equal to either
        // reference's is not.
        if (t < std::min(a, b) || t > std::max(a, b)) marks[j] |= Extrapolated;
    }
    return marks;
}

// Tells why the cell for record index j of a channel holds what it does. The standing decides
// first; only a bracketed record is judged by its concentration.
Cell cellOf(const std::vector<Measurement>& records, const ChannelSummary& s, int j) {
    // Rows follow the first channel, so a shorter channel runs out of records before the table
    // ends. This test must precede the look into standings, which has no entry for such an index.
    if (j >= static_cast<int>(records.size())) return Cell::NoRecord;
    switch (s.standings[static_cast<std::size_t>(j)].standing) {
        case Standing::Reference:
            return Cell::Reference;
        case Standing::BeforeFirstReference:
            return Cell::BeforeFirstReference;
        case Standing::AfterLastReference:
            return Cell::AfterLastReference;
        case Standing::Bracketed:
            break;
    }
    // A computed concentration of exactly 0 gets a kind of its own, as the cells without a
    // concentration are written as 0 too.
    return records[static_cast<std::size_t>(j)].concentration != 0 ? Cell::Value : Cell::ZeroValue;
}

}  // namespace

std::vector<ChannelSummary> summarise(const DataSet& data) {
    std::vector<ChannelSummary> channels;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        ChannelSummary s;
        s.channel = ch;
        s.referenceConcentration = data.referenceConcentration(ch);
        const std::vector<Measurement>& records = data.records(ch);
        s.standings = walkChannel(records);
        s.records = static_cast<int>(records.size());
        // front and back need a record; an empty channel keeps its times as they start.
        if (!records.empty()) {
            s.firstTime = s.lowTime = records.front().timeSec;
            s.lastTime = s.highTime = records.back().timeSec;
        }
        for (std::size_t j = 0; j < records.size(); ++j) {
            const Measurement& m = records[j];
            // The lowest and highest time are sought over all records, because times can run back
            // and the first and last record then do not bound them.
            s.lowTime = std::min(s.lowTime, m.timeSec);
            s.highTime = std::max(s.highTime, m.timeSec);
            if (isReference(m.recordType) == 1)
                ++s.references;
            else if (isSample(m.recordType) == 1)
                ++s.samples;
            else
                ++s.others;
            // Counted apart from the type above: each record adds to one of the type counts, and
            // to a standing count unless it is a reference.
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
        // Comes after the loop's counts but depends only on the standings and the record count set
        // above; it must run before s is moved into the list.
        findLongGaps(s, records);
        channels.push_back(std::move(s));
    }
    return channels;
}

// The order of the calls is the order in which the findings are added. All three expect the
// summaries as summarise returns them, one per channel in channel order.
void examineReferences(Examination& ex, const std::vector<ChannelSummary>& channels) {
    tellTooFewReferences(ex, channels);
    tellSamplesOutside(ex, channels);
    tellLongGaps(ex, channels);
}

TableAccount accountTable(const DataSet& data, const std::vector<ChannelSummary>& channels,
                          const Shift& shift) {
    TableAccount table;
    const std::vector<Measurement>& first = data.records(0);
    // Whether index j has a row, for any channel's record: false as well when the first channel
    // has fewer records than that.
    const auto makesRow = [&](std::size_t j) {
        return j < first.size() && isSample(first[j].recordType) == 1;
    };
    table.rows = tableRowsOf(data);
    const std::size_t count = static_cast<std::size_t>(data.channelCount());
    // Each row adds one to a single kind per channel, so a channel's counts sum to the number of
    // rows.
    table.cellCounts.assign(count, std::vector<int>(CellKinds, 0));
    // Built before the rows, which copy their marks from here. Unlike the cells it also covers
    // records that no row shows.
    table.recordMarks.reserve(count);
    for (const ChannelSummary& s : channels)
        table.recordMarks.push_back(recordMarksOf(data, s, shift));

    for (int j : table.rows) {
        std::vector<Cell> row;
        std::vector<unsigned> rowMarks;
        for (std::size_t ch = 0; ch < count; ++ch) {
            const std::vector<Measurement>& records = data.records(static_cast<int>(ch));
            const Cell cell = cellOf(records, channels[ch], j);
            ++table.cellCounts[ch][static_cast<std::size_t>(cell)];
            row.push_back(cell);
            // Without a record there is no mark to read: index j would lie beyond the channel's
            // marks.
            rowMarks.push_back(
                cell == Cell::NoRecord ? 0 : table.recordMarks[ch][static_cast<std::size_t>(j)]);
        }
        table.cells.push_back(std::move(row));
        table.marks.push_back(std::move(rowMarks));
    }

    table.unshown.reserve(count);
    for (const ChannelSummary& s : channels) {
        int lost = 0;
        // A concentration is computed but not shown when the first channel has no sample at the
        // same index. If its record 20 is a reference, the bracketed record 20 of another channel
        // counts here.
        for (std::size_t j = 0; j < s.standings.size(); ++j)
            if (s.standings[j].standing == Standing::Bracketed && !makesRow(j)) ++lost;
        table.unshown.push_back(lost);
    }
    return table;
}

}  // namespace torvel
