#include "check/findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "check/check_testing.h"
#include "check/check_text.h"
#include "textio/number_format.h"

namespace torvel {
namespace {

constexpr FindingFile R = FindingFile::Results;
constexpr FindingFile C = FindingFile::Calibration;
constexpr FindingFile N = FindingFile::None;
constexpr Grade E = Grade::Error;
constexpr Grade W = Grade::Warning;
constexpr Grade Nt = Grade::Note;

struct Expected {
    Grade grade;
    Text code;
    FindingFile file;
    int line;
    bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << gradeName(e.grade) << " " << e.code << " " << static_cast<int>(e.file) << ":"
               << e.line;
}

std::vector<Expected> listOf(const Findings& findings) {
    std::vector<Expected> list;
    for (const Finding& f : findings.list) list.push_back({f.grade, f.code, f.file, f.line});
    return list;
}

const Finding* findingOf(const Findings& findings, const Text& code) {
    for (const Finding& f : findings.list)
        if (f.code == code) return &f;
    return nullptr;
}

struct Trap {
    const char* results;
    const char* calibration;
    std::vector<Expected> findings;  // every finding, in the order of the list
    const char* code;                // and the one that names the trap
    const char* text;
};

const char* const Example = "examples/results.dat";
const char* const ExampleCal = "examples/calconc.dat";

// The traps of the fixtures, and the clean data set. The lines were counted in the fixtures by
// hand; the fixtures made from the example name the line of it they change (see their names).
const Trap Traps[] = {
    {"clean.dat", "clean-cal.dat", {}, nullptr, nullptr},
    {Example,
     ExampleCal,
     {{Nt, "before-first-reference", R, 3}, {Nt, "after-last-reference", R, 45}},
     "before-first-reference",
     "2 CO2 samples and 3 CH4 samples come before their channel's first reference (lines 7 and "
     "10), so they get no concentration and their cells in the table are 0."},
    {"clean.dat",
     "cal-lf-only.dat",
     {{W, "uncalibrated-channel", R, 1}, {W, "lf-line-end", C, 1}},
     "lf-line-end",
     "LF alone, which ends no entry, so lines 1 to 2 are read as the one entry "
     "\"CO2 400.12CH4 1.9021\""},
    {"clean.dat",
     "cal-tab.dat",
     {{W, "uncalibrated-channel", R, 1}, {W, "tab-separator", C, 2}},
     "tab-separator",
     "a TAB separates no words, so the entry \"CH4\\t1.9021\" has no value"},
    {"clean.dat",
     "cal-unmatched.dat",
     {{W, "uncalibrated-channel", R, 1}, {Nt, "unmatched-entry", C, 2}},
     "uncalibrated-channel",
     "no entry of calconc.dat names CH4, so its reference concentration is 0 and every CH4 "
     "concentration is 0"},
    {"empty-line.dat",
     "clean-cal.dat",
     {{E, "stops-in-record", R, 15}, {W, "empty-line", R, 15}},
     "empty-line",
     "an empty line among the records is read as a field of value 0, so every later field"},
    {"outside-refs.dat",
     "clean-cal.dat",
     {{Nt, "before-first-reference", R, 3},
      {Nt, "two-references", R, 5},
      {Nt, "after-last-reference", R, 15}},
     "after-last-reference",
     "1 CO2 sample and 1 CH4 sample come after their channel's last reference (lines 13 and 14)"},
    // CH4 starts on day 201 while CO2 began on day 200: CO2's later times fall by a day, so they
    // go back, and CO2's first rows, a day from CH4's records, pair them with other moments.
    {"day-shift.dat",
     "clean-cal.dat",
     {{W, "unequal-records", R, 0},
      {W, "day-shift", R, 6},
      {W, "mispaired", R, 6},
      {W, "time-back", R, 7},
      {Nt, "two-references", R, 6}},
     "day-shift",
     "the first record of CH4 is on day 201, while torvel counted times from day 200 so far"},
    {"long-gap.dat",
     "clean-cal.dat",
     // Over the long gap, the reference before it is computed 0.24 off.
     {{W, "reference-off", R, 11}, {W, "long-gap", R, 15}},
     "long-gap",
     "CO2 goes 2 h 04 min without a reference (lines 11 to 15) against 4 min usually; CH4 goes "
     "2 h 04 min without a reference (lines 12 to 16) against 4 min usually, so the drift over "
     "the 2 records in between is taken as a straight line (row 3)."},
    // The example without its CH4 record of cycle 2 (line 6): from cycle 3 on, CH4's record of
    // each index is a cycle later than CO2's.
    {"ch4-lost.dat",
     ExampleCal,
     {{W, "unequal-records", R, 0},
      {W, "mispaired", R, 7},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 44}},
     "mispaired",
     "this one lies 3 min 45 s after the CO2 record of the same index (line 5), but CH4 lies 1 "
     "min 15 s after CO2 in their first records, so this one fits the CO2 record on line 6 "
     "better. CH4 has 1 record too few before here, or CO2 1 too many, so rows 2 to 18 (17 rows) "
     "pair measurements of different moments."},
    // Without its first CH4 record (line 4), every row is a cycle off.
    {"ch4-first-lost.dat",
     ExampleCal,
     {{W, "unequal-records", R, 0},
      {W, "mispaired", R, 5},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 44}},
     "mispaired",
     "this one fits the CO2 record on line 4 better. CH4 has 1 record too few before here, or "
     "CO2 1 too many, so rows 1 to 18 (18 rows) pair"},
    {"ch4-lost.dat",
     ExampleCal,
     {{W, "unequal-records", R, 0},
      {W, "mispaired", R, 7},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 44}},
     "unequal-records",
     "the channels hold different numbers of records (CO2 23 and CH4 22)"},
    // A comma behind the last field of line 3: record 2 begins with an empty field, and its
    // day number is read from the seconds of line 4.
    {"line-end-comma.dat",
     ExampleCal,
     {{E, "stops-in-record", R, 3}, {W, "line-end-comma", R, 3}},
     "stops-in-record",
     "in field 12 (the day number) of record 2 (begun on line 3), with"},
    {"long-name.dat",
     "cal-long-name.dat",
     {{W, "name-cut", R, 1},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 45}},
     "name-cut",
     "the channel name \"METHANE_DRY_MOLE_FRACTION\" is cut to 18 characters, "
     "\"METHANE_DRY_MOLE_F\", and only a calibration entry of that name matches it; the entry "
     "\"METHANE_DRY_MOLE_FRACTION 1.9021\" on calconc.dat line 2 names it in full and so sets "
     "nothing, so every METHANE_DRY_MOLE_F concentration is 0."},
    {"no-records.dat",
     ExampleCal,
     {{W, "no-records", R, 1},
      {W, "uncalibrated-channel", R, 1},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 45}},
     "no-records",
     "N2O has no record in results.dat, so its column is 0 in every row."},
    // Line 1 holds a TAB and an LF: the LF makes two lines of it for an editor.
    {"control-in-name.dat",
     ExampleCal,
     {{W, "lf-line-end", R, 1},
      {W, "no-records", R, 1},
      {W, "uncalibrated-channel", R, 1},
      {Nt, "before-first-reference", R, 4},
      {Nt, "after-last-reference", R, 46},
      {Nt, "unmatched-entry", C, 2}},
     "uncalibrated-channel",
     "no entry of calconc.dat names CH\\t4 and N2\\nO, so their reference concentrations are 0"},
    {Example,
     "cal-decimal-comma.dat",
     {{W, "decimal-comma", C, 2},
      {Nt, "before-first-reference", R, 3},
      {Nt, "after-last-reference", R, 45}},
     "decimal-comma",
     "\"1,9021\" is read as the entry \"CH4 1\" and the entry \"9021\": a comma ends an entry, so "
     "CH4 gets 1, not 1.9021."},
    // The calibration file named first: no record, and 16 fields a line in the other (in its 14
    // records and the line of column names).
    {"clean-cal.dat",
     "clean.dat",
     {{W, "files-swapped", N, 0}},
     "files-swapped",
     "the two files look swapped: results.dat, named first, holds no results record, while 15 "
     "lines of calconc.dat hold 16 comma-separated fields"},
};

