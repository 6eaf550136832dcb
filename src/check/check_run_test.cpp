#include "check/check_run.h"

#include <gtest/gtest.h>

#include "check/check_options.h"
#include "check/check_testing.h"

namespace torvel {
namespace {

const std::string Dir = FakeDirectory;

MemoryHost exampleHost() {
    return hostWith({{"results.dat", fixture("clean.dat")},
                     {"calconc.dat", fixture("clean-cal.dat")},
                     {"outside.dat", fixture("outside-refs.dat")},
                     {"unmatched.dat", fixture("cal-unmatched.dat")},
                     {"example.dat", fixture("examples/results.dat")},
                     {"example-cal.dat", fixture("examples/calconc.dat")}});
}

// 0 when nothing above notes was found, 1 for warnings, 3 for an error, 2 for usage; the
// threshold moves with --fail-on.
TEST(CheckRun, ExitStatusByTheHighestGrade) {
    struct Case {
        std::vector<Text> arguments;
        int status;
    };
    const Case cases[] = {
        {{"results.dat", "calconc.dat"}, CheckClean},
        {{"outside.dat", "calconc.dat"}, CheckClean},       // notes
        {{"example.dat", "example-cal.dat"}, CheckClean},   // notes
        {{"results.dat", "unmatched.dat"}, CheckFindings},  // warnings
        {{"missing.dat", "calconc.dat"}, CheckError},       // torvel cannot open it
        {{"--fail-on=note", "outside.dat", "calconc.dat"}, CheckFindings},
        {{"--fail-on", "note", "results.dat", "calconc.dat"}, CheckClean},
        {{"--fail-on=error", "results.dat", "unmatched.dat"}, CheckClean},
        {{"--fail-on=error", "missing.dat", "calconc.dat"}, CheckError},
        {{"--fail-on=note", "missing.dat", "calconc.dat"}, CheckError},
        {{"--format=json", "results.dat", "unmatched.dat"}, CheckFindings},
        {{"results.dat"}, CheckUsage},
        {{"--frobnicate", "results.dat", "calconc.dat"}, CheckUsage},
        {{"--fail-on=never", "results.dat", "calconc.dat"}, CheckUsage},
        {{"--help"}, CheckClean},
        {{"--version"}, CheckClean},
    };
    for (const Case& c : cases) {
        MemoryHost host = exampleHost();
        EXPECT_EQ(runCheck(host, c.arguments).status, c.status)
            << testing::PrintToString(c.arguments);
    }
    EXPECT_EQ(gradeStatus(std::nullopt, Grade::Note), CheckClean);
}

TEST(CheckRun, UsageErrorsGoToTheErrorStream) {
    MemoryHost host = exampleHost();
    const CheckResult result = runCheck(host, {"results.dat"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "torvel-check: expected two files, realtimeResultsFile and calConcFile, not 1\n" +
                  Text(CheckUsageLine) + "\nTry 'torvel-check --help' for more.\n");
}

TEST(CheckRun, HelpAndVersion) {
    MemoryHost host = exampleHost();
    const CheckResult help = runCheck(host, {"--help"});
    EXPECT_EQ(help.output.rfind(Text(CheckUsageLine) + "\n", 0), 0u);
    EXPECT_NE(help.output.find("Exit status: 0"), Text::npos);
    const CheckResult version = runCheck(host, {"--version"});
    EXPECT_EQ(version.output.rfind("torvel-check ", 0), 0u);
    EXPECT_EQ(version.output.back(), '\n');
}

// It reads and never writes: every file keeps its bytes and no file is made, unless a plot or
// a flags file is asked for, and then only those.
TEST(CheckRun, ChangesNoFileButThePlotAndTheFlags) {
    MemoryHost host = exampleHost();
    runCheck(host, {"results.dat", "calconc.dat"});
    runCheck(host, {"outside.dat", "calconc.dat"});
    runCheck(host, {"--format=json", "outside.dat", "calconc.dat"});
    EXPECT_EQ(host.contentOf(Dir + "/results.dat"), fixture("clean.dat"));
    EXPECT_EQ(host.contentOf(Dir + "/calconc.dat"), fixture("clean-cal.dat"));
    EXPECT_EQ(host.openHandles(), 0);
    EXPECT_TRUE(host.writeSizes.empty());

    const CheckResult plotted =
        runCheck(host, {"--plot", "drift.svg", "--flags=flags.txt", "results.dat", "calconc.dat"});
    EXPECT_EQ(plotted.status, CheckClean);
    EXPECT_EQ(plotted.errors, "");
    EXPECT_EQ(host.contentOf(Dir + "/drift.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(host.contentOf(Dir + "/flags.txt").rfind("realtimeTSECS\t", 0), 0u);
    EXPECT_EQ(host.openHandles(), 0);
}

// A plot or flags file never takes the place of an input: not by the same name, not by one that
// torvel's case-insensitive rules find the input under, not as the same file by a link.
TEST(CheckRun, ThePlotAndTheFlagsReplaceOlderFilesButNeverAnInput) {
    MemoryHost host = exampleHost();
    host.addFile(Dir + "/old.svg", Text(100000, 'x'));
    EXPECT_EQ(runCheck(host, {"results.dat", "calconc.dat", "--plot=old.svg"}).status, CheckClean);
    EXPECT_EQ(host.contentOf(Dir + "/old.svg").find("xxxx"), Text::npos);
    EXPECT_EQ(host.contentOf(Dir + "/old.svg").rfind("<?xml", 0), 0u);

    host.addLink(Dir + "/link.svg", Dir + "/calconc.dat");
    host.addFile(Dir + "/cal.svg", fixture("clean-cal.dat"));
    const struct {
        std::vector<Text> arguments;
        Text errors;
    } refused[] = {
        {{"results.dat", "calconc.dat", "--flags", "RESULTS.DAT"},
         "torvel-check: cannot write the flags file RESULTS.DAT: torvel would find the input "
         "file results.dat under that name\n"},
        {{"RESULTS.DAT", "calconc.dat", "--flags", "results.dat"},
         "torvel-check: cannot write the flags file results.dat: torvel would find the input "
         "file RESULTS.DAT under that name\n"},
        {{"results.dat", "cal.svg", "--plot", "CAL.SVG"},
         "torvel-check: cannot write the plot CAL.SVG: torvel would find the input file cal.svg "
         "under that name\n"},
        {{"results.dat", "calconc.dat", "--plot", "link.svg"},
         "torvel-check: cannot write the plot link.svg: it is the input file calconc.dat\n"},
    };
    for (const auto& c : refused) {
        const CheckResult result = runCheck(host, c.arguments);
        EXPECT_EQ(result.status, CheckUsage) << c.errors;
        EXPECT_EQ(result.errors, c.errors);
    }
    EXPECT_FALSE(host.exists(Dir + "/RESULTS.DAT"));
    EXPECT_FALSE(host.exists(Dir + "/CAL.SVG"));
    EXPECT_EQ(host.contentOf(Dir + "/results.dat"), fixture("clean.dat"));
    EXPECT_EQ(host.contentOf(Dir + "/calconc.dat"), fixture("clean-cal.dat"));

    // A plot is an SVG file; the plot and the flags file are two files.
    const CheckResult notSvg =
        runCheck(host, {"results.dat", "calconc.dat", "--plot", "RESULTS.DAT"});
    EXPECT_EQ(notSvg.status, CheckUsage);
    EXPECT_NE(notSvg.errors.find("the plot's name must end in .svg"), Text::npos);
    const CheckResult same =
        runCheck(host, {"results.dat", "calconc.dat", "--plot", "a.svg", "--flags", "A.SVG"});
    EXPECT_EQ(same.status, CheckUsage);

    const CheckResult nowhere =
        runCheck(host, {"results.dat", "calconc.dat", "--plot", "no/p.svg"});
    EXPECT_EQ(nowhere.status, CheckUsage);
    EXPECT_NE(nowhere.errors.find("cannot write the plot no/p.svg"), Text::npos);
    // The JSON document gives the status that the unwritten plot makes, in words too.
    const CheckResult nowhereJson =
        runCheck(host, {"--format=json", "results.dat", "calconc.dat", "--plot", "no/p.svg"});
    EXPECT_EQ(nowhereJson.status, CheckUsage);
    EXPECT_NE(nowhereJson.output.find("\"status_text\": \"a plot or flags file that cannot be "
                                      "written\",\n  \"status\": 2\n}"),
              Text::npos)
        << nowhereJson.output;
}

TEST(CheckRun, NoPlotOrFlagsWhenTorvelWouldStop) {
    MemoryHost host = hostWith({{"results.dat", "CO2\r\n"}, {"calconc.dat", ""}});
    const CheckResult result =
        runCheck(host, {"results.dat", "calconc.dat", "--plot", "p.svg", "--flags", "f.txt"});
    EXPECT_EQ(result.status, CheckError);
    EXPECT_FALSE(host.exists(Dir + "/p.svg"));
    EXPECT_FALSE(host.exists(Dir + "/f.txt"));
    EXPECT_EQ(result.errors,
              "torvel-check: no plot, since torvel would stop with a run-time error\n"
              "torvel-check: no flags file, since torvel would stop with a run-time error\n");
    EXPECT_NE(result.output.find("Input past end of file in module TORVEL"), Text::npos);
}

// The flags file has the shape of torvel's table: its header, its rows, its time column; the
// cells of the example say what the report says of them (rows 1 and 2 before the first
// references, row 3 CO2 computed while CH4's record is its first reference, row 19 CO2 after its
// last reference).
TEST(CheckRun, FlagsFileHasTheShapeOfTheTable) {
    MemoryHost host = exampleHost();
    runCheck(host, {"--flags", "flags.txt", "example.dat", "example-cal.dat"});
    const Text flags = host.contentOf(Dir + "/flags.txt");
    const auto table =
        torvelTable(fixture("examples/results.dat"), fixture("examples/calconc.dat"));
    std::vector<std::vector<Text>> rows;
    std::size_t at = 0;
    while (at < flags.size()) {
        const std::size_t end = flags.find("\r\n", at);
        ASSERT_NE(end, Text::npos) << "every line ends with CR LF";
        std::vector<Text> cells;
        std::size_t from = at;
        for (std::size_t tab; (tab = flags.find('\t', from)) < end; from = tab + 1)
            cells.push_back(flags.substr(from, tab - from));
        cells.push_back(flags.substr(from, end - from));
        rows.push_back(cells);
        at = end + 2;
    }
    ASSERT_EQ(rows.size(), table.size());
    EXPECT_EQ(rows[0], table[0]);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), table[r].size());
        EXPECT_EQ(rows[r][0], table[r][0]);
    }
    EXPECT_EQ(rows[1], (std::vector<Text>{"84030", "before-first", "before-first"}));
    EXPECT_EQ(rows[2], (std::vector<Text>{"84180", "before-first", "before-first"}));
    EXPECT_EQ(rows[3], (std::vector<Text>{"84480", "computed", "reference"}));
    EXPECT_EQ(rows[19][1], "after-last");
}

// The example under docs/ is what torvel-check gives for the example data set: the report, the
// JSON, the flags and the plot. After a change, make them again from the source tree (and the
// PNG with src/check/plot_pngs.sh docs/torvel-check-example.svg):
//   torvel-check --plot docs/torvel-check-example.svg --flags docs/torvel-check-example-flags.txt
//       examples/results.dat examples/calconc.dat > docs/torvel-check-example.txt
//   torvel-check --format=json examples/results.dat examples/calconc.dat
//       > docs/torvel-check-example.json
TEST(CheckRun, DocsShowTheExampleAsItIs) {
    MemoryHost host = hostWith({{"examples/results.dat", fixture("examples/results.dat")},
                                {"examples/calconc.dat", fixture("examples/calconc.dat")}});
    const CheckResult result = runCheck(host, {"--plot", "example.svg", "--flags", "flags.txt",
                                               "examples/results.dat", "examples/calconc.dat"});
    EXPECT_EQ(result.status, CheckClean);
    EXPECT_EQ(result.output, fixture("docs/torvel-check-example.txt"));
    EXPECT_EQ(host.contentOf(Dir + "/example.svg"), fixture("docs/torvel-check-example.svg"));
    EXPECT_EQ(host.contentOf(Dir + "/flags.txt"), fixture("docs/torvel-check-example-flags.txt"));
    const CheckResult json =
        runCheck(host, {"--format=json", "examples/results.dat", "examples/calconc.dat"});
    EXPECT_EQ(json.output, fixture("docs/torvel-check-example.json"));
}

// Each file is read once, so a device serves as well as a file: the same report.
TEST(CheckRun, ADeviceIsCheckedAsItsFileWouldBe) {
    MemoryHost host = exampleHost();
    const CheckResult fromFile = runCheck(host, {"results.dat", "calconc.dat"});
    host.standardInputBytes = host.contentOf(Dir + "/calconc.dat");
    const CheckResult fromDevice = runCheck(host, {"results.dat", "CONS:"});
    EXPECT_EQ(fromDevice.status, fromFile.status);
    EXPECT_EQ(fromDevice.errors, "");
    EXPECT_NE(fromDevice.output.find("Calibration entries in CONS:"), Text::npos);
    EXPECT_EQ(fromDevice.output.substr(fromDevice.output.find("Table as torvel")),
              fromFile.output.substr(fromFile.output.find("Table as torvel")));
}

// Many data sets at once: a line each, with its grade, its counts and torvel's status, and the
// status of the highest grade at the end.
TEST(CheckRun, SummaryOfAList) {
    MemoryHost host = exampleHost();
    host.addFile(Dir + "/season.txt",
                 "# a season\r\n"
                 "results.dat\tcalconc.dat\r\n"
                 "\r\n"
                 "outside.dat\tcalconc.dat\n"
                 "results.dat\tunmatched.dat\n"
                 "missing.dat\tcalconc.dat\n");
    const CheckResult result = runCheck(host, {"--summary", "season.txt"});
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output,
              "results\tcalibration\tgrade\terrors\twarnings\tnotes\ttorvel status\n"
              "results.dat\tcalconc.dat\tnone\t0\t0\t0\t0\n"
              "outside.dat\tcalconc.dat\tnote\t0\t0\t3\t0\n"
              "results.dat\tunmatched.dat\twarning\t0\t1\t1\t0\n"
              "missing.dat\tcalconc.dat\terror\t1\t0\t0\t1\n"
              "highest grade: error; status 3\n");
    EXPECT_EQ(result.status, CheckError);

