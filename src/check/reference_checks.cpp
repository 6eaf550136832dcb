/*
 * Judges how far a channel's references can carry the concentrations computed from them, and
 * reports each doubt as a finding that names its table rows. examineReferenceQuality tells once of
 * channels with just two references, then takes the channels one by one: gaps first, then
 * references off their neighbours, then drifts and samples that look like a reference. Marks from
 * the first two steps are merged into a working copy of the earlier marks before the last two run,
 * so that a fault already told is not told again as a drift. The marks returned hold what these
 * checks added, not what was passed in.
 */
#include "check/reference_checks.h"

#include <cmath>

#include "check/check_text.h"
#include "measurement/record_type.h"
#include "textio/number_format.h"

namespace torvel {

namespace {

// The indices come out in ascending order, which the callers rely on: neighbours in this list are
// consecutive references of the channel, with no other reference between them. s.references merely
// sizes the buffer; the standings decide.
std::vector<int> referencesOf(const ChannelSummary& s) {
    std::vector<int> references;
    references.reserve(static_cast<std::size_t>(s.references));
    for (int j = 0; j < s.records; ++j)
        if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference)
            references.push_back(j);
    return references;
}

// The leading space belongs to the part, so that a finding that reaches no row closes with its
// full stop directly after the last word.
Text rowsPart(const std::vector<int>& rows) {
    return rows.empty() ? Text() : " (" + rowsText(rows) + ")";
}

// Rounds the percentage to four decimals, so that binary noise in a fraction does not reach the
// text: 0.01234567 becomes 12346 / 10000, shown as 1.2346 %.
Text percentText(double fraction) {
    return settingText(std::round(fraction * 1e6) / 1e4) + " %";
}

// Gathers all suspect references of the channel into one finding, placed at the first of them. The
// limit is a share of the reference concentration, so the caller must pass channels where that is
// above 0; at 400, a leave_one_out of 0.01 allows a difference of 4.
void tellOffReferences(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
                       const ChannelSummary& s, const std::vector<unsigned>& marked,
                       const CheckSettings& settings) {
    const double limit = settings.leave_one_out * s.referenceConcentration;
    const std::vector<int> references = referencesOf(s);
    // A value that was not computed is not off, and neither is one exactly at the limit. A NaN
    // difference fails the comparison and so counts as not off too.
    const auto isOff = [&](std::size_t k) {
        const LeftOut& left = s.leftOut[k];
        return left.computed && std::fabs(left.difference) > limit;
    };
    std::vector<int> off;
    std::vector<Text> parts;
    // leftOut[k] is references[k + 1], computed from references[k] and references[k + 2]. A
    // reference off by d puts its neighbours off by about d/2: the larger one is the culprit.
    for (std::size_t k = 0; k < s.leftOut.size(); ++k) {
        // The loop reads references[k + 2], so leftOut may hold at most two entries fewer than
        // there are references.
        const LeftOut& left = s.leftOut[k];
        if (!isOff(k)) continue;
        const auto explained = [&](int j) {
            return (marked[static_cast<std::size_t>(j)] & ExplainedMarks) != 0;
        };
        // The residual rests on all three references. If an earlier mark explains one of them, the
        // difference may come from that and says nothing about the middle one.
        if (explained(references[k]) || explained(references[k + 1]) ||
            explained(references[k + 2]))
            continue;
        // With a limit of 3, a reference off by 8 gives differences of about 8 for itself and 4
        // for both neighbours: the neighbours find a larger one beside them and are dropped. The
        // comparison is strict, so two equal neighbours are both told. It looks one step to either
        // side, so of 8, 6 and 5 in a row 8 alone remains.
        const auto larger = [&](std::size_t n) {
            return isOff(n) && std::fabs(s.leftOut[n].difference) > std::fabs(left.difference);
        };
        if ((k > 0 && larger(k - 1)) || (k + 1 < s.leftOut.size() && larger(k + 1))) continue;
        off.push_back(left.index);
        parts.push_back(std::to_string(ex.lineOf(s.channel, left.index)) + " (" +
                        differenceText(left.difference) + ")");
    }
    if (off.empty()) return;
    const std::vector<int> rows = markReach(marks, s, off, OffReference, tableRows);
    const bool one = off.size() == 1;
    Finding& f = ex.add(
        Grade::Warning, "reference-off", FindingFile::Results, ex.lineOf(s.channel, off[0]),
        ex.readOf(s.channel, off[0]).number,
        ex.label(s.channel) + "'s inner " + (one ? "reference on line " : "references on lines ") +
            joinedText(parts) + ", computed from the references on either side, " +
            (one ? "differs" : "differ") + " from " + formatSingle(s.referenceConcentration) +
            " by more than leave_one_out " + settingText(settings.leave_one_out) + " of it (" +
            percentText(settings.leave_one_out) + "): " + (one ? "it is" : "they are") + " off " +
            (one ? "its" : "their") + " neighbours, and so are the concentrations computed with " +
            (one ? "it" : "them") + rowsPart(rows) + ".",
        {s.channel});
    f.rows = rows;
}

// The table rows (from 1) whose record of the channel lies between references a and b and gets a
// concentration from them.
std::vector<int> bracketedRowsBetween(const std::vector<int>& tableRows, const ChannelSummary& s,
                                      int a, int b) {
    // tableRows holds record indices from 0, while the result counts rows from 1: with references
    // 2 and 4 and tableRows 1, 3, 5, the answer is row 2, if record 3 is bracketed. The test
    // against s.records must stand before the access to standings, as a row may point past the end
    // of a shorter channel.
    std::vector<int> rows;
    for (std::size_t r = 0; r < tableRows.size(); ++r)
        if (tableRows[r] > a && tableRows[r] < b && tableRows[r] < s.records &&
            s.standings[static_cast<std::size_t>(tableRows[r])].standing == Standing::Bracketed)
            rows.push_back(static_cast<int>(r) + 1);
    return rows;
}

// Compares each reference with the one before it and adds one finding per pair, placed at the
// later reference. It expects marked to include the marks that tellOffReferences has just set.
void tellDrifts(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
                const ChannelSummary& s, const std::vector<unsigned>& marked,
                const CheckSettings& settings) {
    const std::vector<int> references = referencesOf(s);
    const std::vector<Measurement>& records = ex.data.records(s.channel);
    for (std::size_t k = 1; k < references.size(); ++k) {
        const int a = references[k - 1], b = references[k];
        // A reference off its neighbours would show as a drift towards it and another away from
        // it. Passing over both pairs keeps that one fault from being told three times.
        if (((marked[static_cast<std::size_t>(a)] | marked[static_cast<std::size_t>(b)]) &
             (ExplainedMarks | OffReference)) != 0)
            continue;
        const double drift =
            referenceDrift(records[static_cast<std::size_t>(a)],
                           records[static_cast<std::size_t>(b)], ex.data.run.correctionSwitch);
        // A signal or pressure of 0 can make the ratio infinite or NaN; such a pair has no drift
        // to report. A drift exactly at the limit is accepted.
        if (!std::isfinite(drift) || std::fabs(drift) <= settings.reference_drift) continue;
        std::vector<int> between;
        for (int j = a + 1; j < b; ++j)
            if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Bracketed)
                between.push_back(j);
        // Only the records between the two, not every record each serves.
        std::vector<unsigned>& own = marks[static_cast<std::size_t>(s.channel)];
        for (int j : between) own[static_cast<std::size_t>(j)] |= Drifting;
        const std::vector<int> rows = bracketedRowsBetween(tableRows, s, a, b);
        Finding& f =
            ex.add(Grade::Warning, "reference-drift", FindingFile::Results, ex.lineOf(s.channel, b),
                   ex.readOf(s.channel, b).number,
                   ex.label(s.channel) + " drifts by " + (drift > 0 ? "+" : "-") +
                       percentText(std::fabs(drift)) + " from the reference on line " +
                       std::to_string(ex.lineOf(s.channel, a)) +
                       " to the next, more than "
                       "reference_drift " +
                       settingText(settings.reference_drift) + " (" +
                       percentText(settings.reference_drift) +
                       "), so a straight line between them is not to be trusted for the " +
                       countText(static_cast<long long>(between.size()), "record", "records") +
                       " in between" + rowsPart(rows) + ".",
                   {s.channel});
        f.rows = rows;
    }
}

