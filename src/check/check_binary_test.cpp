// The built torvel-check on the fixture files: its exit status and what it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct CheckRun {
    int status;
    std::string output;
};

// Runs a shell command in the source tree, so that the fixtures are named as a user names them,
// with the standard error joined to the output. TORVEL_CHECK and TORVEL name the built programs.
CheckRun runShell(const std::string& command) {
    const std::string line = std::string("cd '") + TORVEL_SOURCE_DIR + "' && TORVEL_CHECK='" +
                             TORVEL_CHECK_BINARY + "' TORVEL='" + TORVEL_BINARY + "' && (" +
                             command + ") 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

CheckRun runCheck(const std::string& arguments) {
    return runShell("\"$TORVEL_CHECK\" " + arguments);
}

const std::string Data = "src/check/testdata/";

// A directory of the test's own, removed with what it holds.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string name = (std::filesystem::temp_directory_path() / "torvel-check-test.XXXXXX");
        path_ = mkdtemp(name.data()) != nullptr ? name : "";
    }
    ~TemporaryDirectory() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(CheckBinary, EachFixtureGivesItsStatusAndFinding) {
    const struct {
        std::string files;
        int status;
        std::string finding;
    } cases[] = {
        {"clean.dat clean-cal.dat", 0, "\nErrors: none\nWarnings: none\nNotes: none\n"},
        {"outside-refs.dat clean-cal.dat", 0, "outside-refs.dat line 3, record 1: 1 CO2 sample"},
        {"clean.dat cal-lf-only.dat", 1, "cal-lf-only.dat line 1: the line ends with LF alone"},
        {"clean.dat cal-tab.dat", 1, "cal-tab.dat line 2: a TAB stands between name and value"},
        {"clean.dat cal-unmatched.dat", 1, "cal-unmatched.dat line 2: \"METHANE\" names no"},
        {"day-shift.dat clean-cal.dat", 1, "day-shift.dat line 6, record 4: the first record of"},
        {"long-gap.dat clean-cal.dat", 1, "long-gap.dat line 15, record 13: CO2 goes 2 h 04 min"},
        {"ch4-lost.dat ../../../examples/calconc.dat", 1,
         "ch4-lost.dat line 7, record 5: from this CH4 record on"},
        {"empty-line.dat clean-cal.dat", 3, "empty-line.dat line 15, record 13: torvel stops"},
        {"line-end-comma.dat ../../../examples/calconc.dat", 3,
         "line-end-comma.dat line 3, record 2: torvel stops reading"},
    };
    for (const auto& c : cases) {
        const std::size_t blank = c.files.find(' ');
        const CheckRun run =
            runCheck(Data + c.files.substr(0, blank) + " " + Data + c.files.substr(blank + 1));
        EXPECT_EQ(run.status, c.status) << c.files;
        EXPECT_NE(run.output.find(c.finding), std::string::npos) << run.output;
    }
}

// The manual's recipe: torvel runs only when the check finds nothing above notes, and so it
// runs on the example data set.
TEST(CheckBinary, TheRecipeRunsTorvelOnTheExample) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string table = directory.path() + "/table.txt";
    const CheckRun run = runShell(
        "\"$TORVEL_CHECK\" examples/results.dat examples/calconc.dat >/dev/null && "
        "\"$TORVEL\" examples/results.dat examples/calconc.dat '" +
        table + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(contentOf(table),
              contentOf(std::string(TORVEL_SOURCE_DIR) + "/examples/expected-table.txt"));
    const std::string other = directory.path() + "/other.txt";
    const CheckRun stopped = runShell("\"$TORVEL_CHECK\" " + Data + "clean.dat " + Data +
                                      "cal-unmatched.dat >/dev/null && \"$TORVEL\" " + Data +
                                      "clean.dat " + Data + "cal-unmatched.dat '" + other + "'");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(contentOf(other), "");
}

TEST(CheckBinary, UsageErrorIsStatusTwo) {
    const CheckRun run = runCheck("--plot");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("Usage: torvel-check"), std::string::npos);
}

TEST(CheckBinary, PlotFlagsAndSummaryOnDisk) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string plot = directory.path() + "/drift.svg";
    const std::string flags = directory.path() + "/flags.txt";
    const CheckRun run = runCheck("--plot '" + plot + "' --flags '" + flags +
                                  "' examples/results.dat examples/calconc.dat");
    EXPECT_EQ(run.status, 0);
    const std::string svg = contentOf(plot);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    EXPECT_EQ(contentOf(flags).rfind("realtimeTSECS\trealtimeCO2\trealtimeCH4\r\n", 0), 0u);

    const std::string list = directory.path() + "/list.txt";
    std::ofstream(list) << "examples/results.dat\texamples/calconc.dat\n"
                        << Data << "clean.dat\t" << Data << "cal-tab.dat\n";
    const CheckRun summary = runCheck("--summary '" + list + "'");
    EXPECT_EQ(summary.status, 1);
    EXPECT_NE(summary.output.find("examples/results.dat\texamples/calconc.dat\tnote\t0\t0\t2\t0\n"),
              std::string::npos)
        << summary.output;
    EXPECT_NE(summary.output.find("\nhighest grade: warning; status 1\n"), std::string::npos);
}

}  // namespace
