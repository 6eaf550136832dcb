#include "check/table_account.h"

#include <gtest/gtest.h>

#include "check/examination_testing.h"

namespace torvel {
namespace {

constexpr unsigned S = Shifted, U = Uncalibrated, X = Extrapolated, L = InLongGap;

// The marks of each record: read from shifted fields, computed without a calibration entry, or
// at a time outside its references' times, or inside a long gap. In twoChannelCycles, CO2's record
// j is record 2j + 1 and CH4's record 2j + 2; indices 1 and 3 are computed, and CO2's samples make
// rows 1 and 2.
TEST(TableAccount, RecordMarksFollowTheShiftAndTheCalibration) {
    std::vector<Text> back = twoChannelCycles();
    // CO2's reference of index 2 at 100 s: its sample at 120 s lies after both of its references,
    // and the gap of 380 s to the next reference is more than twice the usual one, 100 s.
    back[4] = recordLine(1, 1, "400", 100);
    const struct {
        const char* what;
        std::vector<Text> lines;
        Shift shift;
        bool ch4Calibrated;
        std::vector<unsigned> co2, ch4;
    } cases[] = {
        {"clean", twoChannelCycles(), {}, true, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"shifted from record 5",
         twoChannelCycles(),
         {5, 7},
         true,
         {0, 0, S, S, S},
         {0, 0, S, S, S}},
        {"CH4 uncalibrated", twoChannelCycles(), {}, false, {0, 0, 0, 0, 0}, {0, U, 0, U, 0}},
        {"both", twoChannelCycles(), {6, 8}, false, {0, 0, 0, S, S}, {0, U, S, U | S, S}},
        {"a reference back in time", back, {}, true, {0, X, 0, L, 0}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSet data = readTexts(resultsText(c.lines), TwoChannelCalibration);
        std::vector<ChannelSummary> channels = summarise(data);
        channels[0].calibratedBy = 1;
        channels[1].calibratedBy = c.ch4Calibrated ? 2 : 0;
        const TableAccount table = accountTable(data, channels, c.shift);
        ASSERT_EQ(table.recordMarks.size(), 2u);
        EXPECT_EQ(table.recordMarks[0], c.co2);
        EXPECT_EQ(table.recordMarks[1], c.ch4);
        ASSERT_EQ(table.rows, (std::vector<int>{1, 3}));
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto j = static_cast<std::size_t>(table.rows[r]);
            EXPECT_EQ(table.marks[r], (std::vector<unsigned>{c.co2[j], c.ch4[j]})) << "row " << r;
        }
    }
}

}  // namespace
}  // namespace torvel
