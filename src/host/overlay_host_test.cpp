/*
 * Runs whole command lines over an OverlayHost whose inner host is a MemoryHost in the place of
 * the real file system. The tests check the exit code, the console and the output held in memory,
 * and some compare a listing of the inner host from before and after the run.
 */
#include "host/overlay_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/memory_host.h"
#include "run/run_testing.h"
#include "torvel/torvel.h"

namespace torvel {
namespace {

using namespace fixtures;

const std::string Dir = "/home/user/";
const std::string Output = std::string(OverlayHost::Root) + "/OUT.TXT";

// The entries of the root and of the working directory, each with its content.
std::vector<std::string> snapshot(MemoryHost& host) {
    std::vector<std::string> seen;
    for (const std::string& dir : {std::string("/"), std::string("/home/user/")}) {
        std::vector<std::string> names;
        // A directory is listed without its final slash, except the root, which would become an
        // empty path.
        host.listDirectory(dir == "/" ? dir : dir.substr(0, dir.size() - 1), names);
        for (const std::string& name : names)
            seen.push_back(dir + name + "=" + host.contentOf(dir + name));
    }
    return seen;
}

// The inner names mix upper and lower case, so a test that passes results.dat or CAL.DAT depends
// on the name lookup to find them.
class OverlayHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        inner.addFile(Dir + "Results.Dat", resultsWithSamples(3));
        inner.addFile(Dir + "cal.dat", Calibration);
        inner.addFile(Dir + "old.txt", "old table\r\n");
    }

    MemoryHost inner;
};

TEST_F(OverlayHostTest, ReadsInnerFilesByTheNameRulesAndKeepsTheOutputInMemory) {
    const std::vector<std::string> before = snapshot(inner);
    OverlayHost host(inner);
    EXPECT_EQ(runCommandLine(host, {"results.dat", "CAL.DAT", Output}), 0) << host.console();
    EXPECT_EQ(host.contentOf(Output), tableWithSamples(3));
    EXPECT_EQ(host.console(), "");
    EXPECT_EQ(snapshot(inner), before);
}

TEST_F(OverlayHostTest, InputsInMemoryStandBesideRealOnes) {
    OverlayHost host(inner);
    // The inner host has a cal.dat too; the full path under Root picks the one in memory.
    const std::string calibration = std::string(OverlayHost::Root) + "/CAL.DAT";
    host.addFile(calibration, "CO2 800\r\n");
    EXPECT_EQ(runCommandLine(host, {"Results.Dat", calibration, Output}), 0) << host.console();
    // Each sample is 50 / 100 x 800.
    EXPECT_EQ(host.contentOf(Output), "realtimeTSECS\trealtimeCO2\r\n1\t400\r\n2\t400\r\n3\t400\r\n");
}

// An output name on the inner host is refused as on a read-only file system, and the existing
// file keeps its content: nothing is ever created, cut or written there.
TEST_F(OverlayHostTest, NeverWritesToTheInnerHost) {
    const std::vector<std::string> before = snapshot(inner);
    // new.txt would have to be created and old.txt cut, so both ways to change the inner host are
    // tried. Each pass has its own OverlayHost, so the console holds the report of that run alone.
    for (const char* output : {"new.txt", "old.txt"}) {
        OverlayHost host(inner);
        EXPECT_EQ(runCommandLine(host, {"results.dat", "cal.dat", output}), 1) << output;
        EXPECT_TRUE(isReport(host.console(), "Permission denied")) << host.console();
        EXPECT_EQ(snapshot(inner), before) << output;
    }
}

TEST_F(OverlayHostTest, TheStandardInputIsEmptyAndNoTerminal) {
    // The inner host offers input and claims to be a terminal. Were either passed on, the run
    // could read a line instead of meeting the end of the input, or wait for a key.
    inner.standardInputBytes = "CO2\r\nline two\r\n";
    inner.inputIsTerminal = inner.outputIsTerminal = true;
    OverlayHost host(inner);
    EXPECT_EQ(runCommandLine(host, {"KYBD:", "cal.dat", Output}), 1);
    EXPECT_TRUE(isReport(host.console(), "Input past end of file")) << host.console();
    EXPECT_EQ(inner.keysAwaited, 0);
    EXPECT_EQ(inner.console, "");
}

}  // namespace
}  // namespace torvel