TEST(Findings, EachTrapGivesItsFindingsOnTheirLines) {
    for (const Trap& trap : Traps) {
        SCOPED_TRACE(std::string(trap.results) + " " + trap.calibration);
        const Findings findings =
            examine(readTexts(fixture(trap.results), fixture(trap.calibration)));
        EXPECT_EQ(listOf(findings), trap.findings);
        if (trap.code == nullptr) continue;
        const Finding* f = findingOf(findings, trap.code);
        ASSERT_NE(f, nullptr) << trap.code;
        EXPECT_NE((f->text + f->after).find(trap.text), Text::npos) << f->text << f->after;
        // Names and entries are shown with their control bytes escaped, never raw.
        for (const Finding& g : findings.list) EXPECT_FALSE(holdsRawControl(g.text)) << g.text;
    }
}

// Which rows a mispairing names, and which cells it marks.
TEST(Findings, MispairedRowsAreNamedAndMarked) {
    const Findings findings = examine(readTexts(fixture("ch4-lost.dat"), fixture(ExampleCal)));
    const Finding* f = findingOf(findings, "mispaired");
    ASSERT_NE(f, nullptr);
    std::vector<int> rows;
    for (int row = 2; row <= 18; ++row) rows.push_back(row);
    EXPECT_EQ(f->rows, rows);
    EXPECT_EQ(f->channels, (std::vector<int>{0, 1}));
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        const bool marked = (findings.marks[r][1] & Mispaired) != 0;
        EXPECT_EQ(marked, r >= 1 && r <= 17) << "row " << r + 1;
        EXPECT_EQ(findings.marks[r][0] & Mispaired, 0u);
    }
}

