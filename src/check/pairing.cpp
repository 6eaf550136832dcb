// A row is mispaired for a channel when that channel has another record nearer in time to the
// sample than the record of the same index, or when that record is nearer in time to another record
// of the first channel: a record lost or added in one channel moves every later pairing. The second
// half finds a shift at its very start, where the first record of a channel is lost.
//
// Times are compared once the channel's lag behind the first channel is allowed for: channels
// measured one after the other in a cycle lie up to a cycle behind the first, nearer to its next
// record than to their own. The lag is that of the channels' first records, less whole cycles
// of the first channel, so that records lost at the very start do not make it.
#include "check/pairing.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "check/check_text.h"

namespace torvel {

namespace {

long long distance(long long a, long long b) {
    return std::llabs(a - b);
}

// 'lies 3 min 45 s after', 'lies 10 s before', 'lies at the same time as'.
Text offsetText(long long seconds) {
    if (seconds == 0) return "lies at the same time as";
    return "lies " + durationText(std::llabs(seconds)) + (seconds > 0 ? " after" : " before");
}

// The record nearest in time to t, by a search of the channel's times in order; of records as
// near as the one of the same index, that one; of others equally near, the one nearest in index.
class NearestRecord {
public:
    explicit NearestRecord(const std::vector<Measurement>& records) {
        for (std::size_t j = 0; j < records.size(); ++j)
            byTime_.emplace_back(records[j].timeSec, static_cast<int>(j));
        std::sort(byTime_.begin(), byTime_.end());
    }

