#include "check/check_run.h"

#include <gtest/gtest.h>

#include "check/check_json.h"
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

// The inputs r.dat (results), c.dat and c.svg, an empty settings file s.txt, the outputs p.svg and
// f.txt of an earlier run (f.txt fails at its 10th byte), a read-only ro.txt, a directory d.svg
// and the device /dev/null.
MemoryHost earlierOutputsHost(const Text& results, const Text& old) {
    MemoryHost host = hostWith({{"r.dat", results},
                                {"c.dat", fixture("clean-cal.dat")},
                                {"c.svg", fixture("clean-cal.dat")},
                                {"s.txt", ""},
                                {"p.svg", old},
                                {"f.txt", old}});
    host.addFile(Dir + "/ro.txt", old, false);
    host.addDirectory(Dir + "/d.svg");
    host.addDevice("/dev/null");
    host.writeFaults[Dir + "/f.txt"] = HostFault::NoSpace;
    host.writeFaultAtByte[Dir + "/f.txt"] = 10;
    return host;
}

// A check that gives no table (torvel would stop) or cannot write one of its outputs leaves no
// plot or flags file of an earlier run: each is left empty, and none is made. An input keeps its
// bytes, and so does a file that cannot be emptied, which makes the status 2.
TEST(CheckRun, NoPlotOrFlagsOfAnEarlierRunOutlivesOneThatGivesNone) {
    const Text old = "old bytes of an earlier run";
    const Text stops = "CO2\r\n";  // torvel stops reading: Input past end of file
    struct Case {
        const char* what;
        std::vector<Text> arguments;
        Text results;  // the bytes of r.dat
        int status;
        Text plot;   // p.svg after the run: "old", "" or "new" (this run's plot)
        Text flags;  // f.txt after the run, the same
        Text errors;
    };
    const Text noPlot = "torvel-check: no plot, since torvel would stop with a run-time error";
    const Text noFlags =
        "torvel-check: no flags file, since torvel would stop with a run-time error";
    const Case cases[] = {
        {"torvel would stop", {"--plot", "p.svg", "--flags", "f.txt", "r.dat", "c.dat"}, stops,
         CheckError, "", "",
         noPlot + "; p.svg is left empty\n" + noFlags + "; f.txt is left empty\n"},
        {"the flags file cannot be written",
         {"--plot", "p.svg", "--flags", "no/f.txt", "r.dat", "c.dat"}, fixture("clean.dat"),
         CheckUsage, "", "old",
         "torvel-check: cannot write the flags file no/f.txt: no such file\n"
         "torvel-check: no plot, since the flags file cannot be written; p.svg is left empty\n"},
        {"the flags file fails while it is written", {"--plot", "p.svg", "--flags", "f.txt",
         "r.dat", "c.dat"}, fixture("clean.dat"), CheckUsage, "", "",
         "torvel-check: cannot write the flags file f.txt: no space left\n"
         "torvel-check: no plot, since the flags file cannot be written; p.svg is left empty\n"
         "torvel-check: no flags file, as it cannot be written; f.txt is left empty\n"},
        {"the plot is refused", {"--plot", "C.SVG", "--flags", "f.txt", "r.dat", "c.svg"},
         fixture("clean.dat"), CheckUsage, "old", "",
         "torvel-check: cannot write the plot C.SVG: torvel would find the input file c.svg "
         "under that name\ntorvel-check: no flags file, since the plot cannot be written; "
         "f.txt is left empty\n"},
        {"an input as the flags file", {"--plot", "p.svg", "--flags", "c.dat", "r.dat", "c.dat"},
         stops, CheckError, "", "old",
         noPlot + "; p.svg is left empty\n" + noFlags +
             "; c.dat is left as it is: it is the input file c.dat\n"},
        {"the settings file as the flags file",
         {"--settings", "s.txt", "--flags", "s.txt", "r.dat", "c.dat"}, stops, CheckError, "old",
         "old", noFlags + "; s.txt is left as it is: it is the input file s.txt\n"},
        {"a read-only flags file", {"--flags", "ro.txt", "r.dat", "c.dat"}, stops, CheckUsage,
         "old", "old", noFlags + "; cannot empty ro.txt: permission denied\n"},
        {"a directory and a device", {"--plot", "d.svg", "--flags", "/dev/null", "r.dat", "c.dat"},
         stops, CheckError, "old", "old", noPlot + "\n" + noFlags + "\n"},
        {"both written", {"--plot", "p.svg", "--flags", "f.txt", "r.dat", "c.dat"},
         fixture("clean.dat"), CheckClean, "new", "new", ""},
    };
    for (const Case& c : cases) {
        MemoryHost host = earlierOutputsHost(c.results, old);
        if (Text(c.what) == "both written") host.writeFaults.clear();
        const CheckResult result = runCheck(host, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.errors, c.errors) << c.what;
        const auto expect = [&](const Text& name, const Text& left, const char* begins) {
            const Text bytes = host.contentOf(Dir + "/" + name);
            if (left == "new")
                EXPECT_EQ(bytes.rfind(begins, 0), 0u) << c.what << ": " << name;
            else
                EXPECT_EQ(bytes, left == "old" ? old : "") << c.what << ": " << name;
        };
        expect("p.svg", c.plot, "<?xml");
        expect("f.txt", c.flags, "realtimeTSECS\t");
        EXPECT_EQ(host.contentOf(Dir + "/r.dat"), c.results) << c.what;
        for (const char* input : {"/c.dat", "/c.svg"})
            EXPECT_EQ(host.contentOf(Dir + input), fixture("clean-cal.dat")) << c.what;
        EXPECT_EQ(host.contentOf(Dir + "/s.txt"), "") << c.what;
        EXPECT_EQ(host.contentOf(Dir + "/ro.txt"), old) << c.what;
        EXPECT_FALSE(host.exists(Dir + "/no/f.txt")) << c.what;
        EXPECT_FALSE(host.exists(Dir + "/C.SVG")) << c.what;
        EXPECT_EQ(host.openHandles(), 0) << c.what;
    }
}