// Channels measured one after the other in a cycle lie up to a cycle behind the first, nearer
// to its next record than to their own, or ahead of it: that is no mispairing. A record lost
// later is, from that record on.
TEST(Findings, PairingAllowsForEachChannelsLag) {
    const auto cycleRecords = [](int cycles, int lostCycle) {
        std::vector<Text> lines;
        for (int c = 0; c < cycles; ++c) {
            const int type = c % 3 == 0 ? 1 : 2;
            // CH4 10 s before CO2, N2O 45 s after it, in cycles of 60 s.
            lines.push_back(recordLine(2, type, type == 1 ? "1.9" : "1.95", 60 * c + 50));
            lines.push_back(recordLine(1, type, type == 1 ? "400" : "410", 60 * c + 60));
            if (c != lostCycle)
                lines.push_back(recordLine(3, type, type == 1 ? "0.33" : "0.34", 60 * c + 105));
        }
        return resultsText(lines, "CO2;CH4;N2O");
    };
    const Text calibration = "CO2 400\r\nCH4 1.9\r\nN2O 0.33\r\n";
    const Findings steady = examine(readTexts(cycleRecords(10, -1), calibration));
    EXPECT_EQ(findingOf(steady, "mispaired"), nullptr);
    EXPECT_EQ(findingOf(steady, "unequal-records"), nullptr);

    // N2O's record of the fifth cycle lost: its record of the sixth, on line 19, stands at the
    // index of CO2's fifth; CO2's samples from there on are those of cycles 5, 6, 8 and 9 (cycles
    // 1, 4 and 7 are references), rows 3 to 6.
    const Findings lost = examine(readTexts(cycleRecords(10, 4), calibration));
    const Finding* f = findingOf(lost, "mispaired");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->line, 19);
    EXPECT_EQ(f->channels, (std::vector<int>{0, 2}));
    EXPECT_EQ(f->rows, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_NE(f->text.find("N2O has 1 record too few before here"), Text::npos) << f->text;
}

struct Case {
    const char* what;
    Text results;
    Text calibration;
    Grade grade;
    const char* code;
    FindingFile file;
    int line;
    const char* text;
};

Text rec(int channel, int type, long seconds, const Text& signal = "") {
    return recordLine(channel, type, signal.empty() ? (type == 1 ? "400" : "410") : signal,
                      seconds);
}

// Two channels in cycles of two minutes, references in cycles 1, 3 and 5.
std::vector<Text> cycles(int count = 5) {
    std::vector<Text> lines;
    for (int c = 0; c < count; ++c) {
        const int type = c % 2 == 0 ? 1 : 2;
        lines.push_back(rec(1, type, 120 * c));
        lines.push_back(rec(2, type, 120 * c + 60, type == 1 ? "1.9" : "1.95"));
    }
    return lines;
}

std::vector<Text> with(std::vector<Text> lines, std::size_t at, const Text& line) {
    lines.insert(lines.begin() + static_cast<long>(at), line);
    return lines;
}

const Text Calibration = "CO2 400\r\nCH4 1.9\r\n";