// Gaps beyond the absolute limit that long-gap does not name already; the times of records
// read from shifted fields say nothing.
void tellGapLimit(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
                  const ChannelSummary& s, const std::vector<unsigned>& marked,
                  const CheckSettings& settings) {
    // This check needs nothing but times, so it also runs on channels without a calibration.
    const std::vector<int> references = referencesOf(s);
    const std::vector<Measurement>& records = ex.data.records(s.channel);
    for (std::size_t k = 1; k < references.size(); ++k) {
        const int a = references[k - 1], b = references[k];
        // The first time is widened before the subtraction, so the difference is formed in long
        // long. Where time goes back it is negative and stays below any limit of 0 or more.
        const long long seconds =
            static_cast<long long>(records[static_cast<std::size_t>(b)].timeSec) -
            records[static_cast<std::size_t>(a)].timeSec;
        if (static_cast<double>(seconds) <= settings.reference_gap ||
            ((marked[static_cast<std::size_t>(a)] | marked[static_cast<std::size_t>(b)]) &
             Shifted) != 0)
            continue;
        // A gap is known by its pair of references. One that longGaps already holds is left to its
        // own finding, and its records get no mark here.
        bool named = false;
        for (const ReferenceGap& gap : s.longGaps) named = named || (gap.from == a && gap.to == b);
        if (named) continue;
        std::vector<int> between;
        std::vector<unsigned>& own = marks[static_cast<std::size_t>(s.channel)];
        // Unlike the drift check, this marks and counts all records between the two references,
        // including those that get no concentration. The rows named below are still the bracketed
        // ones alone, so the count can exceed the number of rows.
        for (int j = a + 1; j < b; ++j) {
            own[static_cast<std::size_t>(j)] |= InLongGap;
            between.push_back(j);
        }
        const std::vector<int> rows = bracketedRowsBetween(tableRows, s, a, b);
        Finding& f =
            ex.add(Grade::Warning, "gap-limit", FindingFile::Results, ex.lineOf(s.channel, b),
                   ex.readOf(s.channel, b).number,
                   ex.label(s.channel) + " goes " + durationText(seconds) +
                       " without a reference (lines " + std::to_string(ex.lineOf(s.channel, a)) +
                       " to " + std::to_string(ex.lineOf(s.channel, b)) +
                       "), longer than reference_gap " + settingText(settings.reference_gap) +
                       " s (" + durationText(static_cast<long long>(settings.reference_gap)) +
                       "), so the drift over the " +
                       countText(static_cast<long long>(between.size()), "record", "records") +
                       " in between is a guess" + rowsPart(rows) + ".",
                   {s.channel});
        f.rows = rows;
    }
}