// An input that torvel cannot open by its name, so that names cannot be compared by torvel's
// rules, is never emptied all the same: not by its own name, not through a link. Nor is a file
// when an input's file cannot be looked at to tell them apart.
TEST(CheckRun, AnOutputThatMayBeAnInputIsNeverEmptied) {
    MemoryHost host = hostWith({{"r.1.dat", fixture("clean.dat")},  // two points: Bad file name
                                {"c.dat", fixture("clean-cal.dat")},
                                {"f.txt", "old"}});
    host.addLink(Dir + "/l.txt", Dir + "/r.1.dat");
    for (const Text& flags : {Text("r.1.dat"), Text("l.txt")}) {
        const CheckResult result = runCheck(host, {"--flags", flags, "r.1.dat", "c.dat"});
        EXPECT_EQ(result.status, CheckError) << flags;
        EXPECT_NE(result.errors.find("; " + flags +
                                     " is left as it is: it is the input file r.1.dat\n"),
                  Text::npos)
            << result.errors;
        EXPECT_EQ(host.contentOf(Dir + "/r.1.dat"), fixture("clean.dat"));
    }
    host.pathLimit = 20;  // the input's path, not the flags file's, is too long to look at
    const CheckResult unsure = runCheck(host, {"--flags", "f.txt", "sub/sub/r.1.dat", "c.dat"});
    EXPECT_EQ(unsure.status, CheckUsage);
    EXPECT_NE(unsure.errors.find("; cannot empty f.txt: it cannot be told from the input file "
                                 "sub/sub/r.1.dat"),
              Text::npos)
        << unsure.errors;
    EXPECT_EQ(host.contentOf(Dir + "/f.txt"), "old");
}

// A refused command line changes no file, whatever outputs it names: what it names may not be
// what was meant.
TEST(CheckRun, ARefusedCommandLineTouchesNoOutput) {
    const std::vector<Text> refused[] = {
        {"--plot", "p.svg", "--flags", "f.txt", "--bogus", "r.dat", "c.dat"},
        {"--plot", "p.svg", "--flags", "f.txt", "r.dat"},
        {"--plot", "p.svg", "--flags", "P.SVG", "r.dat", "c.dat"},
        {"--plot", "p.svg", "--flags", "f.txt", "--settings", "none.txt", "r.dat", "c.dat"},
        {"--plot", "p.svg", "--flags", "f.txt", "--set", "nothing=1", "r.dat", "c.dat"},
    };
    for (const auto& arguments : refused) {
        MemoryHost host = hostWith({{"r.dat", "CO2\r\n"},
                                    {"c.dat", fixture("clean-cal.dat")},
                                    {"p.svg", "old plot"},
                                    {"f.txt", "old flags"}});
        EXPECT_EQ(runCheck(host, arguments).status, CheckUsage)
            << testing::PrintToString(arguments);
        EXPECT_EQ(host.contentOf(Dir + "/p.svg"), "old plot");
        EXPECT_EQ(host.contentOf(Dir + "/f.txt"), "old flags");
        EXPECT_TRUE(host.writeSizes.empty());
    }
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

// A lab-wide calibration file of thousands of entries, none of which names a channel of the run:
// a JSON report of many pieces.
Text labWideCalibration() {
    Text calibration = fixture("examples/calconc.dat");
    for (int k = 0; k < 20000; ++k) calibration += "XX" + std::to_string(k) + " 400.12\r\n";
    return calibration;
}

// On the command line the report goes to the standard output, the JSON a piece at a time: the
// bytes, the errors and the status are those of the report made whole.
TEST(CheckRun, TheConsoleGetsTheReportAsItWouldBeWhole) {
    const std::vector<Text> commands[] = {
        {"example.dat", "example-cal.dat"},
        {"--format=json", "example.dat", "example-cal.dat"},
        {"--format=json", "example.dat", "lab.dat"},
        {"--format=json", "missing.dat", "calconc.dat"},
        {"--format=json", "results.dat", "calconc.dat", "--plot", "no/p.svg"},
        {"--format=json", "--summary", "list.txt"},
        {"--help"},
        {"results.dat"},
    };
    for (const std::vector<Text>& arguments : commands) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        MemoryHost host = exampleHost();
        host.addFile(Dir + "/lab.dat", labWideCalibration());
        host.addFile(Dir + "/list.txt", "results.dat\tcalconc.dat\n");
        const CheckResult whole = runCheck(host, arguments);
        const CheckResult console = runCheckOnConsole(host, arguments);
        EXPECT_EQ(host.console, whole.output);
        EXPECT_EQ(console.output, "");
        EXPECT_EQ(console.errors, whole.errors);
        EXPECT_EQ(console.status, whole.status);
    }
}

