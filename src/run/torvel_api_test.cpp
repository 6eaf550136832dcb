#include "torvel/torvel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run/run_testing.h"

namespace torvel {
namespace {

std::string fileBytes(const std::string& name) {
    std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(RunOnContents, GivesTheExampleTable) {
    const RunOutcome outcome =
        runOnContents(fileBytes("examples/results.dat"), fileBytes("examples/calconc.dat"));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.console, "");
    EXPECT_EQ(outcome.output, fileBytes("examples/expected-table.txt"));
}

TEST(RunOnContents, ReportsARunErrorAndLeavesTheOutputEmpty) {
    // The results file ends after its first line, so reading the ignored second line fails.
    const RunOutcome outcome = runOnContents("CO2", fixtures::Calibration);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(fixtures::isReport(outcome.console, "Input past end of file")) << outcome.console;
    EXPECT_EQ(outcome.output, "");
    // The end names the error, and its report line is the console's, without the line ends.
    EXPECT_EQ(outcome.errorNumber, 62);
    EXPECT_EQ(outcome.errorMessage, "Input past end of file");
    EXPECT_EQ("\r\n" + outcome.errorReport + "\r\n", outcome.console);
}

TEST(RunOnContents, RunsAreIndependent) {
    const std::string results = fixtures::resultsWithSamples(3);
    const RunOutcome first = runOnContents(results, fixtures::Calibration);
    runOnContents("CO2;CH4", "");
    const RunOutcome again = runOnContents(results, fixtures::Calibration);
    EXPECT_EQ(first.output, fixtures::tableWithSamples(3));
    EXPECT_EQ(again.output, first.output);
    EXPECT_EQ(again.status, 0);
}

}  // namespace
}  // namespace torvel
