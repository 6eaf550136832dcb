/*
 * Runs three passes over a channel's records, looking in turn at single values, at jumps between
 * records and at computed concentrations. A pass starts from empty marks, collects the indices of
 * the offending records, and has a tell function mark them, find the table rows they reach and add
 * a finding that carries those rows. The passes do not see one another's results by themselves:
 * what an earlier one marked counts in a later one only when the caller hands it in as marked.
 * Record indices count within their channel and serve for its records, standings and marks alike.
 */
#include "check/value_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "check/check_text.h"
#include "measurement/results_reader.h"
#include "textio/number_format.h"

namespace torvel {

namespace {

// The text brings its own leading blank, so callers append it straight after a word and close with
// the full stop.
Text rowsPart(const std::vector<int>& rows) {
    return rows.empty() ? Text(" (no row of the table shows them)") : " (" + rowsText(rows) + ")";
}

// "line 19 (a reference: 0)", for the first three and a count of the rest.
Text placesText(const Examination& ex, const ChannelSummary& s, const std::vector<int>& indices,
                const std::function<Text(const Measurement&)>& shown) {
    std::vector<Text> places;
    // Four places are all shown, since cutting there would put "1 more" where the fourth could
    // stand. With five indices count is 3 and the text ends with "2 more".
    const std::size_t count = indices.size() > 4 ? 3 : indices.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int j = indices[k];
        const bool reference =
            s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference;
        places.push_back("line " + std::to_string(ex.lineOf(s.channel, j)) + " (" +
                         (reference ? "a reference: " : "") +
                         shown(ex.data.records(s.channel)[static_cast<std::size_t>(j)]) + ")");
    }
    if (count < indices.size()) places.push_back(std::to_string(indices.size() - count) + " more");
    return joinedText(places);
}

// The difference is taken in double and narrowed to float before formatting, so digits beyond
// single precision do not reach the text.
Text celsiusText(const Measurement& m) {
    return formatSingle(static_cast<float>(celsius(m)));
}

// The records of a channel that torvel uses and that bad() finds, told as one finding.
void tellBad(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
             const ChannelSummary& s, const std::vector<unsigned>& marked, const char* code,
             const std::function<bool(const Measurement&)>& bad,
             const std::function<Text(const Measurement&)>& shown, const Text& what,
             const Text& why) {
    const std::vector<Measurement>& records = ex.data.records(s.channel);
    std::vector<int> found;
    // Records read from shifted fields are dropped before bad() is asked, as their values belong
    // to other columns and would be reported for the wrong reason.
    for (int j = 0; j < s.records; ++j)
        if (used(s, j) && (marked[static_cast<std::size_t>(j)] & Shifted) == 0 &&
            bad(records[static_cast<std::size_t>(j)]))
            found.push_back(j);
    // Needed before the finding is built, which takes its line and number from found[0].
    if (found.empty()) return;
    // The marks go into the set that the calling pass returns; the rows are used twice, in the
    // text and in the finding.
    const std::vector<int> rows = markReach(marks, s, found, Implausible, tableRows);
    Finding& f = ex.add(
        Grade::Warning, code, FindingFile::Results, ex.lineOf(s.channel, found[0]),
        ex.readOf(s.channel, found[0]).number,
        ex.label(s.channel) + " has " + what + " on " + placesText(ex, s, found, shown) + ": " +
            why + ", so the concentrations computed with it are wrong" + rowsPart(rows) + ".",
        {s.channel});
    // f refers to the finding just added, so the rows are filled in at once, before another add.
    f.rows = rows;
}

// A quantity whose steps between neighbours are judged.
struct Stepping {
    const char* code;
    const char* name;
    // Asked before apart, which may therefore count on values that passed it; the pressure test
    // divides by one of them.
    std::function<bool(const Measurement&)> valid;
    // Gets the first record of a level and then the record being placed; both uses here give the
    // same answer in either order.
    std::function<bool(const Measurement&, const Measurement&)> apart;
    std::function<Text(const Measurement&)> shown;
    Text tolerance;  // its name and value
};

// The used records of a channel fall into levels: a record joins the first level whose first
// record it is not apart from. The largest level (the first of equals) is the channel's own, and
// the records of every other level stand apart, be it one record or all records from one on.
void tellSteps(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
               const ChannelSummary& s, const RecordMarks& marked, const Stepping& q) {
    const std::vector<Measurement>& records = ex.data.records(s.channel);
    const auto at = [&](int j) -> const Measurement& {
        return records[static_cast<std::size_t>(j)];
    };
    const std::vector<unsigned>& known = marked[static_cast<std::size_t>(s.channel)];
    // Per level its first record and its size; per record its level, or -1.
    std::vector<int> fronts, sizes;
    // A record that keeps -1 was not judged: it neither adds to the size of a level nor gets a
    // Stepped mark.
    std::vector<int> levelOf(static_cast<std::size_t>(s.records), -1);
    for (int j = 0; j < s.records; ++j) {
        const auto r = static_cast<std::size_t>(j);
        // Values already marked as unfit are left out, or a stray missing-value code would open a
        // level of its own and be told a second time as a step.
        if (!used(s, j) || (known[r] & UnjudgedMarks) != 0 || !q.valid(at(j))) continue;
        // The comparison is with the first record of a level, not with its latest. With a
        // tolerance of 5 K, readings of 20, 24 and 28 degrees give two levels: 24 joins 20, but 28
        // is 8 away from 20 and opens the next, so a slow drift is split too.
        std::size_t k = 0;
        while (k < fronts.size() && q.apart(at(fronts[k]), at(j))) ++k;
        if (k == fronts.size()) {
            fronts.push_back(j);
            sizes.push_back(0);
        }
        ++sizes[k];
        levelOf[r] = static_cast<int>(k);
    }
    // One level means no step, and none means that no record could be judged. Past this line there
    // is at least one level besides the channel's own, so firsts[0] exists.
    if (fronts.size() < 2) return;
    std::size_t level = 0;
    // Sizes 3, 5, 5 give level 1, because an equal size does not replace the one found before.
    for (std::size_t k = 1; k < sizes.size(); ++k)
        if (sizes[k] > sizes[level]) level = k;
    // apart takes all records outside the channel's own level and firsts one per such level.
    // Levels are opened in record order, so firsts[0] is also the earliest record that stands
    // apart.
    std::vector<int> apart, firsts;
    for (std::size_t k = 0; k < fronts.size(); ++k)
        if (k != level) firsts.push_back(fronts[k]);
    for (int j = 0; j < s.records; ++j) {
        const int k = levelOf[static_cast<std::size_t>(j)];
        if (k >= 0 && static_cast<std::size_t>(k) != level) apart.push_back(j);
    }
    // All records apart are marked, although the text names just the first of each level.
    const std::vector<int> rows = markReach(marks, s, apart, Stepped, tableRows);
    const int own = fronts[level];
    Text text = ex.label(s.channel) + "'s " + q.name + " on " + placesText(ex, s, firsts, q.shown) +
                " stands apart from that of the channel's other records (" + q.shown(at(own)) +
                " on line " + std::to_string(ex.lineOf(s.channel, own)) + ") by more than " +
                q.tolerance;
    // With levels of 6, 3 and 1 records, firsts has 2 entries and apart has 4, so the text adds
    // "(4 records in all)".
    if (apart.size() > firsts.size())
        text += " (" + countText(static_cast<long long>(apart.size()), "record", "records") +
                " in all)";
    Finding& f = ex.add(Grade::Warning, q.code, FindingFile::Results,
                        ex.lineOf(s.channel, firsts[0]), ex.readOf(s.channel, firsts[0]).number,
                        text +
                            ", as a change of unit does, so the concentrations computed with "
                            "it are wrong" +
                            rowsPart(rows) + ".",
                        {s.channel});
    f.rows = rows;
}

// Findings of concentrations of a channel at the records found, with why they are wrong.
void tellConcentrations(Examination& ex, RecordMarks& marks, const std::vector<int>& tableRows,
                        const ChannelSummary& s, const char* code, const std::vector<int>& found,
                        const Text& what) {
    // An empty list adds no finding, so callers pass their lists on unchecked.
    if (found.empty()) return;
    // Both kinds of finding, not positive and far, put the same Far mark on their records.
    const std::vector<int> rows = markReach(marks, s, found, Far, tableRows);
    Finding& f = ex.add(
        Grade::Warning, code, FindingFile::Results, ex.lineOf(s.channel, found[0]),
        ex.readOf(s.channel, found[0]).number,
        ex.label(s.channel) + "'s concentration is " + what + " on " +
            placesText(ex, s, found,
                       [](const Measurement& m) { return formatSingle(m.concentration); }) +
            ": no air lies that far from the reference gas chosen for it, so the computation "
            "of these records went wrong" +
            rowsPart(rows) + ".",
        {s.channel});
    f.rows = rows;
}

}  // namespace