// A standard output that takes not all of the report (full, failing, or closed when the check
// started) gives what it took, the status of an output that cannot be written and a line that
// says why, never a silent success; nothing more is tried after the first fault.
TEST(CheckRun, AStandardOutputThatFailsIsAnError) {
    const struct Case {
        std::vector<Text> arguments;
        HostFault fault;  // None: closed
        std::size_t atByte;
        const char* why;
    } cases[] = {
        {{"--format=json", "example.dat", "lab.dat"},
         HostFault::NoSpace,
         3 * JsonPieceSize + 17,
         "no space left"},
        {{"--format=json", "example.dat", "lab.dat"}, HostFault::Io, 0, "an input/output error"},
        {{"--format=json", "example.dat", "lab.dat"}, HostFault::None, 0, "it is closed"},
        {{"example.dat", "example-cal.dat"}, HostFault::NoSpace, 100, "no space left"},
        {{"--format=json", "missing.dat", "calconc.dat"},
         HostFault::Other,
         5,
         "the system refused it"},
        {{"--version"}, HostFault::None, 0, "it is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        MemoryHost host = exampleHost();
        host.addFile(Dir + "/lab.dat", labWideCalibration());
        const CheckResult whole = runCheck(host, c.arguments);
        ASSERT_GT(whole.output.size(), c.atByte);
        if (c.fault == HostFault::None) {
            host.closeStandardStream(host.standardOutput());
        } else {
            host.consoleFault = c.fault;
            host.consoleFaultAtByte = c.atByte;
        }
        const CheckResult result = runCheckOnConsole(host, c.arguments);
        EXPECT_EQ(result.status, CheckUsage);
        EXPECT_EQ(host.console, whole.output.substr(0, c.atByte));
        EXPECT_EQ(result.errors, whole.errors +
                                     "torvel-check: cannot write the report to the standard "
                                     "output: " +
                                     c.why + "\n");
    }
    // Nothing to write, nothing to fail: a usage error says only what is wrong with the command.
    MemoryHost host = exampleHost();
    host.closeStandardStream(host.standardOutput());
    EXPECT_EQ(runCheckOnConsole(host, {"results.dat"}).errors,
              runCheck(host, {"results.dat"}).errors);
}

// The cells of a TSV text, as a reader of that format takes them: a line a row, split at every
// TAB, with no quoting; a last line without its line end is a row too.
std::vector<std::vector<Text>> tsvRows(const Text& text) {
    std::vector<std::vector<Text>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == Text::npos) end = text.size();
        std::vector<Text> cells(1);
        for (std::size_t k = at; k < end; ++k)
            if (text[k] == '\t')
                cells.emplace_back();
            else
                cells.back() += text[k];
        rows.push_back(cells);
        at = end + 1;
    }
    return rows;
}

