#include "check/run_failure.h"

#include <gtest/gtest.h>

#include "check/examination_testing.h"

namespace torvel {
namespace {

// What the earlier passes found decides the cause the error names: an empty line behind the
// last record before a shift, a shift before the error's own cause. The data set's 11th record
// begins on line 13 and the file ends in its 6th field.
TEST(RunFailure, TheCluesOfEarlierPassesNameTheCause) {
    const DataSet data =
        readTexts(resultsText(twoChannelCycles()) + "7,1,1,3,0.0\r\n", TwoChannelCalibration);
    const Text own = "the file ends inside the record, after 5 of its 16 fields";
    const Text shifted =
        "the fields have shifted since line 9 (see the warning there), so this field is read "
        "from another's text";
    const Text emptyLine =
        "the empty line after the last record (line 13) makes torvel begin one more record, "
        "which the file ends inside of";
    const struct {
        const char* what;
        FailureClues clues;
        Text cause;
    } cases[] = {
        {"none", {}, own},
        {"a shift from this record", {{11, 9}, 0, 0}, shifted},
        {"a shift from a later record", {{12, 9}, 0, 0}, own},
        {"an empty line before it", {{}, 13, 0}, emptyLine},
        {"an empty line after it", {{}, 14, 0}, own},
        {"both", {{11, 9}, 13, 0}, emptyLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Finding f = explainFailure(data, c.clues);
        EXPECT_EQ(f.code, Text("stops-in-record"));
        EXPECT_EQ(f.line, 13);
        EXPECT_EQ(f.record, 11);
        EXPECT_EQ(f.after, "since " + c.cause +
                               "; so it writes no table. Read until then: 2 channels, 10 records.");
    }
}

TEST(RunFailure, BlanksBehindTheLastLineEndNameTheirLine) {
    const DataSet data = readTexts(resultsText(twoChannelCycles()), TwoChannelCalibration + "  ");
    const Finding told = explainFailure(data, {{}, 0, 3});
    EXPECT_EQ(told.code, Text("stops-in-entry"));
    EXPECT_EQ(told.after,
              "since the blanks after the last line end (line 3) make torvel read one more "
              "entry, which finds only the end of the file; so it writes no table.");
    EXPECT_EQ(explainFailure(data, {}).after.find("blanks"), Text::npos);
}

// A record that torvel reads whole but cannot store names the limit it meets, with its number:
// the channel number beyond 1 to 6, or the channel's 201 records. words-channel-seven.dat is the
// example with channel number 7 in its record 23 (line 25); the other records stand on line
// 2 + their number.
TEST(RunFailure, ARecordThatDoesNotFitNamesTheLimit) {
    const auto full = [](int channel, const Text& header) {
        std::vector<Text> lines;
        for (int j = 0; j < 202; ++j) lines.push_back(recordLine(channel, 1, "400", 60L * j));
        return resultsText(lines, header);
    };
    const Text beyond = ", outside 1 to 6: a run holds at most 6 channels";
    const struct {
        const char* what;
        Text results;
        int line, record;
        Text cause;
    } cases[] = {
        {"channel number 7", fixture("words-channel-seven.dat"), 25, 23,
         "its channel number is 7" + beyond},
        {"channel number 0", resultsText({recordLine(1, 1, "400", 0), recordLine(0, 1, "400", 60)}),
         4, 2, "its channel number is 0" + beyond},
        {"channel number -2", resultsText({recordLine(-2, 1, "400", 0)}), 3, 1,
         "its channel number is -2" + beyond},
        {"CO2's 202nd record", full(1, "CO2;CH4"), 204, 202,
         "its channel number is 1, and CO2 holds 201 records already, the most a channel may "
         "hold"},
        {"the 202nd record of a channel the header does not name", full(4, "CO2;CH4"), 204, 202,
         "its channel number is 4, and channel 4 holds 201 records already, the most a channel "
         "may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataSet data = readTexts(c.results, TwoChannelCalibration);
        ASSERT_TRUE(data.failure);
        ASSERT_EQ(data.failure->error.number(), ErrSubscriptOutOfRange);
        const Finding f = explainFailure(data, {});
        EXPECT_EQ(f.code, Text("stops-in-record"));
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.record, c.record);
        EXPECT_EQ(f.after.substr(0, f.after.find(';')), "since " + c.cause);
    }
}

}  // namespace
}  // namespace torvel
