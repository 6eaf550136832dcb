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

const Finding* findingOf(const std::vector<Finding>& list, const char* code) {
    for (const Finding& f : list)
        if (Text(f.code) == code) return &f;
    return nullptr;
}

std::vector<int> span(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}

// A channel with a single reference is named at that reference, the earliest of several
// channels'; one without any at its first record. Lines and records counted by hand: the record
// lines start on line 3, and words-one-reference.dat is the example with CH4's references on
// lines 10, 34 and 46 typed as samples, so that only the one on line 22 (record 20) is left.
TEST(TableAccount, TooFewReferencesPointAtWhatThereIs) {
    const std::vector<Text> each = {recordLine(1, 2, "410", 0),   recordLine(2, 2, "1.95", 60),
                                    recordLine(1, 2, "410", 120), recordLine(2, 1, "1.9", 180),
                                    recordLine(1, 1, "400", 240), recordLine(2, 2, "1.95", 300)};
    std::vector<Text> none = each;
    none[3] = recordLine(2, 2, "1.95", 180);
    const struct {
        const char* what;
        Text results;
        const char* code;
        int line, record;
        std::vector<int> channels;
        Text text;
    } cases[] = {
        {"the example with one CH4 reference",
         fixture("words-one-reference.dat"),
         "one-reference",
         22,
         20,
         {1},
         "CH4 has a single reference record (line 22), and a concentration needs a reference on "
         "either side, so none of its records gets one."},
        {"one reference each",
         resultsText(each),
         "one-reference",
         6,
         4,
         {0, 1},
         "CO2 and CH4 have a single reference record each (lines 7 and 6), and a concentration "
         "needs a reference on either side, so none of their records gets one."},
        {"no CH4 reference",
         resultsText(none),
         "no-references",
         4,
         2,
         {1},
         "CH4 has no reference record, so none of its records gets a concentration."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(c.results, TwoChannelCalibration);
        examineReferences(examined.ex, summarise(examined.data));
        const Finding* f = findingOf(examined.list, c.code);
        ASSERT_NE(f, nullptr) << testing::PrintToString(examined.codes());
        EXPECT_EQ(f->line, c.line);
        EXPECT_EQ(f->record, c.record);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->text, c.text);
    }
}

// A long gap names the table rows whose cells of its channels lie inside it, counted by hand.
// words-long-gap.dat is the example with the records of day 124 (lines 35 to 48) 20 min later:
// CO2's references on lines 31 and 43 (indices 14 and 20) and CH4's on lines 34 and 46 (15 and
// 21) are 35 min apart, the others 15 min. CO2's samples make the rows, so CO2's indices 15 to 19
// stand in rows 13 to 17; CH4's 16 to 19 in rows 14 to 17, its 20 in none (CO2's reference). In
// long-gap.dat (CO2's samples on lines 5, 9 and 13 are rows 1 to 3), both gaps hold index 5 only.
TEST(TableAccount, LongGapNamesItsRows) {
    const struct {
        const char* results;
        int line, record;
        std::vector<int> channels, rows;
        const char* ending;
    } cases[] = {
        {"words-long-gap.dat",
         43,
         41,
         {0, 1},
         span(13, 17),
         "so the drift over the 10 records in between is taken as a straight line (rows 13 to "
         "17)."},
        {"long-gap.dat",
         15,
         13,
         {0, 1},
         {3},
         "so the drift over the 2 records in between is taken as a straight line (row 3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        Examined examined(fixture(c.results), fixture("clean-cal.dat"));
        examineReferences(examined.ex, summarise(examined.data));
        const Finding* f = findingOf(examined.list, "long-gap");
        ASSERT_NE(f, nullptr) << testing::PrintToString(examined.codes());
        EXPECT_EQ(f->line, c.line);
        EXPECT_EQ(f->record, c.record);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->rows, c.rows);
        const Text ending = c.ending;
        ASSERT_GE(f->text.size(), ending.size());
        EXPECT_EQ(f->text.substr(f->text.size() - ending.size()), ending) << f->text;
    }
}

}  // namespace
}  // namespace torvel