RecordMarks examineSteps(Examination& ex, const std::vector<ChannelSummary>& channels,
                         const std::vector<int>& tableRows, const RecordMarks& marked,
                         const CheckSettings& settings) {
    RecordMarks marks = noMarks(channels);
    // The lambdas hold settings by reference, which is enough because the Stepping does not
    // outlive this call.
    const Stepping pressure = {
        "pressure-step",
        "pressure",
        [](const Measurement& m) { return m.pressure > 0; },
        [&](const Measurement& a, const Measurement& b) {
            const double high = std::max(a.pressure, b.pressure);
            const double low = std::min(a.pressure, b.pressure);
            // Relative to the smaller pressure: at a tolerance of 0.5, 1000 and 1400 give 0.4 and
            // stay together, while 1000 and 1600 give 0.6 and are apart. The valid test above
            // keeps low from being 0.
            return high / low - 1 > settings.pressure_step;
        },
        [](const Measurement& m) { return formatSingle(m.pressure); },
        "pressure_step " + settingText(settings.pressure_step) + " of the smaller"};
    const Stepping temperature = {
        "temperature-step",
        "temperature",
        [](const Measurement& m) { return m.temperatureK > 0; },
        [&](const Measurement& a, const Measurement& b) {
            // An absolute difference, so it is the same in kelvin and in degrees Celsius,
            // whichever the text shows.
            return std::fabs(static_cast<double>(a.temperatureK) - b.temperatureK) >
                   settings.temperature_step;
        },
        celsiusText,
        "temperature_step " + settingText(settings.temperature_step) + " K"};
    for (const ChannelSummary& s : channels) {
        if (s.references < 2) continue;
        // The two calls share marks but read the unchanged marked, so a record whose pressure
        // stands apart is still judged by its temperature.
        tellSteps(ex, marks, tableRows, s, marked, pressure);
        tellSteps(ex, marks, tableRows, s, marked, temperature);
    }
    return marks;
}

