#include <algorithm>

#include "check/check_text.h"
#include "check/examiner.h"
#include "measurement/record_type.h"

namespace torvel {

namespace {

template <typename T>
T lowerMedian(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

void findLongGaps(ChannelSummary& s, const std::vector<Measurement>& records) {
    std::vector<ReferenceGap> gaps;
    int previous = -1;
    for (int j = 0; j < s.records; ++j) {
        if (s.standings[static_cast<std::size_t>(j)].standing != Standing::Reference) continue;
        if (previous >= 0)
            gaps.push_back({previous, j,
                            static_cast<long long>(records[static_cast<std::size_t>(j)].timeSec) -
                                records[static_cast<std::size_t>(previous)].timeSec});
        previous = j;
    }
    for (const ReferenceGap& gap : gaps)
        if (!s.longestGap || gap.seconds > s.longestGap->seconds) s.longestGap = gap;
    if (gaps.size() < 2) return;
    std::vector<long long> seconds;
    for (const ReferenceGap& gap : gaps) seconds.push_back(gap.seconds);
    s.usualGap = lowerMedian(seconds);
    if (s.usualGap <= 0) return;
    for (const ReferenceGap& gap : gaps)
        if (gap.seconds > 2 * s.usualGap) s.longGaps.push_back(gap);
}

}  // namespace

void Examiner::summarise() {
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        ChannelSummary s;
        s.channel = ch;
        s.referenceConcentration = data.referenceConcentration(ch);
        const std::vector<Measurement>& records = data.records(ch);
        s.standings = walkChannel(records);
        s.records = static_cast<int>(records.size());
        if (!records.empty()) {
            s.firstTime = s.lowTime = records.front().timeSec;
            s.lastTime = s.highTime = records.back().timeSec;
        }
        for (std::size_t j = 0; j < records.size(); ++j) {
            const Measurement& m = records[j];
            s.lowTime = std::min(s.lowTime, m.timeSec);
            s.highTime = std::max(s.highTime, m.timeSec);
            if (isReference(m.recordType) == 1)
                ++s.references;
            else if (isSample(m.recordType) == 1)
                ++s.samples;
            else
                ++s.others;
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

void Examiner::examineReferences() {
    std::vector<int> none, one;
    struct Outside {
        std::vector<int> channels;
        std::vector<int> counts;
        std::vector<int> referenceLines;
        const RecordRead* first = nullptr;
    } before, after;
    const auto note = [&](Outside& o, int ch, const std::vector<int>& samples, int reference) {
        if (samples.empty()) return;
        o.channels.push_back(ch);
        o.counts.push_back(static_cast<int>(samples.size()));
        o.referenceLines.push_back(lineOf(ch, reference));
        const RecordRead& read = readOf(ch, samples[0]);
        if (o.first == nullptr || read.number < o.first->number) o.first = &read;
    };
    for (const ChannelSummary& s : findings.channels) {
        if (s.records == 0) continue;
        if (s.references == 0) {
            none.push_back(s.channel);
            continue;
        }
        if (s.references == 1) {
            one.push_back(s.channel);
            continue;
        }
        const std::vector<Measurement>& records = data.records(s.channel);
        std::vector<int> samplesBefore, samplesAfter, references;
        for (int j = 0; j < s.records; ++j) {
            const Standing standing = s.standings[static_cast<std::size_t>(j)].standing;
            const bool sample = isSample(records[static_cast<std::size_t>(j)].recordType) == 1;
            if (standing == Standing::Reference) references.push_back(j);
            if (sample && standing == Standing::BeforeFirstReference) samplesBefore.push_back(j);
            if (sample && standing == Standing::AfterLastReference) samplesAfter.push_back(j);
        }
        note(before, s.channel, samplesBefore, references.front());
        note(after, s.channel, samplesAfter, references.back());
    }
    if (!none.empty())
        add(Grade::Warning, "no-references", FindingFile::Results, lineOf(none[0], 0),
            readOf(none[0], 0).number,
            labels(none) + (none.size() == 1 ? " has" : " have") +
                " no reference record, so none of " + (none.size() == 1 ? "its" : "their") +
                " records gets a concentration.",
            none);
    if (!one.empty())
        add(Grade::Warning, "one-reference", FindingFile::Results, lineOf(one[0], 0),
            readOf(one[0], 0).number,
            labels(one) + (one.size() == 1 ? " has" : " have") +
                " a single reference record, and a concentration needs a reference on either "
                "side, so none of " +
                (one.size() == 1 ? "its" : "their") + " records gets one.",
            one);

    const auto outside = [&](const Outside& o, const char* code, const char* where) {
        if (o.channels.empty()) return;
        long long total = 0;
        std::vector<Text> counts, lines;
        for (std::size_t k = 0; k < o.channels.size(); ++k) {
            total += o.counts[k];
            counts.push_back(countText(o.counts[k], label(o.channels[k]) + " sample",
                                       label(o.channels[k]) + " samples"));
            lines.push_back(std::to_string(o.referenceLines[k]));
        }
        const bool single = o.channels.size() == 1;
        const Text text = joinedText(counts) + (total == 1 ? " comes " : " come ") + where +
                          (single ? " its" : " their channel's") +
                          (Text(code) == "before-first-reference" ? " first" : " last") +
                          " reference (" + (single ? "line " : "lines ") + joinedText(lines) +
                          "), so " +
                          (total == 1 ? "it gets no concentration and its cell in the table is 0."
                                      : "they get no concentration and their cells in the table "
                                        "are 0.");
        add(Grade::Note, code, FindingFile::Results, data.results.lineOf(o.first->start),
            o.first->number, text, o.channels);
    };
    outside(before, "before-first-reference", "before");
    outside(after, "after-last-reference", "after");

    // Gaps of several channels over the same stretch of time are one finding.
    struct Gap {
        int channel;
        ReferenceGap gap;
        Int32 from, to;
    };
    std::vector<Gap> gaps;
    for (const ChannelSummary& s : findings.channels)
        for (const ReferenceGap& gap : s.longGaps) {
            const std::vector<Measurement>& records = data.records(s.channel);
            const Int32 a = records[static_cast<std::size_t>(gap.from)].timeSec;
            const Int32 b = records[static_cast<std::size_t>(gap.to)].timeSec;
            gaps.push_back({s.channel, gap, std::min(a, b), std::max(a, b)});
        }
    std::vector<bool> told(gaps.size(), false);
    for (std::size_t k = 0; k < gaps.size(); ++k) {
        if (told[k]) continue;
        std::vector<const Gap*> group = {&gaps[k]};
        for (std::size_t m = k + 1; m < gaps.size(); ++m) {
            if (told[m] || gaps[m].from >= gaps[k].to || gaps[m].to <= gaps[k].from) continue;
            bool sameChannel = false;
            for (const Gap* g : group) sameChannel = sameChannel || g->channel == gaps[m].channel;
            if (sameChannel) continue;
            told[m] = true;
            group.push_back(&gaps[m]);
        }
        std::vector<int> channels;
        std::vector<Text> parts;
        const RecordRead* first = nullptr;
        long long records = 0;
        for (const Gap* g : group) {
            channels.push_back(g->channel);
            const ChannelSummary& s = findings.channels[static_cast<std::size_t>(g->channel)];
            parts.push_back(label(g->channel) + " goes " + durationText(g->gap.seconds) +
                            " without a reference (lines " +
                            std::to_string(lineOf(g->channel, g->gap.from)) + " to " +
                            std::to_string(lineOf(g->channel, g->gap.to)) + ") against " +
                            durationText(s.usualGap) + " usually");
            records += g->gap.to - g->gap.from - 1;
            const RecordRead& read = readOf(g->channel, g->gap.to);
            if (first == nullptr || read.number < first->number) first = &read;
        }
        add(Grade::Warning, "long-gap", FindingFile::Results, data.results.lineOf(first->start),
            first->number,
            joinedText(parts, "; ") + ", so the drift over the " +
                countText(records, "record", "records") +
                " in between is taken as a straight line.",
            channels);
    }
}

void Examiner::examineTable() {
    const std::vector<Measurement>& first = data.records(0);
    for (std::size_t j = 0; j < first.size(); ++j)
        if (isSample(first[j].recordType) == 1) findings.rows.push_back(static_cast<int>(j));
    const std::size_t channels = static_cast<std::size_t>(data.channelCount());
    findings.cellCounts.assign(channels, std::vector<int>(CellKinds, 0));
    findings.unshown.assign(channels, 0);

    // Per channel and record: the marks of the findings about it.
    for (std::size_t ch = 0; ch < channels; ++ch) {
        ChannelSummary& s = findings.channels[ch];
        const std::vector<Measurement>& records = data.records(static_cast<int>(ch));
        std::vector<unsigned>& marks = s.recordMarks;
        marks.assign(records.size(), 0);
        for (const ReferenceGap& gap : s.longGaps)
            for (int j = gap.from + 1; j < gap.to; ++j)
                marks[static_cast<std::size_t>(j)] |= InLongGap;
        for (std::size_t j = 0; j < records.size(); ++j) {
            const RecordStanding& st = s.standings[j];
            if (shifted(static_cast<int>(ch), static_cast<int>(j))) marks[j] |= Shifted;
            if (st.standing != Standing::Bracketed) continue;
            if (s.calibratedBy == 0) marks[j] |= Uncalibrated;
            const Int32 t = records[j].timeSec;
            const Int32 a = records[static_cast<std::size_t>(st.previous)].timeSec;
            const Int32 b = records[static_cast<std::size_t>(st.next)].timeSec;
            if (t < std::min(a, b) || t > std::max(a, b)) marks[j] |= Extrapolated;
        }
    }

    for (int j : findings.rows) {
        std::vector<Cell> row;
        std::vector<unsigned> rowMarks;
        for (std::size_t ch = 0; ch < channels; ++ch) {
            const std::vector<Measurement>& records = data.records(static_cast<int>(ch));
            Cell cell = Cell::NoRecord;
            unsigned mark = 0;
            if (j < static_cast<int>(records.size())) {
                mark = findings.channels[ch].recordMarks[static_cast<std::size_t>(j)];
                switch (findings.channels[ch].standings[static_cast<std::size_t>(j)].standing) {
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
                        cell = records[static_cast<std::size_t>(j)].concentration != 0
                                   ? Cell::Value
                                   : Cell::ZeroValue;
                        break;
                }
            }
            ++findings.cellCounts[ch][static_cast<std::size_t>(cell)];
            row.push_back(cell);
            rowMarks.push_back(mark);
        }
        findings.cells.push_back(std::move(row));
        findings.marks.push_back(std::move(rowMarks));
    }

    for (std::size_t ch = 0; ch < channels; ++ch) {
        const std::vector<Measurement>& records = data.records(static_cast<int>(ch));
        int lost = 0;
        for (std::size_t j = 0; j < records.size(); ++j) {
            if (findings.channels[ch].standings[j].standing != Standing::Bracketed) continue;
            if (j < first.size() && isSample(first[j].recordType) == 1) continue;
            ++lost;
        }
        findings.unshown[ch] = lost;
    }
}

}  // namespace torvel
