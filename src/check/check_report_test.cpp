#include "check/check_report.h"

#include <gtest/gtest.h>

#include "check/check_test_support.h"

namespace torvel {
namespace {

// The text with every run of blanks and line ends as one blank, so that where the report wraps
// its lines does not matter.
Text flat(const Text& text) {
    Text out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && !out.empty() && out.back() == ' ') continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST(CheckReport, PositionsInAFile) {
    const DataSet data = readTexts("ab\r\ncd\r\n", "ab\r\ncd");
    EXPECT_EQ(positionText(data.results, 0), "line 1, byte offset 0");
    EXPECT_EQ(positionText(data.results, 5), "line 2, byte offset 5");
    EXPECT_EQ(positionText(data.results, 8), "the end of the file, after line 2, byte offset 8");
    EXPECT_EQ(positionText(data.calibration, 6),
              "the end of the file, after line 2, byte offset 6");
}

TEST(CheckReport, WrapsAtBlanks) {
    EXPECT_EQ(wrapText("aaa bbb ccc", 7, "  "), "aaa bbb\n  ccc");
    EXPECT_EQ(wrapText("aaa bbb ccc", 11, "  "), "aaa bbb ccc");
    EXPECT_EQ(wrapText("  x  y", 80, ""), "  x  y");
    EXPECT_EQ(wrapText("averyveryverylongword b", 5, " "), "averyveryverylongword\n b");
}

// Worked out from the fixture by hand: seven cycles two minutes apart from 10:00 on day 200,
// references in cycles 1, 4 and 7, CO2 on the odd lines from line 3, CH4 a minute later.
TEST(CheckReport, CleanDataSetInFull) {
    const DataSet data = readTexts(fixture("clean.dat"), fixture("clean-cal.dat"));
    EXPECT_EQ(checkReport(data, examine(data)),
              "torvel-check: results.dat and calconc.dat, as torvel reads them\n"
              "\n"
              "Channels, named on results.dat line 1; times from the start of day 200\n"
              "  CO2  7 records (3 references, 4 samples), 10:00:00 to 10:12:00\n"
              "       reference concentration 400.12, from calconc.dat line 1\n"
              "       a concentration for 4; none for the 3 references\n"
              "       references on lines 3, 9 and 15; at most 6 min apart (lines 3 to 9)\n"
              "  CH4  7 records (3 references, 4 samples), 10:01:00 to 10:13:00\n"
              "       reference concentration 1.9021, from calconc.dat line 2\n"
              "       a concentration for 4; none for the 3 references\n"
              "       references on lines 4, 10 and 16; at most 6 min apart (lines 4 to 10)\n"
              "\n"
              "Calibration entries in calconc.dat\n"
              "  line 1  \"CO2 400.12\"                    gives CO2 400.12\n"
              "  line 2  \"CH4 1.9021   # cylinder 4711\"  gives CH4 1.9021\n"
              "\n"
              "Table as torvel writes it: 4 rows, one per CO2 sample\n"
              "  realtimeCO2  4 concentrations\n"
              "  realtimeCH4  4 concentrations\n"
              "\n"
              "Warnings: none\n");
}

TEST(CheckReport, ManyReferencesInShort) {
    std::vector<Text> records;
    for (int k = 0; k < 19; ++k)
        records.push_back(recordLine(1, k % 2 == 0 ? 1 : 2, "400", 60 * k));
    const DataSet data = readTexts(resultsText(records, "CO2"), "CO2 400\r\n");
    EXPECT_NE(flat(checkReport(data, examine(data)))
                  .find(" references on lines 3, 5, 7, 9, 11, 13, ... 21 (10 in all); at most 2 "
                        "min apart (lines 3 to 5) "),
              Text::npos);
}

TEST(CheckReport, ZeroCellsWithTheirReasons) {
    const DataSet data =
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat"));
    const Text report = checkReport(data, examine(data));
    EXPECT_NE(report.find("Table as torvel writes it: 19 rows, one per CO2 sample\n"
                          "  realtimeCO2  15 concentrations; 0 in 4 cells: 2 before the first "
                          "reference, 2 after the last\n"),
              Text::npos)
        << report;
    EXPECT_NE(report.find("  realtimeCH4  12 concentrations; 0 in 7 cells: 4 at a reference "
                          "record, 2 before the first\n"),
              Text::npos)
        << report;
}

TEST(CheckReport, ReadingFailureWithItsPosition) {
    const Text results = resultsText({recordLine(1, 1, "400", 0)}) + "7,1,1,3,0.0\r\n";
    const DataSet data = readTexts(results, "CO2 400\r\n");
    const Text report = flat(checkReport(data, examine(data)));
    EXPECT_NE(
        report.find(flat("Run-time error: torvel stops reading results.dat at the end of the "
                         "file, after line 4, byte offset " +
                         std::to_string(results.size()) + ", in record 2 (begun on line 4), with " +
                         torvelErrorLine(data.failure->error) +
                         " so it writes no table. Read until then: 2 channels, 1 record. ")),
        Text::npos)
        << report;
    EXPECT_EQ(report.find("Table as torvel writes it"), Text::npos);
}

TEST(CheckReport, ComputeFailureWithItsRecordAndCause) {
    const Text results =
        resultsText({recordLine(1, 1, "400", 0), recordLine(1, 2, "410", 60),
                     recordLine(1, 2, "410", 90, 200, "22.0", "0"), recordLine(1, 1, "400", 120)},
                    "CO2");
    const DataSet data = readTexts(results, "CO2 400\r\n");
    const Text report = flat(checkReport(data, examine(data)));
    EXPECT_NE(report.find("torvel stops computing the concentrations at the CO2 record on "
                          "results.dat line 5 (record 3), between its references on lines 3 "
                          "and 6, with Division by zero in module TORVEL at address "),
              Text::npos)
        << report;
    EXPECT_NE(report.find("since its pressure is 0; so it writes no table. "), Text::npos)
        << report;
}

TEST(CheckReport, OpeningFailure) {
    MemoryHost host = hostWith({{"calconc.dat", "CO2 1\r\n"}});
    const DataSet data = readDataSet(host, "results.dat", "calconc.dat");
    EXPECT_NE(flat(checkReport(data, examine(data)))
                  .find("Run-time error: torvel cannot open results.dat: File not found in "
                        "module TORVEL at address "),
              Text::npos);
}

}  // namespace
}  // namespace torvel