    host.addFile(Dir + "/fine.txt", "results.dat\tcalconc.dat\noutside.dat\tcalconc.dat\n");
    EXPECT_EQ(runCheck(host, {"--summary=fine.txt"}).status, CheckClean);
    EXPECT_EQ(runCheck(host, {"--summary=fine.txt", "--fail-on=note"}).status, CheckFindings);
    const CheckResult json = runCheck(host, {"--summary=fine.txt", "--format=json"});
    EXPECT_NE(json.output.find("\n  \"grade\": \"note\",\n  \"status\": 0\n}\n"), Text::npos)
        << json.output;

    const std::pair<Text, const char*> bad[] = {
        {"results.dat calconc.dat\n",
         "line 1 of the list: expected the results file and the "
         "calibration file separated by one TAB"},
        {"\nresults.dat\tcal\tx\n", "line 2 of the list: expected"},
        {"my results.dat\tcalconc.dat\n",
         "line 1 of the list: torvel cannot be given the file "
         "name 'my results.dat'"},
    };
    for (const auto& [list, text] : bad) {
        host.addFile(Dir + "/bad.txt", list);
        const CheckResult refused = runCheck(host, {"--summary", "bad.txt"});
        EXPECT_EQ(refused.status, CheckUsage);
        EXPECT_NE(refused.errors.find(text), Text::npos) << refused.errors;
    }
    EXPECT_EQ(runCheck(host, {"--summary", "none.txt"}).status, CheckUsage);
    EXPECT_EQ(runCheck(host, {"--summary", "fine.txt", "results.dat"}).status, CheckUsage);
}

}  // namespace
}  // namespace torvel