// Many data sets at once: pure TSV, a header of names without blanks and a row for each data
// set, with its grade, counts, torvel's status, its own status and the codes of its findings,
// each once; the totals go to the standard error. The codes by hand: clean.dat has CO2 and CH4,
// which clean-cal.dat both names; outside-refs.dat has a CO2 sample before the first reference,
// one after the last and, so, two references of a channel; cal-unmatched.dat names METHANE,
// not CH4; cal-three.dat names two channels that the run lacks, in a row: one note for both.
TEST(CheckRun, SummaryOfAList) {
    MemoryHost host = exampleHost();
    host.addFile(Dir + "/cal-three.dat", "CO2 400.12\r\nCH4 1.9021\r\nN2O 0.33\r\nSF6 0.01\r\n");
    host.addFile(Dir + "/season.txt",
                 "# a season\r\n"
                 "results.dat\tcalconc.dat\r\n"
                 "\r\n"
                 "outside.dat\tcalconc.dat\n"
                 "results.dat\tunmatched.dat\n"
                 "missing.dat\tcalconc.dat\n"
                 "results.dat\tcal-three.dat\n");
    const CheckResult result = runCheck(host, {"--summary", "season.txt"});
    EXPECT_EQ(result.errors, "torvel-check: 5 data sets, highest grade error; status 3\n");
    EXPECT_EQ(result.status, CheckError);
    const std::vector<std::vector<Text>> expected = {
        {"results", "calibration", "grade", "errors", "warnings", "notes", "torvel_status",
         "status", "codes"},
        {"results.dat", "calconc.dat", "none", "0", "0", "0", "0", "0", ""},
        {"outside.dat", "calconc.dat", "note", "0", "0", "3", "0", "0",
         "before-first-reference,two-references,after-last-reference"},
        {"results.dat", "unmatched.dat", "warning", "0", "1", "1", "0", "1",
         "uncalibrated-channel,unmatched-entry"},
        {"missing.dat", "calconc.dat", "error", "1", "0", "0", "1", "3", "cannot-open"},
        {"results.dat", "cal-three.dat", "note", "0", "0", "1", "0", "0", "unmatched-entry"},
    };
    EXPECT_EQ(tsvRows(result.output), expected);
    EXPECT_EQ(result.output.back(), '\n');

    host.addFile(Dir + "/fine.txt", "results.dat\tcalconc.dat\noutside.dat\tcalconc.dat\n");
    EXPECT_EQ(runCheck(host, {"--summary=fine.txt"}).status, CheckClean);
    EXPECT_EQ(runCheck(host, {"--summary=fine.txt", "--fail-on=note"}).status, CheckFindings);
    const CheckResult json = runCheck(host, {"--summary=fine.txt", "--format=json"});
    EXPECT_NE(json.output.find("\n  \"grade\": \"note\",\n  \"status\": 0\n}\n"), Text::npos)
        << json.output;
    EXPECT_EQ(json.errors, "");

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
        EXPECT_EQ(refused.output, "");
    }
    EXPECT_EQ(runCheck(host, {"--summary", "none.txt"}).status, CheckUsage);
    EXPECT_EQ(runCheck(host, {"--summary", "fine.txt", "results.dat"}).status, CheckUsage);
}

// A list names its data sets from its own folder, wherever it is read from; an absolute name
// stays absolute, and a name climbs out of the folder with '..'. A name that torvel would not
// take stands in its cell as the report shows it, with a double quote that a CSV reader would
// take for quoting as \x22.
TEST(CheckRun, SummaryNamesFromTheListsFolder) {
    MemoryHost host = exampleHost();
    // The same names in the working directory give other grades, so a name taken from there
    // would show.
    host.addFile(Dir + "/a/results.dat", fixture("clean-cal.dat"));
    host.addFile(Dir + "/season/a/results.dat", fixture("clean.dat"));
    host.addFile(Dir + "/season/calconc.dat", fixture("clean-cal.dat"));
    host.addFile(Dir + "/season/list.txt",
                 "a/results.dat\tcalconc.dat\n"
                 "a/results.dat\t../unmatched.dat\n"
                 "/home/user/outside.dat\tcalconc.dat\n"
                 "\"a.dat\tcalconc.dat\n");
    const std::vector<std::vector<Text>> expected = {
        {"a/results.dat", "calconc.dat", "none"},
        {"a/results.dat", "../unmatched.dat", "warning"},
        {"/home/user/outside.dat", "calconc.dat", "note"},
        {"\\x22a.dat", "calconc.dat", "error"},
    };
    // (The list by an absolute name, or one with '..', is tried on disk: the memory host does
    // not apply the '..' of an absolute path.)
    const std::pair<Text, Text> fromWhere[] = {
        {Dir, "season/list.txt"}, {"/", "home/user/season/list.txt"}, {"/home", "user/season/list.txt"}};
    for (const auto& [working, list] : fromWhere) {
        host.workingDirectoryPath = working;
        const CheckResult result = runCheck(host, {"--summary", list});
        const auto rows = tsvRows(result.output);
        ASSERT_EQ(rows.size(), expected.size() + 1) << result.output;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(rows[k + 1].size(), 9u);
            EXPECT_EQ(std::vector<Text>(rows[k + 1].begin(), rows[k + 1].begin() + 3),
                      expected[k])
                << working;
        }
    }
}

}  // namespace
}  // namespace torvel
