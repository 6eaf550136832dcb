// The built torvel-check on the fixture files: its exit status and what it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct CheckRun {
    int status;
    std::string output;
};

// Runs torvel-check with the arguments, the standard error joined to the output, in the
// source tree so that the fixtures are named as a user names them.
CheckRun runCheck(const std::string& arguments) {
    const std::string command = std::string("cd '") + TORVEL_SOURCE_DIR + "' && '" +
                                TORVEL_CHECK_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::string Data = "src/check/testdata/";

TEST(CheckBinary, CleanDataSetIsStatusZero) {
    const CheckRun run = runCheck(Data + "clean.dat " + Data + "clean-cal.dat");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\nWarnings: none\n"), std::string::npos) << run.output;
}

TEST(CheckBinary, EachTrapIsStatusOneWithItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"clean.dat cal-lf-only.dat", "cal-lf-only.dat line 1: the line ends with LF alone"},
        {"clean.dat cal-tab.dat", "cal-tab.dat line 2: a TAB stands between name and value"},
        {"clean.dat cal-unmatched.dat", "cal-unmatched.dat line 2: \"METHANE\" names no channel"},
        {"empty-line.dat clean-cal.dat", "empty-line.dat line 15: an empty line among the records"},
        {"outside-refs.dat clean-cal.dat", "outside-refs.dat line 3, record 1: 1 CO2 sample"},
        {"day-shift.dat clean-cal.dat", "day-shift.dat line 6, record 4: the first record of CH4"},
        {"long-gap.dat clean-cal.dat", "long-gap.dat line 15, record 13: CO2 goes 2 h 04 min"},
    };
    for (const auto& [files, warning] : cases) {
        const std::size_t blank = files.find(' ');
        const CheckRun run =
            runCheck(Data + files.substr(0, blank) + " " + Data + files.substr(blank + 1));
        EXPECT_EQ(run.status, 1) << files;
        EXPECT_NE(run.output.find("  " + Data + warning), std::string::npos) << run.output;
    }
}

TEST(CheckBinary, ExampleDataSetExplainsItsTable) {
    const CheckRun run = runCheck("examples/results.dat examples/calconc.dat");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Table as torvel writes it: 19 rows, one per CO2 sample\n"),
              std::string::npos)
        << run.output;
}

TEST(CheckBinary, UsageErrorIsStatusTwo) {
    const CheckRun run = runCheck("--plot");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("Usage: torvel-check"), std::string::npos);
}

TEST(CheckBinary, PlotFileOnDisk) {
    char directory[] = "/tmp/torvel-check-test.XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string plot = std::string(directory) + "/drift.svg";
    const CheckRun run =
        runCheck("--plot '" + plot + "' examples/results.dat examples/calconc.dat");
    EXPECT_EQ(run.status, 1);
    std::ifstream in(plot);
    std::stringstream svg;
    svg << in.rdbuf();
    EXPECT_EQ(svg.str().rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.str().find("</svg>\n"), std::string::npos);
    std::remove(plot.c_str());
    std::remove(directory);
}

}  // namespace