// The other traps: each a small data set, lines counted by hand (records start on line 3).
TEST(Findings, MoreTrapsEachOnItsLine) {
    std::vector<Text> commaLines = cycles();
    commaLines[2] += ",";
    std::vector<Text> tabLines = cycles();
    tabLines[3] = "7,1,2,3,0.0,1.0,2.5,1.95\t0.01,2,180,200,0,0,22.0,1001.0";
    std::vector<Text> backLines = cycles();
    backLines[4] = rec(1, 1, 100);
    std::vector<Text> oneReference = {rec(1, 1, 0),   rec(2, 2, 60),  rec(1, 2, 120),
                                      rec(2, 1, 180), rec(1, 1, 240), rec(2, 2, 300)};
    const Case cases[] = {
        {"a comma behind a record", resultsText(commaLines), Calibration, W, "line-end-comma", R, 5,
         "the line ends with a comma behind the last field of record 3, which makes one more, "
         "empty field: record 4 begins with it"},
        {"a TAB between two fields", resultsText(tabLines), Calibration, W, "tab-in-record", R, 6,
         "a TAB separates no fields"},
        {"data behind a Ctrl-Z", resultsText(cycles()) + "\x1A" + rec(1, 2, 900) + "\r\n",
         Calibration, W, "ctrl-z", R, 13, "a Ctrl-Z ends the data for torvel, so the"},
        {"an empty line behind the last record", resultsText(cycles()) + "\r\n", Calibration, E,
         "stops-in-record", R, 13,
         "since the empty line after the last record (line 13) makes torvel begin one more "
         "record, which the file ends inside of"},
        {"LF line ends in the results file", "CO2\nx\n" + rec(1, 1, 0) + "\n", Calibration, W,
         "lf-line-end", R, 1, "the line ends with LF alone, which ends no line and no field"},
        {"a channel without a name", resultsText(cycles(), "CO2"), Calibration, W,
         "unnamed-channel", R, 4,
         "channel number 2 has no name in the header, which names 1 channel"},
        {"a record of type 3", resultsText(with(cycles(), 2, rec(1, 3, 30))), Calibration, W,
         "other-record-type", R, 5, "record type 3 of CO2 is neither reference (1) nor sample (2)"},
        {"time going back", resultsText(backLines), Calibration, W, "time-back", R, 7,
         "the time of CO2 goes back from 00:02:00 to 00:01:40"},
        {"a channel without references",
         resultsText({rec(1, 1, 0), rec(2, 2, 60), rec(1, 1, 120), rec(2, 2, 180)}), Calibration, W,
         "no-references", R, 4, "CH4 has no reference record, so none of its records gets"},
        {"a channel with one reference", resultsText(oneReference), Calibration, W, "one-reference",
         R, 6,
         "CH4 has a single reference record (line 6), and a concentration needs a reference on "
         "either side"},
        {"a name twice", resultsText(cycles(), "CO2;co2"), Calibration, W, "duplicate-name", R, 1,
         "two channels are named CO2"},
        {"a blank in a name", resultsText(cycles(), "CO2;CH4 dry"), Calibration, W,
         "uncalibrated-channel", R, 1, "the channel name \"CH4 DRY\" holds a blank"},
        {"an empty name", resultsText(cycles(), "CO2;"), Calibration, W, "uncalibrated-channel", R,
         1, "channel 2 has an empty name, which no calibration entry can give"},
        {"name and value split by a comma", resultsText(cycles()), "CO2, 400\r\nCH4 1.9\r\n", W,
         "comma-separator", C, 1,
         "a comma ends an entry, so \"CO2\" and \"400\" are read as entries without a value"},
        {"a name without a value", resultsText(cycles()), "CO2 400\r\nCH4\r\n", W, "no-value", C, 2,
         "the entry \"CH4\" has no value and sets nothing"},
        {"a channel named twice", resultsText(cycles()), "CO2 400\r\nCH4 1.9\r\nco2 401\r\n", W,
         "named-again", C, 3,
         "CO2 is named again (first on line 1), and this value replaces the earlier one"},
        {"a value that is no number", resultsText(cycles()), "CO2 n/a\r\nCH4 1.9\r\n", W,
         "zero-value", C, 1, "the value \"n/a\" of CO2 gives 0, so every CO2 concentration is 0"},
        {"blanks behind the last line end", resultsText(cycles()), Calibration + "  ", E,
         "stops-in-entry", C, 3,
         "since the blanks after the last line end (line 3) make torvel read one more entry, "
         "which finds only the end of the file"},
        {"a header without its second line", "CO2;CH4\r\n", Calibration, E, "stops-in-header", R, 1,
         "since the file ends before line 2"},
        {"seven channel names", "A;B;C;D;E;F;G\r\nx\r\n", Calibration, E, "stops-in-header", R, 1,
         "since line 1 names more than six channels"},
        {"a record cut short", resultsText(cycles()) + "7,1,1,3,0.0\r\n", Calibration, E,
         "stops-in-record", R, 13,
         "in field 6 (read but not used) of record 11 (begun on line 13), with"},
        {"a channel number out of range", resultsText({rec(1, 1, 0), rec(7, 1, 60)}), Calibration,
         E, "stops-in-record", R, 4, "since its channel number is 7, outside 1 to 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Findings findings = examine(readTexts(c.results, c.calibration));
        bool found = false;
        for (const Finding& f : findingsAt(findings, c.file, c.line))
            found = found || (f.grade == c.grade && f.code == Text(c.code) &&
                              (f.text + " " + f.after).find(c.text) != Text::npos);
        EXPECT_TRUE(found) << testing::PrintToString(listOf(findings));
    }
}

// A comma behind a line's last field makes every later record begin one field early, and the
// last record one field short: the finding says so, the error names it as its cause, and nothing
// read from the shifted fields (odd types, times going back) is told besides.
TEST(Findings, NothingMoreFromShiftedFields) {
    std::vector<Text> lines = cycles(7);
    lines[2] += ",";
    const Findings findings = examine(readTexts(resultsText(lines), Calibration));
    EXPECT_EQ(listOf(findings),
              (std::vector<Expected>{{E, "stops-in-record", R, 16}, {W, "line-end-comma", R, 5}}));
    EXPECT_NE(findings.list[0].after.find("since the fields have shifted since line 5"), Text::npos)
        << findings.list[0].after;
}

// The grades: what torvel stops on is an error, what every run has a note, the rest warnings.
TEST(Findings, TheHighestGradeOfADataSet) {
    const std::pair<const char*, std::optional<Grade>> cases[] = {
        {"clean.dat", std::nullopt},
        {"outside-refs.dat", Grade::Note},
        {"long-gap.dat", Grade::Warning},
        {"empty-line.dat", Grade::Error},
    };
    for (const auto& [results, grade] : cases)
        EXPECT_EQ(examine(readTexts(fixture(results), fixture("clean-cal.dat"))).highest(), grade)
            << results;
}

// The cells as the check explains them against the table that torvel writes for the same files:
// the same rows, and a cell is 0 exactly when the check gives a reason for it.
TEST(Findings, CellsAreTheTableTorvelWrites) {
    std::vector<Text> shortCh4 = cycles();
    shortCh4.push_back(rec(1, 2, 600));  // a CO2 sample at an index that CH4 does not reach
    const std::pair<Text, Text> sets[] = {
        {fixture(Example), fixture(ExampleCal)},
        {fixture("clean.dat"), fixture("clean-cal.dat")},
        {fixture("outside-refs.dat"), fixture("clean-cal.dat")},
        {fixture("day-shift.dat"), fixture("clean-cal.dat")},
        {fixture("long-gap.dat"), fixture("clean-cal.dat")},
        {fixture("clean.dat"), fixture("cal-unmatched.dat")},
        {fixture("ch4-lost.dat"), fixture(ExampleCal)},
        {fixture("no-records.dat"), fixture(ExampleCal)},
        {resultsText(shortCh4), Calibration},
        {resultsText(with(cycles(), 2, rec(1, 3, 30))), Calibration},
    };
    for (const auto& [results, calibration] : sets) {
        const DataSet data = readTexts(results, calibration);
        const Findings findings = examine(data);
        const auto table = torvelTable(results, calibration);
        ASSERT_TRUE(findings.computed);
        ASSERT_EQ(table.size(), findings.rows.size() + 1);
        for (std::size_t r = 0; r < findings.rows.size(); ++r) {
            const int j = findings.rows[r];
            const std::vector<Text>& cells = table[r + 1];
            ASSERT_EQ(cells.size(), static_cast<std::size_t>(data.channelCount()) + 1);
            EXPECT_EQ(cells[0], formatLong(data.records(0)[j].timeSec));
            for (int ch = 0; ch < data.channelCount(); ++ch) {
                const Cell cell = findings.cells[r][ch];
                EXPECT_EQ(cells[ch + 1] != "0", cell == Cell::Value) << "row " << r << " " << ch;
                if (cell != Cell::NoRecord) {
                    EXPECT_EQ(cells[ch + 1], formatSingle(data.records(ch)[j].concentration));
                }
            }
        }
    }
}

TEST(Findings, ExampleCellsAndWhyTheyAreZero) {
    const Findings findings = examine(readTexts(fixture(Example), fixture(ExampleCal)));
    // Counted in examples/expected-table.txt: 19 rows; CO2 is 0 in the first two and last two,
    // CH4 in rows 1 and 2 (before its first reference), 3, 8, 13 and 18 (its references), and 19.
    EXPECT_EQ(findings.rows.size(), 19u);
    const std::vector<int> co2 = findings.cellCounts[0];
    const std::vector<int> ch4 = findings.cellCounts[1];
    EXPECT_EQ(co2[int(Cell::Value)], 15);
    EXPECT_EQ(co2[int(Cell::BeforeFirstReference)], 2);
    EXPECT_EQ(co2[int(Cell::AfterLastReference)], 2);
    EXPECT_EQ(ch4[int(Cell::Value)], 12);
    EXPECT_EQ(ch4[int(Cell::Reference)], 4);
    EXPECT_EQ(ch4[int(Cell::BeforeFirstReference)], 2);
    EXPECT_EQ(ch4[int(Cell::AfterLastReference)], 1);
    // CH4's samples at the indices of CO2's references stand in no row.
    EXPECT_EQ(findings.unshown[1], 3);
}

// Each inner reference left out and computed from its neighbours must be what torvel itself
// computes when that record is a sample: the same files with the record's type changed to 2,
// read from torvel's table. The example's inner references are CO2's on lines 19 and 31 and
// CH4's on lines 22 and 34; CO2 has samples at the indices of CH4's, so each makes a row.
TEST(Findings, LeftOutReferencesAreWhatTorvelComputesForASample) {
    const Text results = fixture(Example);
    const DataSet data = readTexts(results, fixture(ExampleCal));
    const Findings findings = examine(data);
    const std::vector<int> innerLines[] = {{19, 31}, {22, 34}};
    for (int channel = 0; channel < 2; ++channel) {
        const ChannelSummary& s = findings.channels[static_cast<std::size_t>(channel)];
        std::vector<int> lines;
        for (const LeftOut& left : s.leftOut) {
            const RecordRead* read = data.readOf(channel, left.index);
            lines.push_back(data.results.lineOf(read->start));
            SCOPED_TRACE(lines.back());
            // The record as a sample: its tenth field, the type, from 1 to 2.
            std::size_t field = read->start;
            for (int commas = 0; commas < 9; ++commas) field = results.find(',', field) + 1;
            ASSERT_EQ(results[field], '1');
            Text asSample = results;
            asSample[field] = '2';
            const auto table = torvelTable(asSample, fixture(ExampleCal));
            const Findings changed = examine(readTexts(asSample, fixture(ExampleCal)));
            const auto row = std::find(changed.rows.begin(), changed.rows.end(), left.index);
            ASSERT_NE(row, changed.rows.end());
            ASSERT_TRUE(left.computed);
            EXPECT_EQ(table[static_cast<std::size_t>(row - changed.rows.begin()) + 1]
                           [static_cast<std::size_t>(channel) + 1],
                      formatSingle(left.concentration));
            EXPECT_EQ(left.difference, static_cast<double>(left.concentration) -
                                           static_cast<double>(s.referenceConcentration));
        }
        EXPECT_EQ(lines, innerLines[channel]);
    }
    // Largest by size and the median of the sizes, of two.
    const ChannelSummary& co2 = findings.channels[0];
    ASSERT_EQ(co2.leftOut.size(), 2u);
    const double a = std::fabs(co2.leftOut[0].difference), b = std::fabs(co2.leftOut[1].difference);
    EXPECT_EQ(std::fabs(co2.leftOut[static_cast<std::size_t>(co2.largestLeftOut)].difference),
              std::max(a, b));
    EXPECT_EQ(co2.medianLeftOut, (a + b) / 2);
}

// A reference whose neighbours cannot compute it is told, and does not stop the check.
TEST(Findings, ALeftOutReferenceThatMeetsAFault) {
    const Text results =
        resultsText({rec(1, 1, 0), rec(1, 1, 60), rec(1, 1, 0), rec(1, 2, 90)}, "CO2");
    const Findings findings = examine(readTexts(results, "CO2 400\r\n"));
    ASSERT_TRUE(findings.computed);
    ASSERT_EQ(findings.channels[0].leftOut.size(), 1u);
    EXPECT_FALSE(findings.channels[0].leftOut[0].computed);
    // Its neighbours have one time: 60 s of a span of 0 s.
    EXPECT_EQ(findings.channels[0].leftOut[0].fault, Text("Division by zero"));
    EXPECT_EQ(findings.channels[0].largestLeftOut, -1);
}

}  // namespace
}  // namespace torvel
