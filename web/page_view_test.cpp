/*
 * Tests the page's JSON document from end to end: file contents go through torvel and
 * torvel-check, and the tests then search the resulting text for expected fragments instead of
 * parsing it. The expected words follow from the example files, so a change to those files or to
 * the wording of a finding shows up here. Further tests cover the shortening of long escapes,
 * names with characters that JSON or XML must escape, and the agreement of the page's report with
 * the check's own.
 */
#include "page_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/check_inputs.h"
#include "check/check_text_report.h"
#include "check/drift_plot.h"
#include "check_view.h"
#include "torvel/torvel.h"

namespace torvel {
namespace {

std::string example(const std::string& name) {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string, and the failure then appears in the test that uses it.
    std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the check beside the document, so that a test can also look at the text report and draw
// the plot.
struct Viewed {
    CheckView check;
    std::string view;
};

// The page's run: torvel, torvel-check unless it is to have run out of memory, and the view.
Viewed viewOf(const std::string& results, const std::string& calibration,
              const std::string& resultsName = "results.dat",
              const std::string& calibrationName = "calconc.dat", bool checked = true) {
    // The inputs only view the two contents, which the caller's strings keep alive until this
    // function returns.
    const PageRunInputs inputs{results, calibration, resultsName, calibrationName};
    const RunOutcome run = runOnContents(results, calibration);
    // The check runs even when checked is false; only the pointer handed to pageView is then null.
    // That imitates a check that ran out of memory without having to exhaust it.
    Viewed viewed{checkOnContents(results, calibration, resultsName, calibrationName), ""};
    viewed.view = pageView(inputs, run, checked ? &viewed.check : nullptr);
    return viewed;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SummarisedText, CutsLongRunsOfEscapedBytesOnly) {
    std::string escapes;  // 30 escaped bytes, 120 characters
    for (int k = 0; k < 30; ++k) escapes += "\\xB2";
    // Nine escapes of four characters each, the part that both cuts below keep.
    const std::string nine = escapes.substr(0, 36);
    const struct {
        std::string text;
        std::string summarised;
    } cases[] = {
        {"plain words stay as they are", "plain words stay as they are"},
        {std::string(100, 'a') + " long, but no escaped byte",
         std::string(100, 'a') + " long, but no escaped byte"},
        {"short \\x1A\\x00 run", "short \\x1A\\x00 run"},
        // The word is 122 characters; 40 would end inside the tenth escape, which begins at 37.
        {"the entry \"" + escapes + "\" has no value",
         "the entry \"" + nine + "… (85 characters more in the whole report) has no value"},
        // A cut inside an escape moves to its start: 2 + 9 escapes = 38 characters.
        {"ab" + escapes, "ab" + nine + "… (84 characters more in the whole report)"},
    };
    for (const auto& c : cases) EXPECT_EQ(summarisedText(c.text), c.summarised) << c.text;
}

TEST(PageView, VerdictFromTorvelsStatusAndTheChecksGrade) {
    const std::string results = example("results.dat");
    const std::string calibration = example("calconc.dat");
    // Each row runs torvel and the check while the array is built. The parts are looked for
    // separately, so their order in a row does not matter, and some stop short of a number or
    // wording that the test leaves open.
    const struct {
        const char* what;
        Viewed viewed;
        std::vector<std::string> parts;
    } cases[] = {
        {"the example",
         viewOf(results, calibration),
         {"\"kind\": \"clean\"",
          "\"headline\": \"The table is written, and torvel-check found nothing above notes.\"",
          "\"detail\": \"The table has 19 rows, from results.dat and calconc.dat.\"",
          "\"download_note\": \"\"", "\"torvel_status\": 0", "\"check_status\": 0"}},
        {"an empty calibration file",
         viewOf(results, "", "results.dat", "empty.dat"),
         {"\"kind\": \"warnings\"",
          "\"headline\": \"The table is written but should not be trusted as it is: torvel-check "
          "has ",
          "\"detail\": \"The first: results.dat line 1: no entry of empty.dat names CO2 and CH4",
          "\"download_note\": \"It has ", " of torvel-check: read them before you use it.\""}},
        {"the same file twice",
         viewOf(results, results, "results.dat", "results.dat"),
         {"\"kind\": \"warnings\"",
          "\"headline\": \"The same file was given twice, so the table should not be trusted.\"",
          "\"calibration\": [\"The same file, results.dat, was given as both the results file and "
          "the calibration file. Choose the calibration file as the second.\"]"}},
        {"an empty results file",
         viewOf("", calibration, "empty.dat"),
         {"\"kind\": \"error\"",
          "\"headline\": \"TORVEL stopped with a run-time error: Input past end of file.\"",
          "with \\\"Input past end of file\\\" since the file is empty; so it writes no table.\"",
          "\"table_note\": \"TORVEL wrote no table.\"", "\"torvel_status\": 1",
          "\"check_status\": 3"}},
        {"the check out of memory",
         viewOf(results, calibration, "results.dat", "calconc.dat", false),
         {"\"kind\": \"unchecked\"",
          "\"headline\": \"The table is written, but torvel-check could not finish, so nothing has "
          "checked it.\"",
          "\"finished\": false", "\"findings\": []", "\"check_status\": null"}},
        {"a run-time error and the check out of memory",
         viewOf("", calibration, "e.dat", "c.dat", false),
         {"\"kind\": \"error\"",
          "\"detail\": \"TORVEL wrote no table. torvel-check could not finish: the page ran out of "
          "memory"}},
    };
    // A failure prints the whole document, since the missing fragment alone would not show what
    // stood there instead.
    for (const auto& c : cases)
        for (const std::string& part : c.parts)
            EXPECT_TRUE(holds(c.viewed.view, part)) << c.what << ": no " << part << " in\n"
                                                    << c.viewed.view;
    // The address of an error stays in the technical details alone.
    const std::string& error = cases[3].viewed.view;
    // The first and the last occurrence are the same, so there is at most one. Two missing ones
    // would also compare equal, which is why the next check asks for the error report with its
    // address.
    EXPECT_EQ(error.find(" at address "), error.rfind(" at address "));
    EXPECT_TRUE(
        holds(error, "\"error_report\": \"Input past end of file in module TORVEL   at address "));
}

TEST(PageView, CellsWithoutAConcentrationSaidWhy) {
    const std::string view = viewOf(example("results.dat"), example("calconc.dat")).view;
    std::vector<std::string> rows;
    // Starts at the key of the cells, so that nothing in the sections before it is taken for a
    // row.
    std::size_t at = view.find("\"cells\": [");
    // Stops after 19 rows, the number the example's table has.
    while ((at = view.find("\n    [", at)) != std::string::npos && rows.size() < 19) {
        const std::size_t end = view.find(']', at);
        // The match begins at the line end, and the bracket follows five characters later. The
        // length end - at - 4 takes in both brackets. The first ']' ends the row because none of
        // the reasons contains one.
        rows.push_back(view.substr(at + 5, end - at - 4));
        at = end;
    }
    // Fatal, because the lines below index into rows.
    ASSERT_EQ(rows.size(), 19U);
    // Row 1: both channels' first records are samples before their first references (lines 7
    // and 10); row 3 pairs CO2's fourth record, a sample, with CH4's, a reference; row 4 has both
    // computed.
    const std::string before = "\"no concentration: before the channel's first reference\"";
    EXPECT_EQ(rows[0], "[" + before + ", " + before + "]");
    EXPECT_EQ(rows[2], "[\"\", \"no concentration: a reference record\"]");
    EXPECT_EQ(rows[3], "[\"\", \"\"]");
}

TEST(PageView, TheChosenNamesWhateverTheyHold) {
    // The quotes need escaping in JSON and in XML, the angle brackets and the apostrophe in XML
    // only. The second name has a character of two UTF-8 bytes, which must not be converted a
    // second time.
    const std::string results = "Messung \"Mai\" <3>'.dat";
    const std::string calibration = "Kalibrierung M\xC3\xA4rz.txt";
    const Viewed viewed =
        viewOf(example("results.dat"), example("calconc.dat"), results, calibration);
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // tests how the report begins.
    EXPECT_EQ(
        viewed.check.text.rfind(
            "torvel-check: " + results + " and " + calibration + ", as torvel reads them\n", 0),
        0U);
    const std::string plot = viewed.check.plot();
    EXPECT_TRUE(
        holds(plot, "Messung &quot;Mai&quot; &lt;3&gt;&apos;.dat with Kalibrierung M\xC3\xA4rz.txt"));
    // Here only the quotes are escaped; the XML references belong to the plot alone.
    EXPECT_TRUE(holds(viewed.view, "\"place\": \"Messung \\\"Mai\\\" <3>'.dat line 3, record 1\""));
    for (const std::string* part : {&viewed.check.text, &plot, &viewed.view})
        EXPECT_FALSE(holds(*part, "TvPg"));
    // Two names that torvel would take for one stay apart.
    const Viewed same =
        viewOf(example("results.dat"), example("calconc.dat"), "CALCONC.DAT", "calconc.dat");
    EXPECT_EQ(same.check.text.rfind(
                  "torvel-check: CALCONC.DAT and calconc.dat, as torvel reads them\n", 0),
              0U);
    // The contents differ, so names that are equal but for case do not bring up the note on a file
    // given twice.
    EXPECT_TRUE(holds(same.view, "\"kind\": \"clean\""));
}

// Names the check can take as they are: the page's report and plot are the check's own, so the
// stand-ins change neither the words nor where the lines break.
TEST(CheckView, UnderNamesTheCheckTakesAsTheyAreTheChecksOwnReport) {
    // The cases include an empty file on either side and the two example files exchanged, so the
    // reports compared are not only those of a good run.
    const struct {
        std::string results;
        std::string calibration;
        std::string resultsName;
        std::string calibrationName;
    } cases[] = {
        {example("results.dat"), example("calconc.dat"), "season-2026-day-one.dat", "cal.dat"},
        {example("results.dat"), "", "r.dat", "calibration-of-the-first-week-of-the-campaign.dat"},
        {"", example("calconc.dat"), "empty.dat", "calconc.dat"},
        {example("calconc.dat"), example("results.dat"), "calconc.dat", "results.dat"},
    };
    for (const auto& c : cases) {
        const CheckReport own =
            checkInputs({RunInput::Contents, c.results}, {RunInput::Contents, c.calibration}, {},
                        {c.resultsName, c.calibrationName});
        ASSERT_EQ(own.data.results.name, c.resultsName);
        const CheckView view =
            checkOnContents(c.results, c.calibration, c.resultsName, c.calibrationName);
        EXPECT_EQ(view.text, textReport(own)) << c.resultsName;
        // plot() returns an empty text when nothing was computed, so the reference is drawn only
        // under the same condition.
        EXPECT_EQ(view.plot(), own.findings.computed ? driftPlot(own) : "") << c.resultsName;
    }
}

}  // namespace
}  // namespace torvel
