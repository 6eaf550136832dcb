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

}  // namespace
}  // namespace torvel