RecordMarks examineConcentrations(Examination& ex, const std::vector<ChannelSummary>& channels,
                                  const std::vector<int>& tableRows, const RecordMarks& marked,
                                  const CheckSettings& settings) {
    RecordMarks marks = noMarks(channels);
    for (const ChannelSummary& s : channels) {
        const double reference = s.referenceConcentration;
        // Without a positive reference the limits below mean nothing: at a reference of 0, any
        // concentration above 0 would count as far.
        if (s.calibratedBy == 0 || reference <= 0) continue;
        const std::vector<Measurement>& records = ex.data.records(s.channel);
        std::vector<int> notPositive, far;
        for (int j = 0; j < s.records; ++j) {
            const auto k = static_cast<std::size_t>(j);
            // References are passed over here, as are records whose values an earlier pass has
            // already explained, so that one cause is not told twice.
            if (s.standings[k].standing != Standing::Bracketed ||
                (marked[static_cast<std::size_t>(s.channel)][k] & ExplainedMarks) != 0)
                continue;
            const double c = records[k].concentration;
            // A record lands in one list at most. With a reference of 400 and a ratio of 10,
            // values above 4000 or below 40 are far, and the limits themselves still pass.
            if (c <= 0)
                notPositive.push_back(j);
            else if (c > reference * settings.concentration_ratio ||
                     c < reference / settings.concentration_ratio)
                far.push_back(j);
        }
        tellConcentrations(ex, marks, tableRows, s, "concentration-not-positive", notPositive,
                           "at or below 0");
        tellConcentrations(ex, marks, tableRows, s, "concentration-far", far,
                           "more than concentration_ratio " +
                               settingText(settings.concentration_ratio) +
                               " times above or below " + formatSingle(s.referenceConcentration));
    }
    return marks;
}

double celsius(const Measurement& m) {
    return static_cast<double>(m.temperatureK) - static_cast<double>(KelvinOffset);
}

RecordMarks examineValues(Examination& ex, const std::vector<ChannelSummary>& channels,
                          const std::vector<int>& tableRows, const RecordMarks& marked,
                          const CheckSettings& settings) {
    RecordMarks marks = noMarks(channels);
    // Built once, as the settings and hence the wording are the same for all channels.
    const Text range = settingText(settings.temperature_min) + " to " +
                       settingText(settings.temperature_max) +
                       " degrees C (temperature_min to temperature_max)";
    for (const ChannelSummary& s : channels) {
        if (s.references < 2) continue;
        const std::vector<unsigned>& own = marked[static_cast<std::size_t>(s.channel)];
        // The three checks are independent: a record with both a bad pressure and a bad signal
        // appears in two findings.
        tellBad(
            ex, marks, tableRows, s, own, "pressure-not-positive",
            [](const Measurement& m) { return m.pressure <= 0; },
            [](const Measurement& m) { return formatSingle(m.pressure); },
            "a pressure at or below 0", "no gas is measured at such a pressure");
        tellBad(
            ex, marks, tableRows, s, own, "temperature-implausible",
            [&](const Measurement& m) {
                const double c = celsius(m);
                // The kelvin test stands on its own, so that a temperature_min set below absolute
                // zero cannot let an impossible temperature through.
                return m.temperatureK <= 0 || c < settings.temperature_min ||
                       c > settings.temperature_max;
            },
            celsiusText, "a temperature at or below absolute zero or outside " + range,
            "no gas is measured at it, and -999, -9999 or 9999 stand for a missing value");
        tellBad(
            ex, marks, tableRows, s, own, "signal-not-positive",
            [](const Measurement& m) { return m.signal <= 0; },
            [](const Measurement& m) { return formatSingle(m.signal); }, "a signal at or below 0",
            "a gas gives a positive signal");
    }
    return marks;
}

}  // namespace torvel
