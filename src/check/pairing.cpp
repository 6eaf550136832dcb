// A row is mispaired for a channel when that channel has another record nearer in time to the
// sample than the record of the same index, or when that record is nearer in time to another record
// of the first channel: a record lost or added in one channel moves every later pairing. The second
// half finds a shift at its very start, where the first record of a channel is lost.
//
// Records are compared by their moments, their times counted from one day for the whole file:
// torvel counts a record's time from the reference day in force when it was read, which moves
// whenever a channel's first record is on another day, and a row pairs by index, not by time.
//
// Times are compared once the channel's lag behind the first channel is allowed for: channels
// measured one after the other in a cycle lie up to a cycle behind the first, nearer to its next
// record than to their own, or ahead of it. The lag is that of the channels' first records, less
// whole cycles of the first channel, so that records lost at the very start of the channel do not
// make it. Where the first channel lost its first records, its first records pair with the
// channel's of an earlier cycle, and their lag is that of mispaired records: the last records
// then give a lag a cycle from it, on the other side of none, and the one nearer to none counts
// (of two as near, the channel behind the first, as a cycle measures the channels in the order of
// their numbers).
#include "check/pairing.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "check/check_text.h"
#include "measurement/results_reader.h"

namespace torvel {

namespace {

long long distance(long long a, long long b) {
    return std::llabs(a - b);
}

// '3 min 45 s after', '10 s before', 'at the same time as'.
Text relationText(long long seconds) {
    if (seconds == 0) return "at the same time as";
    return durationText(std::llabs(seconds)) + (seconds > 0 ? " after" : " before");
}

// 'lies 3 min 45 s after', 'lies 10 s before', 'lies at the same time as'.
Text offsetText(long long seconds) {
    return "lies " + relationText(seconds);
}

// 'row 5 pairs', 'rows 2 to 18 (17 rows) pair'.
Text rowsPairText(const std::vector<int>& rows) {
    if (rows.size() == 1) return rowsText(rows) + " pairs";
    return rowsText(rows) + " (" + countText(static_cast<long long>(rows.size()), "row", "rows") +
           ") pair";
}

// Per record of a channel, its moment: its time counted from the day of the file's first record.
std::vector<long long> momentsOf(const Examination& ex, int ch) {
    const Int16 baseDay = ex.data.reads.front().referenceDay;
    const std::vector<Measurement>& records = ex.data.records(ch);
    std::vector<long long> moments;
    moments.reserve(records.size());
    for (std::size_t j = 0; j < records.size(); ++j) {
        const long long days = ex.readOf(ch, static_cast<int>(j)).referenceDay - baseDay;
        moments.push_back(records[j].timeSec + days * SecondsPerDay);
    }
    return moments;
}

// The record nearest in time to t, by a search of the channel's moments in order; of records as
// near as the one of the same index, that one; of others equally near, the one nearest in index.
class NearestRecord {
public:
    explicit NearestRecord(const std::vector<long long>& moments) {
        for (std::size_t j = 0; j < moments.size(); ++j)
            byTime_.emplace_back(moments[j], static_cast<int>(j));
        std::sort(byTime_.begin(), byTime_.end());
    }

