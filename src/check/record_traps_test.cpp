#include "check/record_traps.h"

#include <gtest/gtest.h>

#include "check/examination_testing.h"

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

}  // namespace
}  // namespace torvel
