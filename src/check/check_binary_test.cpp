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

TEST(CheckBinary, PlotAndFlagsOnDisk) {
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
}

// On disk: a check that torvel would stop on leaves the plot and the flags file of an earlier
// run empty, and so does one whose flags file cannot be written; a refused command line leaves
// them as they were.
TEST(CheckBinary, NoPlotOrFlagsOfAnEarlierRunOnDisk) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string plot = directory.path() + "/drift.svg";
    const std::string flags = directory.path() + "/flags.txt";
    const auto earlier = [&] {
        std::ofstream(plot) << "an earlier plot";
        std::ofstream(flags) << "earlier flags";
    };
    const std::string outputs = "--plot '" + plot + "' --flags '" + flags + "' ";
    earlier();
    EXPECT_EQ(runCheck(outputs + Data + "empty-line.dat " + Data + "clean-cal.dat").status, 3);
    EXPECT_EQ(contentOf(plot), "");
    EXPECT_EQ(contentOf(flags), "");
    earlier();
    EXPECT_EQ(runCheck(outputs + "--bogus examples/results.dat examples/calconc.dat").status, 2);
    EXPECT_EQ(contentOf(plot), "an earlier plot");
    EXPECT_EQ(contentOf(flags), "earlier flags");
    const CheckRun unwritable = runCheck("--plot '" + plot + "' --flags '" + directory.path() +
                                         "/none/flags.txt' examples/results.dat "
                                         "examples/calconc.dat");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(contentOf(plot), "");
    EXPECT_NE(unwritable.output.find("; " + plot + " is left empty\n"), std::string::npos)
        << unwritable.output;
}

// The summary read back by a TSV reader (Python's csv module, TAB-delimited, its default
// quoting): a header of names without blanks, then a row of nine cells for every data set of the
// list, named as the list names them, the list read by an absolute name from another folder;
// the totals are on the standard error. The list of the fixtures names them from its folder.
TEST(CheckBinary, SummaryReadBackAsTsv) {
    if (std::system("test -x /usr/bin/python3") != 0) GTEST_SKIP() << "no /usr/bin/python3";
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string list = std::string(TORVEL_SOURCE_DIR) + "/" + Data + "data-sets.txt";
    const std::string reader = directory.path() + "/read.py";
    std::ofstream(reader) << R"(import csv, re, sys
rows = list(csv.reader(open(sys.argv[1], newline=""), delimiter="\t"))
listed = [line.split("\t") for line in open(sys.argv[2]).read().splitlines()
          if line and not line.startswith("#")]
header = ["results", "calibration", "grade", "errors", "warnings", "notes", "torvel_status",
          "status", "codes"]
assert rows[0] == header, rows[0]
assert len(rows) == len(listed) + 1, (len(rows), len(listed))
for row, names in zip(rows[1:], listed):
    assert len(row) == 9 and row[:2] == names, row
    assert row[2] in ("none", "note", "warning", "error"), row
    assert (row[2] == "error") == (row[3] != "0"), row
    assert all(cell.isdigit() for cell in row[3:8]), row
    codes = row[8].split(",") if row[8] else []
    assert len(codes) == len(set(codes)) and all(re.fullmatch("[a-z0-9]+(-[a-z0-9]+)*", c) for c in codes), row
    assert (row[2] == "none") == (codes == []), row
    assert row[2] != "error" or row[6] == "1", row
print("read", len(rows) - 1)
)";
    const std::string table = directory.path() + "/summary.tsv";
    const CheckRun run = runShell("cd '" + directory.path() + "' && \"$TORVEL_CHECK\" --summary '" +
                                  list + "' >summary.tsv");
    EXPECT_EQ(run.status, 3);  // some fixtures are errors
    EXPECT_NE(run.output.find("torvel-check: "), std::string::npos);
    EXPECT_NE(run.output.find(" data sets, highest grade error; status 3\n"), std::string::npos)
        << run.output;
    const CheckRun read = runShell("/usr/bin/python3 '" + reader + "' '" + table + "' '" + list + "'");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output.rfind("read ", 0), 0u) << read.output;
    // No fixture of the list is missing from where the list names it.
    EXPECT_EQ(contentOf(table).find("cannot-open"), std::string::npos) << contentOf(table);

    // A list beside its data sets, read from elsewhere by a name with '..'.
    const std::string season = directory.path() + "/season";
    ASSERT_EQ(std::system(("mkdir -p '" + season + "/run1'").c_str()), 0);
    std::ofstream(season + "/run1/results.dat")
        << contentOf(std::string(TORVEL_SOURCE_DIR) + "/examples/results.dat");
    std::ofstream(season + "/calconc.dat")
        << contentOf(std::string(TORVEL_SOURCE_DIR) + "/examples/calconc.dat");
    std::ofstream(season + "/list.txt") << "run1/results.dat\tcalconc.dat\n"
                                        << "run1/results.dat\t../season/calconc.dat\n";
    const CheckRun seasonRun =
        runShell("cd '" + season + "/run1' && \"$TORVEL_CHECK\" --summary ../../season/list.txt");
    EXPECT_EQ(seasonRun.status, 0) << seasonRun.output;
    EXPECT_NE(seasonRun.output.find("run1/results.dat\tcalconc.dat\tnote\t0\t0\t2\t0\t0\t"),
              std::string::npos)
        << seasonRun.output;
    EXPECT_NE(seasonRun.output.find("run1/results.dat\t../season/calconc.dat\tnote\t0\t0\t2\t0\t0\t"),
              std::string::npos)
        << seasonRun.output;
}

}  // namespace