    int nearest(long long t, int same, long long sameTime) const {
        const long long limit = distance(sameTime, t);
        int found = same;
        long long best = limit;
        const auto consider = [&](const std::pair<long long, int>& record) {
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
                                         [](const std::pair<long long, int>& record,
                                            long long time) { return record.first < time; });
        // The nearest lie on either side of t, at times that grow apart from it.
        for (auto it = at; it != byTime_.end() && consider(*it); ++it) {
        }
        for (auto it = at; it != byTime_.begin() && consider(*std::prev(it)); --it) {
        }
        return found;
    }

private:
    std::vector<std::pair<long long, int>> byTime_;
};

// The first channel's cycle: the lower median of the steps between its records that go forward.
long long cycleOf(const std::vector<long long>& moments) {
    std::vector<long long> steps;
    for (std::size_t j = 1; j < moments.size(); ++j)
        if (moments[j] > moments[j - 1]) steps.push_back(moments[j] - moments[j - 1]);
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

// A channel's lag behind the first, less whole cycles: of their first records, or of their last
// where these lie a cycle from it, the same place in the cycle on the other side of none (then
// the one nearer to none, or the one behind of two as near); other is the lag not taken.
struct Lag {
    long long seconds = 0;
    bool ofLast = false;
    bool twoLags = false;  // the lags of the first and the last records lie a cycle apart
    long long other = 0;
};

Lag lagOf(const std::vector<long long>& first, const std::vector<long long>& records,
          long long cycle) {
    const auto lessCycles = [cycle](long long lag) {
        return cycle > 0 ? lag - lag / cycle * cycle : lag;
    };
    const long long ofFirst = lessCycles(records.front() - first.front());
    const long long ofLast = lessCycles(records.back() - first.back());
    // Both lie within a cycle of none, so one the same place in the cycle as the other lies a
    // cycle from it, one on either side of none; times jitter, by up to a quarter cycle here.
    // Lags apart by other amounts are of an uneven cycle, and the first records' counts.
    if (cycle == 0 || std::llabs(distance(ofFirst, ofLast) - cycle) * 4 > cycle)
        return {ofFirst, false, false, ofLast};
    const long long a = std::llabs(ofFirst), b = std::llabs(ofLast);
    const bool last = b < a || (b == a && ofLast > ofFirst);
    return last ? Lag{ofLast, true, true, ofFirst} : Lag{ofFirst, false, true, ofLast};
}

// One channel against the first: the moments of both, the lag between them, and the nearest
// records to each other's moments.
class ChannelPairing {
public:
    ChannelPairing(const std::vector<long long>& first, std::vector<long long> moments,
                   long long cycle, const NearestRecord& firstSearch)
        : first_(first),
          moments_(std::move(moments)),
          firstSearch_(firstSearch),
          search_(moments_),
          lag_(lagOf(first_, moments_, cycle)) {}

    long long t0(int k) const { return first_[static_cast<std::size_t>(k)]; }
    long long t(int k) const { return moments_[static_cast<std::size_t>(k)]; }
    const Lag& lag() const { return lag_; }
    int common() const { return static_cast<int>(std::min(first_.size(), moments_.size())); }
    long long firstRecords() const { return static_cast<long long>(first_.size()); }
    long long records() const { return static_cast<long long>(moments_.size()); }
    // The channel's record nearest to the moment of the first channel's record k, and the first
    // channel's record nearest to the moment of the channel's record k; both k when the pairing
    // holds.
    int nearestOfChannel(int k) const { return search_.nearest(t0(k) + lag_.seconds, k, t(k)); }
    int nearestOfFirst(int k) const { return firstSearch_.nearest(t(k) - lag_.seconds, k, t0(k)); }
    bool mispaired(int k) const { return nearestOfChannel(k) != k || nearestOfFirst(k) != k; }

private:
    const std::vector<long long>& first_;
    std::vector<long long> moments_;
    const NearestRecord& firstSearch_;
    NearestRecord search_;
    Lag lag_;
};

// 'CH4 lies 1 min 15 s after CO2 in their first records', and the other ends' lag where that
// is another.
Text lagText(const Text& one, const Text& base, const Lag& lag) {
    Text text = one + " " + offsetText(lag.seconds) + " " + base + " in their " +
                (lag.ofLast ? "last" : "first") + " records";
    if (lag.twoLags)
        text += " and " + relationText(lag.other) + " it in their " +
                (lag.ofLast ? "first" : "last") +
                ", and the nearer of the two lags counts (of two as near, " + one + " after " +
                base + ")";
    return text;
}

// Where the pairing holds again after the run, the run's own records are told, not a shift.
Text mispairingOpening(const Examination& ex, int ch, const Mispairing& run, bool pairsAgain) {
    const Text one = ex.label(ch), base = ex.label(0);
    if (!pairsAgain)
        return "from this " + one + " record on, " + one + "'s records are paired with " + base +
               " records of other moments: this one ";
    if (run.from == run.to)
        return "this " + one + " record is paired with a record of another moment: this one ";
    return "from this " + one + " record to the one on line " +
           std::to_string(ex.lineOf(ch, run.to)) + ", " + one + "'s records are paired with " +
           base + " records of other moments: this one ";
}

// What the run says of records missing or extra: a shift of the pairing that lasts to the end
// and that the counts of the records show; else times that are off, or as many records missing
// as extra, since the pairing holds again later, or the counts show no such shift.
Text shiftText(const Examination& ex, int ch, const ChannelPairing& pairing, const Mispairing& run,
               int shift, bool pairsAgain) {
    const Text one = ex.label(ch), base = ex.label(0);
    const Text rows = rowsPairText(run.rows) + " measurements of different moments.";
    const Text offTimes =
        "times here are off, or as many records are missing as are extra. By their "
        "times, " +
        rows;
    if (pairsAgain)
        return " From line " + std::to_string(ex.lineOf(ch, run.to + 1)) +
               " on the records pair again, so no record is missing or extra in between: " +
               offTimes;
    // The channel's records less the first's: at most the shift where it has too few.
    const long long more = pairing.records() - pairing.firstRecords();
    if (shift < 0 ? more > shift : more < shift)
        return " Yet " + one + " holds " + countText(pairing.records(), "record", "records") +
               " and " + base + " " + std::to_string(pairing.firstRecords()) +
               ", which shows no such shift: " + offTimes;
    const long long by = std::llabs(static_cast<long long>(shift));
    return " " + one + " has " + countText(by, "record", "records") +
           (shift < 0
                ? " too few before here, or " + base + " " + std::to_string(by) + " too many,"
                : " too many before here, or " + base + " " + std::to_string(by) + " too few,") +
           " so " + rows;
}

void tellMispairing(Examination& ex, int ch, const ChannelPairing& pairing, const Mispairing& run,
                    bool pairsAgain) {
    const Text one = ex.label(ch), base = ex.label(0);
    Text text = mispairingOpening(ex, ch, run, pairsAgain) +
                offsetText(pairing.t(run.from) - pairing.t0(run.from)) + " the " + base +
                " record of the same index (line " + std::to_string(ex.lineOf(0, run.from)) +
                "), but " + lagText(one, base, pairing.lag()) + ", so ";
    // Of the channel's record that fits the first's here and the first's that fits the
    // channel's, the one further off: a record nearer to either side is just one before a gap.
    const int other = pairing.nearestOfFirst(run.from);
    const int gained = run.nearest - run.from, lost = run.from - other;
    int shift;
    if (run.nearest != run.from && std::abs(gained) >= std::abs(lost)) {
        shift = gained;
        text += "the " + one + " record on line " + std::to_string(ex.lineOf(ch, run.nearest)) +
                " fits that " + base + " record better.";
    } else {
        shift = lost;
        text += "this one fits the " + base + " record on line " +
                std::to_string(ex.lineOf(0, other)) + " better.";
    }
    text += shiftText(ex, ch, pairing, run, shift, pairsAgain);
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
        tellMispairing(ex, ch, pairing, run, run.to + 1 < common);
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
    const std::vector<long long> firstMoments = momentsOf(ex, 0);
    const long long cycle = cycleOf(firstMoments);
    const NearestRecord firstSearch(firstMoments);
    for (int ch = 1; ch < ex.data.channelCount(); ++ch) {
        if (ex.data.records(ch).empty()) continue;
        const ChannelPairing pairing(firstMoments, momentsOf(ex, ch), cycle, firstSearch);
        mispairings[static_cast<std::size_t>(ch)] = mispairingsOf(ex, ch, pairing, rowOf);
    }
    return mispairings;
}

}  // namespace torvel
