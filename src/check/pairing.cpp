// A row pairs the first channel's sample with every channel's record of the same index. A row is
// mispaired for a channel when that channel has another record nearer in time to the sample than
// the record of the same index, or when that record is nearer in time to another record of the
// first channel: a record lost or added in one channel moves every later pairing. The second
// half finds the shift at its very start, where the first record of a channel is lost.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "check/check_text.h"
#include "check/examiner.h"

namespace torvel {

namespace {

long long distance(Int32 a, Int32 b) { return std::llabs(static_cast<long long>(a) - b); }

// The record nearest in time to t, by a search of the channel's times in order; of records as
// near as the one of the same index, that one; of others equally near, the one nearest in index.
class NearestRecord {
public:
    explicit NearestRecord(const std::vector<Measurement>& records) {
        for (std::size_t j = 0; j < records.size(); ++j)
            byTime_.emplace_back(records[j].timeSec, static_cast<int>(j));
        std::sort(byTime_.begin(), byTime_.end());
    }

    int nearest(Int32 t, int same, Int32 sameTime) const {
        const long long limit = distance(sameTime, t);
        int found = same;
        long long best = limit;
        const auto consider = [&](const std::pair<Int32, int>& record) {
            const long long d = distance(record.first, t);
            if (d > best) return false;
            if (d < limit && (d < best || std::abs(record.second - same) < std::abs(found - same))) {
                best = d;
                found = record.second;
            }
            return true;
        };
        const auto at =
            std::lower_bound(byTime_.begin(), byTime_.end(), std::pair<Int32, int>{t, -1});
        // The nearest lie on either side of t, at times that grow apart from it.
        for (auto it = at; it != byTime_.end() && consider(*it); ++it) {
        }
        for (auto it = at; it != byTime_.begin() && consider(*std::prev(it)); --it) {
        }
        return found;
    }

private:
    std::vector<std::pair<Int32, int>> byTime_;
};

}  // namespace

void Examiner::examinePairing() {
    // Records counts that differ: where they do, some pairing has moved.
    std::vector<int> counted;
    bool unequal = false;
    for (const ChannelSummary& s : findings.channels) {
        if (s.records == 0) continue;
        if (!counted.empty() && s.records != findings.channels[static_cast<std::size_t>(counted[0])].records)
            unequal = true;
        counted.push_back(s.channel);
    }
    if (unequal) {
        std::vector<Text> counts;
        for (int ch : counted)
            counts.push_back(label(ch) + " " +
                             std::to_string(findings.channels[static_cast<std::size_t>(ch)].records));
        add(Grade::Warning, "unequal-records", FindingFile::Results, 0, 0,
            "the channels hold different numbers of records (" + joinedText(counts) +
                "); a row pairs the records of the same index, so where a channel lost or "
                "gained a record, the later rows pair records of different moments.",
            counted);
    }

    const std::vector<Measurement>& first = data.records(0);
    // Table rows by record index of the first channel, from 1; 0 for no row.
    std::vector<int> rowOf(first.size(), 0);
    for (std::size_t r = 0; r < findings.rows.size(); ++r)
        rowOf[static_cast<std::size_t>(findings.rows[r])] = static_cast<int>(r) + 1;

    const NearestRecord firstSearch(first);
    for (int ch = 1; ch < data.channelCount(); ++ch) {
        const std::vector<Measurement>& records = data.records(ch);
        ChannelSummary& s = findings.channels[static_cast<std::size_t>(ch)];
        const NearestRecord search(records);
        const int common = static_cast<int>(std::min(first.size(), records.size()));
        // The channel's record nearest to the first channel's record k, and the first channel's
        // record nearest to the channel's record k; both k when the pairing holds.
        const auto nearestOfChannel = [&](int k) {
            return search.nearest(first[static_cast<std::size_t>(k)].timeSec, k,
                                  records[static_cast<std::size_t>(k)].timeSec);
        };
        const auto nearestOfFirst = [&](int k) {
            return firstSearch.nearest(records[static_cast<std::size_t>(k)].timeSec, k,
                                       first[static_cast<std::size_t>(k)].timeSec);
        };
        const auto mispaired = [&](int k) {
            return nearestOfChannel(k) != k || nearestOfFirst(k) != k;
        };
        for (int j = 0; j < common;) {
            if (!mispaired(j)) {
                ++j;
                continue;
            }
            Mispairing run{j, j, nearestOfChannel(j), {}};
            while (run.to + 1 < common && mispaired(run.to + 1)) ++run.to;
            for (int k = run.from; k <= run.to; ++k)
                if (rowOf[static_cast<std::size_t>(k)] != 0)
                    run.rows.push_back(rowOf[static_cast<std::size_t>(k)]);
            j = run.to + 1;
            if (run.rows.empty()) continue;
            for (int k = run.from; k <= run.to; ++k) {
                const int row = rowOf[static_cast<std::size_t>(k)];
                if (row == 0) continue;
                findings.marks[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(ch)] |=
                    Mispaired;
                s.recordMarks[static_cast<std::size_t>(k)] |= Mispaired;
            }
            s.mispairings.push_back(run);

            const Text one = label(ch), base = label(0);
            const Int32 here = records[static_cast<std::size_t>(run.from)].timeSec;
            const Int32 t = first[static_cast<std::size_t>(run.from)].timeSec;
            Text text = "from this " + one + " record on, " + one + "'s records are paired with " +
                        base + " records of other moments: this one lies " +
                        durationText(distance(here, t)) + " from the " + base +
                        " record of the same index (line " + std::to_string(lineOf(0, run.from)) +
                        "), ";
            int shift;
            if (run.nearest != run.from) {
                shift = run.nearest - run.from;
                text += "while the " + one + " record on line " +
                        std::to_string(lineOf(ch, run.nearest)) + " lies " +
                        durationText(distance(
                            records[static_cast<std::size_t>(run.nearest)].timeSec, t)) +
                        " from it.";
            } else {
                const int other = nearestOfFirst(run.from);
                shift = run.from - other;
                text += "but only " +
                        durationText(distance(first[static_cast<std::size_t>(other)].timeSec, here)) +
                        " from the " + base + " record on line " +
                        std::to_string(lineOf(0, other)) + ".";
            }
            const long long by = std::llabs(static_cast<long long>(shift));
            text += " " + one + " has " + countText(by, "record", "records") +
                    (shift < 0 ? " too few before here, or " + base + " " + std::to_string(by) +
                                     " too many,"
                               : " too many before here, or " + base + " " + std::to_string(by) +
                                     " too few,") +
                    " so " + rowsText(run.rows) + " (" +
                    countText(static_cast<long long>(run.rows.size()), "row", "rows") +
                    ") pair measurements of different moments.";
            addAt(Grade::Warning, "mispaired", readOf(ch, run.from), text, {0, ch});
            findings.list.back().rows = run.rows;
        }
    }
}

}  // namespace torvel
