#include "check/record_traps.h"

#include <gtest/gtest.h>

#include "check/examination_testing.h"
#include "check/findings.h"

namespace torvel {
namespace {

// Records begin on lines 3 to 12, records 1 to 10. A field more at the end of a line makes the
// next record begin inside the line, and a comma more, behind the line's end: a shift when two
// records kept to whole lines before, or one before a comma.
TEST(RecordTraps, AlignmentGivesTheFirstRecordOfShiftedFields) {
    const auto changed = [](std::size_t line, const Text& tail, int cycles = 5) {
        std::vector<Text> lines = twoChannelCycles(cycles);
        lines[line] += tail;
        return resultsText(lines);
    };
    const struct {
        const char* what;
        Text results;
        Shift expected;
        std::vector<Text> codes;
    } cases[] = {
        {"records on whole lines", resultsText(twoChannelCycles()), {}, {}},
        {"a field more on line 4", changed(1, ",5"), {3, 4}, {"record-inside-line"}},
        {"a field more on line 3, after one record", changed(0, ",5"), {}, {}},
        {"a comma behind line 5", changed(2, ","), {4, 5}, {"line-end-comma"}},
        {"a comma behind line 3, after one record", changed(0, ","), {2, 3}, {"line-end-comma"}},
        // The run fails in record 5, which begins inside line 6: it counts as well.
        {"the failed record", changed(3, ",5", 2), {5, 6}, {"record-inside-line"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(c.results, TwoChannelCalibration);
        EXPECT_EQ(examineAlignment(examined.ex), c.expected);
        EXPECT_EQ(examined.codes(), c.codes);
    }
}

// A name longer than 18 characters is matched only by an entry of its first 18: an entry that
// names it in full is explained by the finding, and so is the channel when no entry calibrates it.
TEST(RecordTraps, ACutNameExplainsTheEntriesAndChannelsItLeavesUnset) {
    const Text full = "METHANE_DRY_MOLE_FRACTION", cut = "METHANE_DRY_MOLE_F";
    const struct {
        Text header;
        Text calibration;
        Explained expected;
    } cases[] = {
        {"CO2;CH4", TwoChannelCalibration, {}},
        {"CO2;" + full, "CO2 400\r\n" + full + " 1.9\r\n", {{2}, {1}}},
        {"CO2;" + full, "CO2 400\r\n" + cut + " 1.9\r\n" + full + " 1.9\r\n", {{3}, {}}},
        {"CO2;" + full, "CO2 400\r\n", {{}, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + " " + shownText(c.calibration));
        Examined examined(resultsText(twoChannelCycles(), c.header), c.calibration);
        const Explained explained = lintHeader(examined.ex);
        EXPECT_EQ(explained.entries, c.expected.entries);
        EXPECT_EQ(explained.channels, c.expected.channels);
    }
}

// CO2's record 5 (index 2, line 7) goes back to 100 s from 120 s: told unless the shift covers
// it, since what shifted fields hold says nothing.
TEST(RecordTraps, ReadsTellTimeGoingBackOnlyBeforeTheShift) {
    std::vector<Text> back = twoChannelCycles();
    back[4] = recordLine(1, 1, "400", 100);
    const struct {
        const char* what;
        Text results;
        Shift shift;
        std::vector<int> timeBack;
    } cases[] = {
        {"in order", resultsText(twoChannelCycles()), {}, {-1, -1}},
        {"back, no shift", resultsText(back), {}, {2, -1}},
        {"back, shifted from record 6", resultsText(back), {6, 8}, {2, -1}},
        {"back, shifted from record 5", resultsText(back), {5, 7}, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(c.results, TwoChannelCalibration);
        EXPECT_EQ(examineReads(examined.ex, c.shift), c.timeBack);
        EXPECT_EQ(examined.codes(),
                  c.timeBack[0] >= 0 ? std::vector<Text>{"time-back"} : std::vector<Text>{});
    }
}

// A channel's first record on another day moves the day that every later time counts from: the
// times of the channels before it move by the days between, down when the day is later and up
// when it is earlier, from their first record after it on. CO2 on day 200 at 86340 s (line 3),
// then CH4's first record (line 4), then CO2 at 60 s of day 201 (line 5).
TEST(RecordTraps, ADayShiftSaysHowTheTimesBeforeItMove) {
    const struct {
        int ch4Day;
        long ch4Seconds;
        const char* text;
    } cases[] = {
        {201, 0,
         "the first record of CH4 is on day 201, while torvel counted times from day 200 so far; "
         "from here on it counts all times from day 201, so every later time of CO2 comes out "
         "86400 "
         "s lower than the same moment counted from day 200, as its earlier times are (CO2 goes "
         "from 23:59:00 on line 3 to 00:01:00 on line 5). Only the times move: a row pairs the "
         "records of the same index, whatever their times."},
        {199, 86370,
         "from here on it counts all times from day 199, so every later time of CO2 comes out "
         "86400 s higher than the same moment counted from day 200, as its earlier times are (CO2 "
         "goes from 23:59:00 on line 3 to 00:01:00+2d on line 5)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch4Day);
        const Text results = resultsText({recordLine(1, 1, "400", 86340),
                                          recordLine(2, 1, "1.9", c.ch4Seconds, c.ch4Day),
                                          recordLine(1, 2, "410", 60, 201)});
        Examined examined(results, TwoChannelCalibration);
        examineReads(examined.ex, {});
        ASSERT_FALSE(examined.list.empty());
        const Finding& f = examined.list.front();
        EXPECT_EQ(Text(f.code), "day-shift");
        EXPECT_EQ(f.line, 4);
        EXPECT_EQ(f.channels, std::vector<int>{0});
        EXPECT_NE(f.text.find(c.text), Text::npos) << f.text;
    }
}

// Time going back names the cells that torvel extrapolates, the flags' cells of the channel
// marked extrapolated, and no others. In twoChannelCycles, CO2's samples of cycles 1 and 3 make
// rows 1 and 2; a record is extrapolated when its references' times do not span its own.
TEST(RecordTraps, TimeBackNamesTheExtrapolatedCellsOfTheFlags) {
    std::vector<Text> referenceBack = twoChannelCycles();
    referenceBack[4] = recordLine(1, 1, "400", 100);  // CO2's reference of cycle 2, before 120
    std::vector<Text> sampleBack = twoChannelCycles();
    sampleBack[3] = recordLine(2, 2, "1.95", 30);  // CH4's sample of cycle 1, before 60
    std::vector<Text> rowless = twoChannelCycles();
    rowless[6] = recordLine(1, 1, "400", 360);  // CO2's cycle 3 a reference: no row
    rowless[7] = recordLine(2, 2, "1.95", 30);  // CH4's sample of cycle 3, before 300
    std::vector<Text> dayBack = twoChannelCycles();
    // CO2 starts with a sample a day before CH4's first record: its next time, counted from
    // CH4's day, is 120 s again.
    dayBack[0] = recordLine(1, 2, "410", 86340, 199);
    // CH4 starts a day earlier, so CO2's later times rise by a day; CO2's sample of cycle 1 on
    // day 198 goes back all the same, and not by the day shift.
    std::vector<Text> otherBack = twoChannelCycles();
    otherBack[1] = recordLine(2, 1, "1.9", 60, 199);
    otherBack[2] = recordLine(1, 2, "410", 0, 198);
    const struct {
        const char* what;
        Text results;
        int channel, line;
        std::vector<int> rows;
        const char* text;
    } cases[] = {
        {"a reference",
         resultsText(referenceBack),
         0,
         7,
         {1},
         "the time of CO2 goes back from 00:02:00 to 00:01:40, and torvel interpolates between "
         "references by these times as they stand: the CO2 record of row 1 lies outside the times "
         "of its two references, so its cell is extrapolated."},
        {"a sample", resultsText(sampleBack), 1, 6, {1}, "the CH4 record of row 1 lies outside"},
        {"a sample in no row",
         resultsText(rowless),
         1,
         10,
         {},
         "as they stand: 1 extrapolated CH4 record stands in no row of the table."},
        {"a day shift",
         resultsText(dayBack),
         0,
         5,
         {},
         "the time of CO2 goes back from 23:59:00 to 00:02:00, since times count from day 200 from "
         "line 4 on, and torvel interpolates between references by these times as they "
         "stand, but no CO2 record that gets a concentration lies outside the times of its two "
         "references, so none is extrapolated."},
        {"not by a day shift",
         resultsText(otherBack),
         0,
         5,
         {1},
         "the time of CO2 goes back from 00:00:00 to 00:00:00-1d, and torvel interpolates between "
         "references by these times as they stand: the CO2 record of row 1 lies outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Findings findings = examine(readTexts(c.results, TwoChannelCalibration));
        const Finding* back = nullptr;
        for (const Finding& f : findings.list)
            if (Text(f.code) == "time-back" && back == nullptr) back = &f;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->line, c.line);
        EXPECT_EQ(back->channels, std::vector<int>{c.channel});
        EXPECT_EQ(back->rows, c.rows);
        EXPECT_NE(back->text.find(c.text), Text::npos) << back->text;
        std::vector<int> marked;
        for (std::size_t r = 0; r < findings.marks.size(); ++r)
            if ((findings.marks[r][static_cast<std::size_t>(c.channel)] & Extrapolated) != 0)
                marked.push_back(static_cast<int>(r) + 1);
        EXPECT_EQ(marked, c.rows);
    }
}

}  // namespace
}  // namespace torvel
