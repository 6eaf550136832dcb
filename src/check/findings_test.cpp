#include "check/findings.h"

#include <gtest/gtest.h>

#include "check/check_test_support.h"
#include "textio/number_format.h"

namespace torvel {
namespace {

constexpr WarningFile R = WarningFile::Results;
constexpr WarningFile C = WarningFile::Calibration;

using Place = std::pair<WarningFile, int>;

struct Trap {
    const char* results;
    const char* calibration;
    std::vector<Place> warnings;  // every warning the data set gives, by file and line
    Place shown;                  // and the one that names the trap
    const char* text;
};

// The traps that give a plausible table without an error, one fixture each, and a clean data
// set. The lines were counted in the fixtures by hand.
const Trap Traps[] = {
    {"clean.dat", "clean-cal.dat", {}, {R, 0}, nullptr},
    {"clean.dat",
     "cal-lf-only.dat",
     {{R, 1}, {C, 1}},
     {C, 1},
     "LF alone, which ends no entry, so lines 1 to 2 are read as the one entry "
     "\"CO2 400.12CH4 1.9021\""},
    {"clean.dat",
     "cal-tab.dat",
     {{R, 1}, {C, 2}},
     {C, 2},
     "a TAB separates no words, so the entry \"CH4\\t1.9021\" has no value"},
    {"clean.dat",
     "cal-unmatched.dat",
     {{R, 1}, {C, 2}},
     {C, 2},
     "\"METHANE\" names no channel of results.dat"},
    {"clean.dat",
     "cal-unmatched.dat",
     {{R, 1}, {C, 2}},
     {R, 1},
     "no entry of calconc.dat names CH4, so its reference concentration is 0 and every CH4 "
     "concentration is 0"},
    {"empty-line.dat",
     "clean-cal.dat",
     {{R, 15}},
     {R, 15},
     "an empty line among the records is read as a field of value 0, so every later field"},
    {"outside-refs.dat",
     "clean-cal.dat",
     {{R, 3}, {R, 4}, {R, 15}, {R, 16}},
     {R, 3},
     "1 CO2 sample comes before its first reference (line 5), so it gets no concentration and its "
     "cell in the table is 0."},
    {"outside-refs.dat",
     "clean-cal.dat",
     {{R, 3}, {R, 4}, {R, 15}, {R, 16}},
     {R, 16},
     "1 CH4 sample comes after its last reference (line 14)"},
    {"day-shift.dat",
     "clean-cal.dat",
     {{R, 6}, {R, 7}},
     {R, 6},
     "the first record of CH4 is on day 201, while torvel counted times from day 200 so far"},
    {"long-gap.dat",
     "clean-cal.dat",
     {{R, 15}, {R, 16}},
     {R, 15},
     "CO2 goes 2 h 04 min without a reference (since line 11), against 4 min usually"},
};

TEST(Findings, EachTrapGivesItsWarningOnItsLine) {
    for (const Trap& trap : Traps) {
        const Findings findings =
            examine(readTexts(fixture(trap.results), fixture(trap.calibration)));
        std::vector<Place> places;
        for (const Warning& w : findings.warnings) places.emplace_back(w.file, w.line);
        EXPECT_EQ(places, trap.warnings) << trap.results << " " << trap.calibration;
        if (trap.text == nullptr) continue;
        const std::vector<Warning> at = warningsAt(findings, trap.shown.first, trap.shown.second);
        ASSERT_EQ(at.size(), 1u) << trap.text;
        EXPECT_NE(at[0].text.find(trap.text), Text::npos) << at[0].text;
    }
}

struct Case {
    const char* what;
    Text results;
    Text calibration;
    Place place;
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
    std::vector<Text> missing = cycles(7);
    missing.erase(missing.begin() + 11);  // CH4's sample of the sixth cycle
    const Case cases[] = {
        {"a comma behind a record",
         resultsText(commaLines),
         Calibration,
         {R, 5},
         "the record begins in the middle of the line"},
        {"a TAB between two fields",
         resultsText(tabLines),
         Calibration,
         {R, 6},
         "a TAB separates no fields"},
        {"data behind a Ctrl-Z",
         resultsText(cycles()) + "\x1A" + rec(1, 2, 900) + "\r\n",
         Calibration,
         {R, 13},
         "a Ctrl-Z ends the data for torvel, so the"},
        {"an empty line behind the last record",
         resultsText(cycles()) + "\r\n",
         Calibration,
         {R, 13},
         "an empty line after the last record makes torvel begin one more record"},
        {"LF line ends in the results file",
         "CO2\nx\n" + rec(1, 1, 0) + "\n",
         Calibration,
         {R, 1},
         "the line ends with LF alone, which ends no line and no field"},
        {"a channel without a name",
         resultsText(cycles(), "CO2"),
         Calibration,
         {R, 4},
         "channel number 2 has no name in the header, which names 1 channel"},
        {"a record of type 3",
         resultsText(with(cycles(), 2, rec(1, 3, 30))),
         Calibration,
         {R, 5},
         "record type 3 of CO2 is neither reference (1) nor sample (2)"},
        {"time going back",
         resultsText(backLines),
         Calibration,
         {R, 7},
         "the time of CO2 goes back from 00:02:00 to 00:01:40"},
        {"a channel without references",
         resultsText({rec(1, 1, 0), rec(2, 2, 60), rec(1, 1, 120), rec(2, 2, 180)}),
         Calibration,
         {R, 4},
         "CH4 has no reference record, so none of its 2 records"},
        {"a record lost in one channel",
         resultsText(missing),
         Calibration,
         {R, 15},
         "CH4's record at this index (00:13:00) lies apart from the CO2 sample of its row "
         "(00:10:00)"},
        {"a name cut to 18 characters",
         resultsText(cycles(), "CO2;ABCDEFGHIJKLMNOPQRS"),
         Calibration,
         {R, 1},
         "\"ABCDEFGHIJKLMNOPQRS\" is cut to 18 characters, \"ABCDEFGHIJKLMNOPQR\""},
        {"a name twice",
         resultsText(cycles(), "CO2;co2"),
         Calibration,
         {R, 1},
         "two channels are named CO2"},
        {"a blank in a name",
         resultsText(cycles(), "CO2;CH4 dry"),
         Calibration,
         {R, 1},
         "the channel name \"CH4 DRY\" holds a blank"},
        {"name and value split by a comma",
         resultsText(cycles()),
         "CO2, 400\r\nCH4 1.9\r\n",
         {C, 1},
         "a comma ends an entry, so \"CO2\" and \"400\" are read as entries without a value"},
        {"a name without a value",
         resultsText(cycles()),
         "CO2 400\r\nCH4\r\n",
         {C, 2},
         "the entry \"CH4\" has no value and sets nothing"},
        {"a channel named twice",
         resultsText(cycles()),
         "CO2 400\r\nCH4 1.9\r\nco2 401\r\n",
         {C, 3},
         "CO2 is named again (first on line 1), and this value replaces the earlier one"},
        {"a value that is no number",
         resultsText(cycles()),
         "CO2 n/a\r\nCH4 1.9\r\n",
         {C, 1},
         "the value \"n/a\" of CO2 gives 0, so every CO2 concentration is 0"},
        {"blanks behind the last line end",
         resultsText(cycles()),
         Calibration + "  ",
         {C, 3},
         "blanks after the last line end make torvel read one more entry"},
    };
    for (const Case& c : cases) {
        const Findings findings = examine(readTexts(c.results, c.calibration));
        const std::vector<Warning> at = warningsAt(findings, c.place.first, c.place.second);
        bool found = false;
        for (const Warning& w : at) found = found || w.text.find(c.text) != Text::npos;
        EXPECT_TRUE(found) << c.what << ": " << (at.empty() ? "no warning there" : at[0].text);
    }
}

// A comma behind a line's last field makes every later record begin one field early: the warning
// says so, and nothing read from the shifted fields (odd types, times going back) is told besides.
TEST(Findings, NothingMoreFromShiftedFields) {
    std::vector<Text> lines = cycles(7);
    lines[2] += ",";
    const Findings findings = examine(readTexts(resultsText(lines), Calibration));
    ASSERT_EQ(findings.warnings.size(), 1u);
    EXPECT_EQ(findings.warnings[0].line, 5);
    EXPECT_NE(findings.warnings[0].text.find("begins in the middle of the line"), Text::npos);
}

// The cells as the check explains them against the table that torvel writes for the same files:
// the same rows, and a cell is 0 exactly when the check gives a reason for it.
TEST(Findings, CellsAreTheTableTorvelWrites) {
    std::vector<Text> shortCh4 = cycles();
    shortCh4.push_back(rec(1, 2, 600));  // a CO2 sample at an index that CH4 does not reach
    const std::pair<Text, Text> sets[] = {
        {fixture("examples/results.dat"), fixture("examples/calconc.dat")},
        {fixture("clean.dat"), fixture("clean-cal.dat")},
        {fixture("outside-refs.dat"), fixture("clean-cal.dat")},
        {fixture("day-shift.dat"), fixture("clean-cal.dat")},
        {fixture("long-gap.dat"), fixture("clean-cal.dat")},
        {fixture("clean.dat"), fixture("cal-unmatched.dat")},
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
    const Findings findings =
        examine(readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat")));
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

}  // namespace
}  // namespace torvel
