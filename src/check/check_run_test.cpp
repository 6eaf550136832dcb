#include "check/check_run.h"

#include <gtest/gtest.h>

#include "check/check_test_support.h"

namespace torvel {
namespace {

const std::string Dir = FakeDirectory;

MemoryHost exampleHost() {
    return hostWith({{"results.dat", fixture("clean.dat")},
                     {"calconc.dat", fixture("clean-cal.dat")},
                     {"outside.dat", fixture("outside-refs.dat")}});
}

TEST(CheckRun, ExitStatusTellsCleanFromWarningsFromUsage) {
    struct Case {
        std::vector<Text> arguments;
        int status;
    };
    const Case cases[] = {
        {{"results.dat", "calconc.dat"}, CheckClean},
        {{"outside.dat", "calconc.dat"}, CheckWarnings},
        {{"missing.dat", "calconc.dat"}, CheckWarnings},
        {{"results.dat"}, CheckUsage},
        {{"--frobnicate", "results.dat", "calconc.dat"}, CheckUsage},
        {{"--help"}, CheckClean},
        {{"--version"}, CheckClean},
    };
    for (const Case& c : cases) {
        MemoryHost host = exampleHost();
        EXPECT_EQ(runCheck(host, c.arguments).status, c.status) << c.arguments[0];
    }
}

TEST(CheckRun, UsageErrorsGoToTheErrorStream) {
    MemoryHost host = exampleHost();
    const CheckResult result = runCheck(host, {"results.dat"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              "torvel-check: expected two files, realtimeResultsFile and calConcFile, not 1\n"
              "Usage: torvel-check [--plot FILE.svg] realtimeResultsFile calConcFile\n"
              "Try 'torvel-check --help' for more.\n");
}

TEST(CheckRun, HelpAndVersion) {
    MemoryHost host = exampleHost();
    const CheckResult help = runCheck(host, {"--help"});
    EXPECT_EQ(help.output.rfind(
                  "Usage: torvel-check [--plot FILE.svg] realtimeResultsFile calConcFile\n", 0),
              0u);
    EXPECT_NE(help.output.find("Exit status: 0"), Text::npos);
    const CheckResult version = runCheck(host, {"--version"});
    EXPECT_EQ(version.output.rfind("torvel-check ", 0), 0u);
    EXPECT_EQ(version.output.back(), '\n');
}

// It reads and never writes: every file keeps its bytes and no file is made, unless a plot is
// asked for, and then only the plot.
TEST(CheckRun, ChangesNoFileButThePlot) {
    MemoryHost host = exampleHost();
    runCheck(host, {"results.dat", "calconc.dat"});
    runCheck(host, {"outside.dat", "calconc.dat"});
    EXPECT_EQ(host.contentOf(Dir + "/results.dat"), fixture("clean.dat"));
    EXPECT_EQ(host.contentOf(Dir + "/calconc.dat"), fixture("clean-cal.dat"));
    EXPECT_EQ(host.openHandles(), 0);
    EXPECT_TRUE(host.writeSizes.empty());

    const CheckResult plotted =
        runCheck(host, {"--plot", "drift.svg", "results.dat", "calconc.dat"});
    EXPECT_EQ(plotted.status, CheckClean);
    EXPECT_EQ(host.contentOf(Dir + "/drift.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(host.openHandles(), 0);
}

TEST(CheckRun, ThePlotReplacesAnOlderOneAndNeverAnInput) {
    MemoryHost host = exampleHost();
    host.addFile(Dir + "/old.svg", Text(100000, 'x'));
    EXPECT_EQ(runCheck(host, {"results.dat", "calconc.dat", "--plot=old.svg"}).status, CheckClean);
    EXPECT_EQ(host.contentOf(Dir + "/old.svg").find("xxxx"), Text::npos);
    EXPECT_EQ(host.contentOf(Dir + "/old.svg").rfind("<?xml", 0), 0u);

    // The input by another spelling, which torvel's name rules reach too.
    const CheckResult refused =
        runCheck(host, {"RESULTS.DAT", "calconc.dat", "--plot", "results.dat"});
    EXPECT_EQ(refused.status, CheckUsage);
    EXPECT_EQ(
        refused.errors,
        "torvel-check: cannot write the plot results.dat: it is the input file RESULTS.DAT\n");
    EXPECT_EQ(host.contentOf(Dir + "/results.dat"), fixture("clean.dat"));

    const CheckResult nowhere =
        runCheck(host, {"results.dat", "calconc.dat", "--plot", "no/p.svg"});
    EXPECT_EQ(nowhere.status, CheckUsage);
    EXPECT_NE(nowhere.errors.find("cannot write the plot no/p.svg"), Text::npos);
}

TEST(CheckRun, NoPlotWhenTorvelWouldStop) {
    MemoryHost host = hostWith({{"results.dat", "CO2\r\n"}, {"calconc.dat", ""}});
    const CheckResult result = runCheck(host, {"results.dat", "calconc.dat", "--plot", "p.svg"});
    EXPECT_EQ(result.status, CheckWarnings);
    EXPECT_FALSE(host.exists(Dir + "/p.svg"));
    EXPECT_NE(result.errors.find("no plot"), Text::npos);
    EXPECT_NE(result.output.find("Input past end of file in module TORVEL"), Text::npos);
}

// The example report and picture under docs/ are what torvel-check gives for the example data
// set; after a change, make them again from the source tree (the PNG with a browser):
//   torvel-check --plot docs/torvel-check-example.svg examples/results.dat examples/calconc.dat
//       > docs/torvel-check-example.txt
TEST(CheckRun, DocsShowTheExampleAsItIs) {
    MemoryHost host = hostWith({{"examples/results.dat", fixture("examples/results.dat")},
                              {"examples/calconc.dat", fixture("examples/calconc.dat")}});
    const CheckResult result =
        runCheck(host, {"--plot", "example.svg", "examples/results.dat", "examples/calconc.dat"});
    EXPECT_EQ(result.output, fixture("docs/torvel-check-example.txt"));
    EXPECT_EQ(host.contentOf(Dir + "/example.svg"), fixture("docs/torvel-check-example.svg"));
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

}  // namespace
}  // namespace torvel
