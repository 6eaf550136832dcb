// The QC gate's checks: the issue's cases as fixtures (edited copies of the example), each with
// its finding, line and rows counted by hand; every tolerance at both sides of its boundary on
// a small run whose concentrations follow from its signals alone; and the settings options.
#include <gtest/gtest.h>

#include "check/check_options.h"
#include "check/check_report.h"
#include "check/check_run.h"
#include "check/check_testing.h"
#include "check/flags_table.h"

namespace torvel {
namespace {

struct Told {
    Text code;
    int line;
    std::vector<int> rows;
    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& t) {
    out << t.code << " " << t.line << " rows";
    for (int r : t.rows) out << " " << r;
    return out;
}

// The warnings of a report, without the notes that every run has.
std::vector<Told> warningsOf(const CheckReport& report) {
    std::vector<Told> told;
    for (const Finding& f : report.findings.list)
        if (f.grade == Grade::Warning) told.push_back({f.code, f.line, f.rows});
    return told;
}

std::vector<int> span(int from, int to) {
    std::vector<int> rows;
    for (int r = from; r <= to; ++r) rows.push_back(r);
    return rows;
}

// The example's CO2 records stand on the odd lines from 3, its references on lines 7, 19, 31
// and 43 (indices 2, 8, 14, 20); a row is a CO2 sample, so indices 3 to 7 are rows 3 to 7 and
// 9 to 13 rows 8 to 12. The reference on line 19 serves the records between lines 7 and 31.
TEST(QcChecks, EachCaseOfTheIssueIsAWarningWithItsRows) {
    const struct {
        const char* results;
        const char* calibration;
        std::vector<Told> warnings;
        int row;  // a row whose CO2 cell carries flag
        const char* flag;
    } cases[] = {
        {"qc-pressure-zero.dat",
         "examples/calconc.dat",
         {{"pressure-not-positive", 19, span(3, 12)}},
         3,
         "implausible"},
        {"qc-signal-zero.dat",
         "examples/calconc.dat",
         {{"signal-not-positive", 19, span(3, 12)}},
         12,
         "implausible"},
        // Line 21 is index 9, row 8.
        {"qc-temperature-sentinel.dat",
         "examples/calconc.dat",
         {{"temperature-implausible", 21, {8}}},
         8,
         "implausible"},
        // Line 25 is index 11, row 10.
        {"qc-pressure-unit.dat", "examples/calconc.dat", {{"pressure-step", 25, {10}}}, 10, "step"},
        // 1 ppm on line 19 puts line 31 off by about half of it, which is not named again.
        {"qc-reference-off.dat",
         "examples/calconc.dat",
         {{"reference-off", 19, span(3, 12)}},
         5,
         "reference-off"},
        {"qc-typed-sample.dat",
         "examples/calconc.dat",
         {{"sample-like-reference", 25, {10}}},
         10,
         "like-reference"},
        // References on lines 3 and 15, 6 h apart, and the 11 samples between them.
        {"qc-two-references.dat", "clean-cal.dat", {{"gap-limit", 15, span(1, 11)}}, 1, "long-gap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        const CheckReport report =
            checkReadDataSet(readTexts(fixture(c.results), fixture(c.calibration)));
        EXPECT_EQ(warningsOf(report), c.warnings);
        EXPECT_EQ(report.status, CheckFindings);
        const std::vector<Text> flags =
            cellCodes(report.findings.cells[static_cast<std::size_t>(c.row - 1)][0],
                      report.findings.marks[static_cast<std::size_t>(c.row - 1)][0]);
        EXPECT_NE(std::find(flags.begin(), flags.end(), c.flag), flags.end())
            << testing::PrintToString(flags);
    }
}

TEST(QcChecks, TheExamplePassesWithNotesOnly) {
    const CheckReport report = checkReadDataSet(
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat")));
    EXPECT_EQ(report.status, CheckClean);
    EXPECT_EQ(report.findings.highest(), Grade::Note);
}

// One channel, CO2 400.12, at 20 degrees C and 1000 throughout: references at 0, 600 and 1200 s
// and four samples between each two. With equal pressures and temperatures a sample's
// concentration is 400.12 times its signal over the references' signal.
struct SmallRun {
    Text references[3] = {"400.12", "400.12", "400.12"};
    Text samples[8] = {"412", "412", "413", "414", "412", "412", "413", "414"};
    long gap = 600;
    int odd = -1;  // a sample given this temperature and pressure
    Text temperature = "20";
    Text pressure = "1000";

    Text text() const {
        std::vector<Text> lines;
        for (int k = 0; k < 11; ++k) {
            const bool reference = k % 5 == 0;
            const long seconds = reference ? k / 5 * gap : k / 5 * gap + k % 5 * 60;
            const Text signal = reference ? references[k / 5] : samples[k - k / 5 - 1];
            const bool isOdd = !reference && k - k / 5 - 1 == odd;
            lines.push_back(recordLine(1, reference ? 1 : 2, signal, seconds, 200,
                                       isOdd ? temperature : "20", isOdd ? pressure : "1000"));
        }
        return resultsText(lines, "CO2");
    }
};

std::vector<Text> codesOf(const SmallRun& run, const CheckSettings& settings = {}) {
    const CheckReport report = checkReadDataSet(readTexts(run.text(), "CO2 400.12\r\n"), settings);
    std::vector<Text> codes;
    for (const Finding& f : report.findings.list)
        if (f.grade != Grade::Note) codes.push_back(f.code);
    return codes;
}

// Each tolerance just within (no warning) and just beyond (its warning), by the defaults.
// A run-time error counts too.
TEST(QcChecks, ToleranceBoundaries) {
    const auto with = [](auto change) {
        SmallRun run;
        change(run);
        return run;
    };
    const struct {
        const char* what;
        SmallRun run;
        std::vector<Text> codes;
    } cases[] = {
        {"the plain run", SmallRun{}, {}},
        // torvel divides by a sample's own pressure: 0 stops it.
        {"pressure 0", with([](SmallRun& r) { r.odd = 2, r.pressure = "0"; }), {"stops-computing"}},
        {"pressure -1",
         with([](SmallRun& r) { r.odd = 2, r.pressure = "-1"; }),
         {"pressure-not-positive"}},
        {"pressure 4.9 % up", with([](SmallRun& r) { r.odd = 2, r.pressure = "1049"; }), {}},
        {"pressure 5.1 % up",
         with([](SmallRun& r) { r.odd = 2, r.pressure = "1051"; }),
         {"pressure-step"}},
        {"pressure in kPa",
         with([](SmallRun& r) { r.odd = 2, r.pressure = "100"; }),
         {"pressure-step"}},
        {"temperature -49.9",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "-49.9"; }),
         {"temperature-step"}},
        {"temperature -50.1",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "-50.1"; }),
         {"temperature-implausible"}},
        {"temperature 59.9 is a step only",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "59.9"; }),
         {"temperature-step"}},
        {"temperature 60.1",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "60.1"; }),
         {"temperature-implausible"}},
        {"temperature -999",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "-999"; }),
         {"temperature-implausible"}},
        {"temperature 9999",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "9999"; }),
         {"temperature-implausible"}},
        {"temperature 4.9 K up", with([](SmallRun& r) { r.odd = 2, r.temperature = "24.9"; }), {}},
        {"temperature 5.1 K up",
         with([](SmallRun& r) { r.odd = 2, r.temperature = "25.1"; }),
         {"temperature-step"}},
        {"a sample's signal 0",
         with([](SmallRun& r) { r.samples[3] = "0"; }),
         {"signal-not-positive"}},
        {"a sample's signal -1",
         with([](SmallRun& r) { r.samples[3] = "-1"; }),
         {"signal-not-positive"}},
        // 400.12 * 4.9 and 400.12 * 5.1; 400.12 / 4.9 and 400.12 / 5.1.
        {"4.9 times the reference", with([](SmallRun& r) { r.samples[3] = "1960.588"; }), {}},
        {"5.1 times the reference",
         with([](SmallRun& r) { r.samples[3] = "2040.612"; }),
         {"concentration-far"}},
        {"a 4.9th of the reference", with([](SmallRun& r) { r.samples[3] = "81.66"; }), {}},
        {"a 5.1th of the reference",
         with([](SmallRun& r) { r.samples[3] = "78.45"; }),
         {"concentration-far"}},
        // Positive values make a positive concentration, however small.
        {"a sample's signal 1e-30",
         with([](SmallRun& r) { r.samples[3] = "1e-30"; }),
         {"concentration-far"}},
        // The middle reference 0.045 % and 0.055 % high: its residual is as much.
        {"a residual of 0.045 %", with([](SmallRun& r) { r.references[1] = "400.30"; }), {}},
        {"a residual of 0.055 %",
         with([](SmallRun& r) { r.references[1] = "400.34"; }),
         {"reference-off"}},
        // A straight drift leaves no residual: 0.9 % and 1.1 % from one reference to the next.
        {"a drift of 0.9 %",
         with([](SmallRun& r) { r.references[1] = "403.72", r.references[2] = "407.32"; }),
         {}},
        {"a drift of 1.1 %",
         with([](SmallRun& r) { r.references[1] = "404.52", r.references[2] = "408.92"; }),
         {"reference-drift", "reference-drift"}},
        {"references 4 h apart", with([](SmallRun& r) { r.gap = 14400; }), {}},
        {"references 4 h 1 s apart",
         with([](SmallRun& r) { r.gap = 14401; }),
         {"gap-limit", "gap-limit"}},
        // A sample at 400.28 (0.04 %) while the others lie at least 2.9 % apart; at 400.36
        // (0.06 %) it is neither near nor apart, so nothing can be told.
        {"a sample 0.04 % from the reference",
         with([](SmallRun& r) { r.samples[5] = "400.28"; }),
         {"sample-like-reference"}},
        {"a sample 0.06 % from the reference",
         with([](SmallRun& r) { r.samples[5] = "400.36"; }),
         {}},
        {"and one other sample 0.9 % apart",
         with([](SmallRun& r) { r.samples[5] = "400.28", r.samples[1] = "403.72"; }),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codesOf(c.run), c.codes) << c.what;
}

