#include "check/check_text_report.h"

#include <gtest/gtest.h>

#include "check/check_testing.h"
#include "check/check_text.h"

namespace torvel {
namespace {

// The text with every run of blanks and line ends as one blank, so that where the report wraps
// its lines does not matter.
Text flat(const Text& text) {
    // A blank is dropped only when out already ends in one, so "a \n  b" gives "a b", and a text
    // that begins with blanks keeps one of them. Indents of the report survive as a single blank,
    // which is why the expected phrases can begin and end with a blank and so match at word
    // borders.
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

// "aaa bbb" is exactly 7 long and stays on one line, so a line may fill the width but not pass it;
// ccc then goes behind the indent. Text that fits keeps its leading and doubled blanks. A word
// longer than the width is not cut: its 21 letters stand whole at a width of 5.
TEST(CheckReport, WrapsAtBlanks) {
    EXPECT_EQ(wrapText("aaa bbb ccc", 7, "  "), "aaa bbb\n  ccc");
    EXPECT_EQ(wrapText("aaa bbb ccc", 11, "  "), "aaa bbb ccc");
    EXPECT_EQ(wrapText("  x  y", 80, ""), "  x  y");
    EXPECT_EQ(wrapText("averyveryverylongword b", 5, " "), "averyveryverylongword\n b");
}

// Worked out from the fixture by hand: seven cycles two minutes apart from 10:00 on day 200,
// references in cycles 1, 4 and 7, CO2 on the odd lines from line 3, CH4 a minute later. The
// differences of the references left out are those of left_out_cases.py on the same files.
TEST(CheckReport, CleanDataSetInFull) {
    const DataSet data = readTexts(fixture("clean.dat"), fixture("clean-cal.dat"));
    // The whole text is compared, so a change of wording, order, column width or printed tolerance
    // shows here. Neighbouring literals with no \n between them are one line of the report; the
    // tolerances are one long paragraph that the report itself wraps, indented by two blanks.
    EXPECT_EQ(textReport(checkReadDataSet(data)),
              "torvel-check: results.dat and calconc.dat, as torvel reads them\n"
              "\n"
              "Channels, named on results.dat line 1; times from the start of day 200\n"
              "  CO2  7 records (3 references, 4 samples), 10:00:00 to 10:12:00\n"
              "       reference concentration 400.12, from calconc.dat line 1\n"
              "       4 of its 7 records get a concentration; the other 3 do not: 3 are "
              "references\n"
              "       references on lines 3, 9 and 15; at most 6 min apart (lines 3 to 9)\n"
              "  CH4  7 records (3 references, 4 samples), 10:01:00 to 10:13:00\n"
              "       reference concentration 1.9021, from calconc.dat line 2\n"
              "       4 of its 7 records get a concentration; the other 3 do not: 3 are "
              "references\n"
              "       references on lines 4, 10 and 16; at most 6 min apart (lines 4 to 10)\n"
              "\n"
              "Calibration entries in calconc.dat\n"
              "  line 1  \"CO2 400.12\"                    gives CO2 400.12\n"
              "  line 2  \"CH4 1.9021   # cylinder 4711\"  gives CH4 1.9021\n"
              "\n"
              "Table as torvel writes it: 4 rows, one per CO2 sample\n"
              "  realtimeCO2  all 4 cells hold a concentration\n"
              "  realtimeCH4  all 4 cells hold a concentration\n"
              "\n"
              "Leave-one-out check: each inner reference computed as a sample from the references "
              "on either side\n"
              "  CO2  1 inner reference differs from 400.12 by +0.07996 (line 9)\n"
              "  CH4  1 inner reference differs from 1.9021 by +0.0003802 (line 10)\n"
              "\n"
              "Tolerances: temperature_min=-50, temperature_max=60, pressure_step=0.05, "
              "temperature_step=5,\n"
              "  concentration_ratio=5, leave_one_out=0.0005, reference_drift=0.01, "
              "reference_gap=14400,\n"
              "  sample_near=0.0005, sample_apart=0.01\n"
              "\n"
              "Errors: none\n"
              "Warnings: none\n"
              "Notes: none\n");
}

// A TAB or an LF in a channel name is shown escaped wherever the name stands.
TEST(CheckReport, ControlBytesInNamesAreEscapedEverywhere) {
    const DataSet data = readTexts(fixture("control-in-name.dat"), fixture("examples/calconc.dat"));
    // Searched as it is, without flat, which would turn a raw LF from a name into a blank and so
    // hide it.
    const Text report = textReport(checkReadDataSet(data));
    EXPECT_FALSE(holdsRawControl(report)) << report;
    // In the source \\t is a backslash and a t, so these are the escaped forms. They cover the
    // channel list, the column names of the table and names inside sentences.
    for (const char* shown : {"  CH\\t4  ", "  N2\\nO  ", "realtimeCH\\t4", "realtimeN2\\nO",
                              "names CH\\t4 and N2\\nO,", "3 CH\\t4 samples"})
        EXPECT_NE(report.find(shown), Text::npos) << shown;
}

TEST(CheckReport, ManyReferencesInShort) {
    // The second argument of recordLine is 1 for a reference and 2 for a sample, so even k gives
    // the 10 references, on lines k + 3: 3, 5 and so on to 21. Neighbouring references are 120 s
    // apart. The list names the first six lines, then dots, then the last line and the count.
    std::vector<Text> records;
    for (int k = 0; k < 19; ++k)
        records.push_back(recordLine(1, k % 2 == 0 ? 1 : 2, "400", 60 * k));
    const DataSet data = readTexts(resultsText(records, "CO2"), "CO2 400\r\n");
    EXPECT_NE(flat(textReport(checkReadDataSet(data)))
                  .find(" references on lines 3, 5, 7, 9, 11, 13, ... 21 (10 in all); at most 2 "
                        "min apart (lines 3 to 5) "),
              Text::npos);
}

TEST(CheckReport, ZeroCellsWithTheirReasons) {
    // The counts must agree with one another: 15 + 4 and 12 + 7 cells both make the 19 rows. For
    // CH4, the 12 cells and the 3 concentrations that stand in no row make 15, and with 4
    // references, 3 records before the first and 1 after the last that makes its 23 records. Rows
    // follow the CO2 samples by index, so a CH4 reference at such an index leaves a 0 in its cell.
    const DataSet data =
        readTexts(fixture("examples/results.dat"), fixture("examples/calconc.dat"));
    const Text report = flat(textReport(checkReadDataSet(data)));
    EXPECT_NE(report.find(" Table as torvel writes it: 19 rows, one per CO2 sample realtimeCO2 15 "
                          "cells hold a concentration; 4 are 0: 2 before the first reference, 2 "
                          "after the last reference realtimeCH4 12 cells hold a concentration; 7 "
                          "are 0: 4 at a reference record, 2 before the first reference, 1 after "
                          "the last reference; 3 concentrations stand in no row, since CO2 has no "
                          "sample at that index "),
              Text::npos)
        << report;
    // And per channel, which records get a concentration and why the others do not.
    EXPECT_NE(report.find(" 15 of its 23 records get a concentration; the other 8 do not: 4 are "
                          "references, 3 come before the first reference and 1 after the last "),
              Text::npos)
        << report;
}

// The texts that read wrong before: a channel without references, or with one.
TEST(CheckReport, ChannelsThatGetNoConcentration) {
    // The first argument of recordLine is the channel, 1 for CO2 and 2 for CH4. CH4 gets sample,
    // reference, sample, so neither sample lies between two references and 0 of 3 records get a
    // concentration.
    const Text results = resultsText({recordLine(1, 1, "400", 0), recordLine(2, 2, "2", 30),
                                      recordLine(1, 2, "410", 60), recordLine(2, 1, "2", 90),
                                      recordLine(1, 1, "400", 120), recordLine(2, 2, "2", 150)});
    const DataSet data = readTexts(results, "CO2 400\r\nCH4 2\r\n");
    const Text report = flat(textReport(checkReadDataSet(data)));
    EXPECT_NE(
        report.find(" 0 of its 3 records get a concentration; the other 3 do not: 1 is the one "
                    "reference, 1 comes before it and 1 comes after it "),
        Text::npos)
        << report;
    // Without any CH4 reference, "before" and "after" have nothing to refer to, so another
    // sentence is expected in place of the counts.
    const Text none = resultsText({recordLine(1, 1, "400", 0), recordLine(2, 2, "2", 30),
                                   recordLine(1, 1, "400", 60), recordLine(2, 2, "2", 90)});
    const DataSet noReference = readTexts(none, "CO2 400\r\nCH4 2\r\n");
    EXPECT_NE(flat(textReport(checkReadDataSet(noReference)))
                  .find(" none of its 2 records get a concentration, since it has no reference "
                        "record "),
              Text::npos);
}

// A zero for want of a value says whether an entry named the channel without one.
TEST(CheckReport, ZeroForWantOfAValue) {
    // One sample between two references on each channel: one row.
    const Text results = resultsText({recordLine(1, 1, "400", 0), recordLine(2, 1, "2", 30),
                                      recordLine(1, 2, "410", 60), recordLine(2, 2, "2", 90),
                                      recordLine(1, 1, "400", 120), recordLine(2, 1, "2", 150)});
    // The words run on into realtimeCH4, the name of the next column. Without it the first phrase,
    // ending in "a calibration entry", would also match "a calibration entry with a value", and
    // the two cases could not be told apart. The entry CO2 alone names the channel but brings no
    // value.
    for (const auto& [calibration, words] :
         {std::pair<Text, Text>{"CH4 2\r\n", "computed as 0, for want of a calibration entry realtimeCH4"},
          {"CO2\r\nCH4 2\r\n", "computed as 0, for want of a calibration entry with a value realtimeCH4"}}) {
        const Text report = flat(textReport(checkReadDataSet(readTexts(results, calibration))));
        EXPECT_NE(report.find("realtimeCO2 no cell holds a concentration; all 1 are 0: 1 " + words),
                  Text::npos)
            << report;
    }
}

// The span of a channel is from its first record to its last, in the order of the file.
TEST(CheckReport, SpanIsFirstToLast) {
    const Text results = resultsText(
        {recordLine(1, 1, "400", 600), recordLine(1, 2, "410", 60), recordLine(1, 1, "400", 300)},
        "CO2");
    const DataSet data = readTexts(results, "CO2 400\r\n");
    EXPECT_NE(flat(textReport(checkReadDataSet(data)))
                  .find(" CO2 3 records (2 references, 1 sample), 00:10:00 to 00:05:00 (its time "
                        "goes back on line 4) "),
              Text::npos);
}

TEST(CheckReport, ReadingFailureWithItsPosition) {
    // The added line holds 5 of the 16 fields, so reading ends in field 6 at the end of the file,
    // at offset results.size(). The record is named as record 2, but as it was never completed
    // only 1 record counts as read.
    const Text results = resultsText({recordLine(1, 1, "400", 0)}) + "7,1,1,3,0.0\r\n";
    const DataSet data = readTexts(results, "CO2 400\r\n");
    const Text report = flat(textReport(checkReadDataSet(data)));
    // The expected text goes through flat too, so that blanks inside torvelErrorLine compare like
    // those of the report.
    EXPECT_NE(
        report.find(flat("Errors (1) results.dat line 4, record 2: torvel stops reading "
                         "results.dat at the end of the file, after line 4, byte offset " +
                         std::to_string(results.size()) +
                         ", in field 6 (read but not used) of record 2 (begun on line 4), with " +
                         torvelErrorLine(data.failure->error) +
                         " since the file ends inside the record, after 5 of its 16 fields; so it "
                         "writes no table. Read until then: 2 channels, 1 record. ")),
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
    const Text report = flat(textReport(checkReadDataSet(data)));
    // This search ends at the word address and the next one begins behind the number, so the
    // address itself is not pinned.
    EXPECT_NE(report.find("torvel stops computing the concentrations at the CO2 record on "
                          "results.dat line 5 (record 3), between its references on lines 3 "
                          "and 6, with Division by zero in module TORVEL at address "),
              Text::npos)
        << report;
    EXPECT_NE(report.find("since its pressure is 0; so it writes no table. "), Text::npos)
        << report;
}

// Why torvel cannot open a file, and for a bad file name which rule the name breaks.
TEST(CheckReport, OpeningFailures) {
    // results.dat comes twice because the address in the middle of its sentence is left out. In
    // the name with .x the part "." passes and only ".x" breaks a rule. The text for the long name
    // holds a drive, a backslash and a run of n, not a line end.
    const struct {
        Text name;
        const char* text;
    } cases[] = {
        {"results.dat",
         "torvel cannot open results.dat: File not found in module TORVEL at address "},
        {"results.dat",
         "since there is no file of that name, in any case of its letters; so it "
         "reads nothing and writes no table."},
        {"run.1.dat",
         "since its part \"run.1.dat\" holds a second point, and a name part may hold "
         "only one;"},
        {"a+b.dat", "since the name holds \"+\", a character that no file name may hold;"},
        {".\\.x\\r.dat", "since its part \".x\" begins with a point"},
        {"..\\..\\..\\r.dat", "since a \"..\" in it climbs above the root;"},
        {Text(130, 'n') + ".dat", "since it is too long: torvel counts it as \"C:\\nnnn"},
        {"nodir\\r.dat", "since a directory on its way does not exist;"},
    };
    for (const auto& c : cases) {
        MemoryHost host = hostWith({{"calconc.dat", "CO2 1\r\n"}});
        const DataSet data = readDataSet(host, c.name, "calconc.dat");
        const Findings findings = examine(data);
        // A file that cannot be opened must give exactly one finding. ASSERT_EQ leaves the test
        // when the count is wrong, so that list[0] is not read from an empty list.
        ASSERT_EQ(findings.list.size(), 1u) << c.name;
        EXPECT_EQ(findings.list[0].grade, Grade::Error);
        EXPECT_NE(flat(textReport(checkReadDataSet(data))).find(c.text), Text::npos)
            << flat(textReport(checkReadDataSet(data)));
    }
}

}  // namespace
}  // namespace torvel
