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

}  // namespace

void Examiner::summarise() {
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        ChannelSummary s;
        s.channel = ch;
        s.name = trimText(data.channelName(ch));
        s.referenceConcentration = data.referenceConcentration(ch);
        const std::vector<Measurement>& records = data.records(ch);
        s.standings = walkChannel(records);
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

void Examiner::examineReferences() {
    for (const ChannelSummary& s : findings.channels) {
        const std::vector<Measurement>& records = data.records(s.channel);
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

void Examiner::examineTable() {
    const std::vector<Measurement>& first = data.records(0);
    for (std::size_t j = 0; j < first.size(); ++j)
        if (isSample(first[j].recordType) == 1) findings.rows.push_back(static_cast<int>(j));
    findings.cellCounts.assign(data.channelCount(), std::vector<int>(CellKinds, 0));
    findings.unshown.assign(data.channelCount(), 0);
    for (int j : findings.rows) {
        std::vector<Cell> row;
        for (int ch = 0; ch < data.channelCount(); ++ch) {
            Cell cell = Cell::NoRecord;
            if (j < static_cast<int>(data.records(ch).size())) {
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
                        cell = data.records(ch)[j].concentration != 0 ? Cell::Value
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
    for (int ch = 1; ch < data.channelCount(); ++ch) {
        const std::vector<Measurement>& records = data.records(ch);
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

}  // namespace torvel