// One note covers all such channels, placed at the first reference of the first one. That lookup
// uses the channel number as an index, so channels must be ordered by channel number. Nothing is
// marked, since no single record is in doubt.
void tellTwoReferences(Examination& ex, const std::vector<ChannelSummary>& channels) {
    std::vector<int> two;
    for (const ChannelSummary& s : channels)
        if (s.references == 2 && s.calibratedBy != 0) two.push_back(s.channel);
    if (two.empty()) return;
    const int first = referencesOf(channels[static_cast<std::size_t>(two[0])]).front();
    ex.add(Grade::Note, "two-references", FindingFile::Results, ex.lineOf(two[0], first),
           ex.readOf(two[0], first).number,
           ex.labels(two) + (two.size() == 1 ? " has" : " have") +
               " only two references, so no reference can be computed from its neighbours: no "
               "leave-one-out residual tells how well the drift between them is interpolated.",
           two);
}

// A sample this near the reference concentration while every other sample of the channel is
// well apart from it: the reference gas typed as a sample. Where the air itself comes near the
// reference gas, this cannot be told, and nothing is said.
void tellLikeReferences(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
                        const ChannelSummary& s, const std::vector<unsigned>& marked,
                        const CheckSettings& settings) {
    // Sorts the samples into near and apart. At 400 with sample_near 0.01 and sample_apart 0.1, a
    // sample of 403 is near (3 is within 4) and one of 450 is apart (50 is at least 40), while 420
    // is neither and ends the check for the whole channel. A NaN distance ends it as well. No mark
    // is set before the loop is through, so leaving early has no effect.
    const double reference = s.referenceConcentration;
    const std::vector<Measurement>& records = ex.data.records(s.channel);
    std::vector<int> near;
    std::size_t apart = 0;
    for (int j = 0; j < s.records; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (s.standings[k].standing != Standing::Bracketed ||
            isSample(records[k].recordType) != 1 || (marked[k] & (ExplainedMarks | Far)) != 0)
            continue;
        const double distance = std::fabs(records[k].concentration - reference);
        if (distance <= settings.sample_near * reference)
            near.push_back(j);
        else if (distance >= settings.sample_apart * reference)
            ++apart;
        else
            return;
    }
    // The near samples must be fewer than the others, and the others at least three: 2 near and 3
    // apart are told, 3 near and 3 apart are not, since then neither group is clearly the
    // exception.
    if (near.empty() || apart < 3 || near.size() >= apart) return;
    const std::vector<int> rows = markReach(marks, s, near, LikeReference, tableRows);
    Finding& f = ex.add(
        Grade::Warning, "sample-like-reference", FindingFile::Results,
        ex.lineOf(s.channel, near[0]), ex.readOf(s.channel, near[0]).number,
        ex.label(s.channel) + (near.size() == 1 ? "'s sample on " : "'s samples on ") +
            linesText(ex, s.channel, near) + (near.size() == 1 ? " comes" : " come") +
            " within sample_near " + settingText(settings.sample_near) + " of " +
            formatSingle(s.referenceConcentration) + " while its " +
            countText(static_cast<long long>(apart), "other sample lies", "other samples lie") +
            " at least sample_apart " + settingText(settings.sample_apart) +
            " apart from it: " + (near.size() == 1 ? "it looks" : "they look") +
            " like the reference gas typed as a sample, which would then be missing among the "
            "references" +
            rowsPart(rows) + ".",
        {s.channel});
    f.rows = rows;
}

}  // namespace