// The same boundaries move with the settings.
TEST(QcChecks, SettingsMoveTheBoundaries) {
    SmallRun run;
    run.references[1] = "400.34";
    CheckSettings looser;
    looser.leave_one_out = 0.001;
    EXPECT_EQ(codesOf(run), std::vector<Text>{"reference-off"});
    EXPECT_EQ(codesOf(run, looser), std::vector<Text>{});
    SmallRun far;
    far.gap = 7200;
    CheckSettings shorter;
    shorter.reference_gap = 3600;
    EXPECT_EQ(codesOf(far, shorter), (std::vector<Text>{"gap-limit", "gap-limit"}));
    CheckSettings ignoring;
    ignoring.reference_gap = 3600;
    ignoring.ignored = {"gap-limit"};
    EXPECT_EQ(codesOf(far, ignoring), std::vector<Text>{});
}

// torvel's product of positive values stays positive, so a concentration at or below 0 needs a
// value that the other checks name; on its own it is named too, here set into the run.
TEST(QcChecks, AConcentrationAtOrBelowZero) {
    DataSet data = readTexts(SmallRun{}.text(), "CO2 400.12\r\n");
    data.run.channels[0].records[3].concentration = -1;  // sample 2, row 3
    data.run.channels[0].records[8].concentration = 0;   // sample 6, row 7
    const CheckReport report = checkReadDataSet(std::move(data));
    EXPECT_EQ(warningsOf(report), (std::vector<Told>{{"concentration-not-positive", 6, {3, 7}}}));
    EXPECT_NE(report.findings.marks[2][0] & Far, 0u);
    EXPECT_EQ(report.findings.marks[3][0] & Far, 0u);
}

// A generated data set with an empty line on line 16: every field from there on is shifted,
// its temperatures and signals say nothing, and no check judges them.
TEST(QcChecks, ShiftedFieldsAreNotJudged) {
    const CheckReport report = checkReadDataSet(
        readTexts(fixture("shifted-values.dat"), fixture("shifted-values-cal.dat")));
    EXPECT_EQ(warningsOf(report), (std::vector<Told>{{"empty-line", 16, {}}}));
}

TEST(QcChecks, TwoReferencesAreANote) {
    const CheckReport report =
        checkReadDataSet(readTexts(fixture("outside-refs.dat"), fixture("clean-cal.dat")));
    int notes = 0;
    for (const Finding& f : report.findings.list)
        if (Text(f.code) == "two-references") {
            EXPECT_EQ(f.grade, Grade::Note);
            EXPECT_EQ(f.channels, (std::vector<int>{0, 1}));
            ++notes;
        }
    EXPECT_EQ(notes, 1);
}

}  // namespace
}  // namespace torvel