    int nearest(long long t, int same, long long sameTime) const {
        const long long limit = distance(sameTime, t);
        int found = same;
        long long best = limit;
        const auto consider = [&](const std::pair<Int32, int>& record) {
            const long long d = distance(record.first, t);
            if (d > best) return false;
            if (d < limit &&
                (d < best || std::abs(record.second - same) < std::abs(found - same))) {
                best = d;
                found = record.second;
            }
            return true;
        };
        const auto at = std::lower_bound(byTime_.begin(), byTime_.end(), t,
                                         [](const std::pair<Int32, int>& record, long long time) {
                                             return record.first < time;
                                         });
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

// The first channel's cycle: the lower median of the steps between its records that go forward.
long long cycleOf(const std::vector<Measurement>& records) {
    std::vector<long long> steps;
    for (std::size_t j = 1; j < records.size(); ++j)
        if (records[j].timeSec > records[j - 1].timeSec)
            steps.push_back(static_cast<long long>(records[j].timeSec) - records[j - 1].timeSec);
    if (steps.empty()) return 0;
    std::sort(steps.begin(), steps.end());
    return steps[(steps.size() - 1) / 2];
}

void tellUnequalRecords(Examination& ex, const std::vector<ChannelSummary>& channels) {
    std::vector<int> counted;
    bool unequal = false;
    for (const ChannelSummary& s : channels) {
        if (s.records == 0) continue;
        if (!counted.empty() && s.records != channels[static_cast<std::size_t>(counted[0])].records)
            unequal = true;
        counted.push_back(s.channel);
    }
    if (!unequal) return;
    std::vector<Text> counts;
    for (int ch : counted)
        counts.push_back(ex.label(ch) + " " +
                         std::to_string(channels[static_cast<std::size_t>(ch)].records));
    ex.add(Grade::Warning, "unequal-records", FindingFile::Results, 0, 0,
           "the channels hold different numbers of records (" + joinedText(counts) +
               "); a row pairs the records of the same index, so where a channel lost or "
               "gained a record, the later rows pair records of different moments.",
           counted);
}

// One channel against the first: the times of both, the lag between them, and the nearest
// records to each other's moments.
class ChannelPairing {
public:
    ChannelPairing(const Examination& ex, int ch, long long cycle, const NearestRecord& firstSearch)
        : first_(ex.data.records(0)),
          records_(ex.data.records(ch)),
          firstSearch_(firstSearch),
          search_(records_) {
        lag_ = t(0) - t0(0);
        if (cycle > 0) lag_ -= lag_ / cycle * cycle;
    }

    long long t0(int k) const { return first_[static_cast<std::size_t>(k)].timeSec; }
    long long t(int k) const { return records_[static_cast<std::size_t>(k)].timeSec; }
    long long lag() const { return lag_; }
    int common() const { return static_cast<int>(std::min(first_.size(), records_.size())); }
    // The channel's record nearest to the moment of the first channel's record k, and the first
    // channel's record nearest to the moment of the channel's record k; both k when the pairing
    // holds.
    int nearestOfChannel(int k) const { return search_.nearest(t0(k) + lag_, k, t(k)); }
    int nearestOfFirst(int k) const { return firstSearch_.nearest(t(k) - lag_, k, t0(k)); }
    bool mispaired(int k) const { return nearestOfChannel(k) != k || nearestOfFirst(k) != k; }

private:
    const std::vector<Measurement>& first_;
    const std::vector<Measurement>& records_;
    const NearestRecord& firstSearch_;
    NearestRecord search_;
    long long lag_ = 0;
};

void tellMispairing(Examination& ex, int ch, const ChannelPairing& pairing, const Mispairing& run) {
    const Text one = ex.label(ch), base = ex.label(0);
    Text text = "from this " + one + " record on, " + one + "'s records are paired with " + base +
                " records of other moments: this one " +
                offsetText(pairing.t(run.from) - pairing.t0(run.from)) + " the " + base +
                " record of the same index (line " + std::to_string(ex.lineOf(0, run.from)) +
                "), but " + one + " " + offsetText(pairing.lag()) + " " + base +
                " in their first records, so ";
    int shift;
    if (run.nearest != run.from) {
        shift = run.nearest - run.from;
        text += "the " + one + " record on line " + std::to_string(ex.lineOf(ch, run.nearest)) +
                " fits that " + base + " record better.";
    } else {
        const int other = pairing.nearestOfFirst(run.from);
        shift = run.from - other;
        text += "this one fits the " + base + " record on line " +
                std::to_string(ex.lineOf(0, other)) + " better.";
    }
    const long long by = std::llabs(static_cast<long long>(shift));
    text +=
        " " + one + " has " + countText(by, "record", "records") +
        (shift < 0 ? " too few before here, or " + base + " " + std::to_string(by) + " too many,"
                   : " too many before here, or " + base + " " + std::to_string(by) + " too few,") +
        " so " + rowsText(run.rows) + " (" +
        countText(static_cast<long long>(run.rows.size()), "row", "rows") +
        ") pair measurements of different moments.";
    ex.addAt(Grade::Warning, "mispaired", ex.readOf(ch, run.from), text, {0, ch}).rows = run.rows;
}

// The runs of mispaired record indices of one channel that stand in rows, each told.
std::vector<Mispairing> mispairingsOf(Examination& ex, int ch, const ChannelPairing& pairing,
                                      const std::vector<int>& rowOf) {
    std::vector<Mispairing> runs;
    const int common = pairing.common();
    for (int j = 0; j < common;) {
        if (!pairing.mispaired(j)) {
            ++j;
            continue;
        }
        Mispairing run{j, j, pairing.nearestOfChannel(j), {}};
        while (run.to + 1 < common && pairing.mispaired(run.to + 1)) ++run.to;
        for (int k = run.from; k <= run.to; ++k)
            if (rowOf[static_cast<std::size_t>(k)] != 0)
                run.rows.push_back(rowOf[static_cast<std::size_t>(k)]);
        j = run.to + 1;
        if (run.rows.empty()) continue;
        tellMispairing(ex, ch, pairing, run);
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

std::vector<std::vector<Mispairing>> examinePairing(Examination& ex,
                                                    const std::vector<ChannelSummary>& channels,
                                                    const std::vector<int>& rows) {
    tellUnequalRecords(ex, channels);
    std::vector<std::vector<Mispairing>> mispairings(channels.size());
    const std::vector<Measurement>& first = ex.data.records(0);
    if (first.empty()) return mispairings;
    // Table rows by record index of the first channel, from 1; 0 for no row.
    std::vector<int> rowOf(first.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rowOf[static_cast<std::size_t>(rows[r])] = static_cast<int>(r) + 1;
    const long long cycle = cycleOf(first);
    const NearestRecord firstSearch(first);
    for (int ch = 1; ch < ex.data.channelCount(); ++ch) {
        if (ex.data.records(ch).empty()) continue;
        const ChannelPairing pairing(ex, ch, cycle, firstSearch);
        mispairings[static_cast<std::size_t>(ch)] = mispairingsOf(ex, ch, pairing, rowOf);
    }
    return mispairings;
}

}  // namespace torvel