RecordMarks examineReferenceQuality(Examination& ex, const std::vector<ChannelSummary>& channels,
                                    const std::vector<int>& tableRows, const RecordMarks& marked,
                                    const CheckSettings& settings) {
    RecordMarks marks = noMarks(channels);
    tellTwoReferences(ex, channels);
    for (const ChannelSummary& s : channels) {
        if (s.references < 2) continue;
        // A copy, as the marks found below are merged into it while the caller's stay as they are.
        std::vector<unsigned> known = marked[static_cast<std::size_t>(s.channel)];
        tellGapLimit(ex, marks, tableRows, s, known, settings);
        // The remaining checks need a calibrated channel, and two of them take their limits as
        // shares of the reference concentration: at 0 or below, those limits would be zero or
        // negative and nearly any value would exceed them.
        if (s.calibratedBy == 0 || s.referenceConcentration <= 0) continue;
        tellOffReferences(ex, marks, tableRows, s, known, settings);
        // Must come after the off references and before the drifts, which look for OffReference in
        // known.
        for (std::size_t j = 0; j < known.size(); ++j)
            known[j] |= marks[static_cast<std::size_t>(s.channel)][j];
        tellDrifts(ex, marks, tableRows, s, known, settings);
        tellLikeReferences(ex, marks, tableRows, s, known, settings);
    }
    return marks;
}

// A signal going from 1000 to 1020 is a drift of 0.02. With the correction on, a pressure going
// from 100 to 102 at constant temperature accounts for it: 1.02 * 100 / 102 - 1 is 0. Divisors of
// 0 are not caught here; tellDrifts drops results that are not finite.
double referenceDrift(const Measurement& first, const Measurement& second, bool corrected) {
    double ratio = static_cast<double>(second.signal) / first.signal;
    if (corrected)
        ratio *= (static_cast<double>(first.pressure) / second.pressure) *
                 (static_cast<double>(second.temperatureK) / first.temperatureK);
    return ratio - 1;
}

}  // namespace torvel
