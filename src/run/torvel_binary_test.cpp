// End-to-end tests of the built torvel: each runs it in a fresh short directory under /tmp with
// relative names, and checks every byte of its standard output, its files and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/run_fixtures.h"

namespace {

using namespace torvel::fixtures;

namespace fs = std::filesystem;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

const std::string PromptText = "Hit any key to return to system";
// Only a guard against a hanging child; no test depends on how fast a run is.
constexpr auto Patience = std::chrono::seconds(30);

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads what fd gives until it ends, until enough() holds, or until the deadline.
void collect(
    int fd, std::string& into, Clock::time_point deadline,
    const std::function<bool()>& enough = [] { return false; }) {
    while (!enough() && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the end, or EIO once no process has the terminal open
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

// The exit status, or -1 when the child did not end in time (it is killed then), or
// 128 + the signal that ended it.
int waitFor(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether the child still runs; an ended child is left to waitFor.
bool stillRunning(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

struct Outcome {
    int status = -1;
    std::string output;  // standard output and standard error
};

class TorvelBinary : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/torvel-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr) << std::strerror(errno);
        dir = name;
    }

    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir, error);
    }

    void put(const std::string& name, const std::string& bytes) { writeFile(dir / name, bytes); }
    std::string get(const std::string& name) { return readFile(dir / name); }

    // Every name in the directory with its content.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::directory_iterator(dir))
            entries[entry.path().filename()] =
                entry.is_regular_file() ? readFile(entry.path()) : "<not a file>";
        return entries;
    }

    void putInputs(int samples = 1) {
        put("res.dat", resultsWithSamples(samples));
        put("cal.dat", Calibration);
    }

    // Starts torvel in the directory; streams() sets up its standard streams in the child.
    pid_t start(const std::vector<std::string>& arguments, const std::function<void()>& streams) {
        std::vector<char*> argv;
        std::string program = "torvel";
        argv.push_back(program.data());
        std::vector<std::string> words = arguments;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string where = dir.string();
        pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(where.c_str()) != 0) ::_exit(126);
            streams();
            // The disposition a shell would give: a file size limit would end the process,
            // unless torvel itself ignores the signal.
            ::signal(SIGXFSZ, SIG_DFL);
            ::signal(SIGPIPE, SIG_DFL);
            ::execv(TORVEL_BINARY, argv.data());
            ::_exit(127);
        }
        return pid;
    }

    static void redirect(int from, int to) {
        if (::dup2(from, to) < 0) ::_exit(125);
    }

    static void inputFromNull() {
        int null = ::open("/dev/null", O_RDONLY);
        redirect(null, 0);
    }

    // Runs torvel with its standard input from /dev/null and its output into a pipe.
    Outcome run(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = start(arguments, [&] {
            inputFromNull();
            redirect(fds[1], 1);
            redirect(fds[1], 2);
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{fileSizeLimit, fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
            }
        });
        ::close(fds[1]);
        Outcome outcome;
        const auto deadline = Clock::now() + Patience;
        collect(fds[0], outcome.output, deadline);
        ::close(fds[0]);
        outcome.status = waitFor(pid, deadline);
        return outcome;
    }

    fs::path dir;
};

TEST_F(TorvelBinary, UsageLineForAnyWordCountButThree) {
    putInputs();
    put("out.txt", "old\r\n");
    const auto before = files();
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"res.dat", "cal.dat"},
                                                      {"res.dat", "cal.dat", "out.txt", "x"},
                                                      {"res.dat", "cal.dat", "out.txt", "#note"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.output, Usage);
        EXPECT_EQ(files(), before);
    }
}

TEST_F(TorvelBinary, NormalRunFindsFilesWhateverTheirCaseAndCreatesTheOutputAsTyped) {
    put("Res.Dat", resultsWithSamples(3));
    put("CAL.dat", Calibration);
    const Outcome outcome = run({"res.dat", "cal.dat", "Out.Txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("Out.Txt"), tableWithSamples(3));
    EXPECT_EQ(get("Res.Dat"), resultsWithSamples(3));
    EXPECT_EQ(get("CAL.dat"), Calibration);
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(TorvelBinary, NormalRunReplacesAnOlderLongerOutput) {
    putInputs(127);  // a table of more than two blocks
    put("out.txt", std::string(5000, 'o'));
    const Outcome outcome = run({"res.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("out.txt"), tableWithSamples(127));
}

TEST_F(TorvelBinary, MissingResultsFileLeavesTheOutputUntouched) {
    put("cal.dat", Calibration);
    put("out.txt", "old\r\n");
    const Outcome outcome = run({"res.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(isReport(outcome.output, "File not found")) << outcome.output;
    EXPECT_EQ(get("out.txt"), "old\r\n");
}

TEST_F(TorvelBinary, OutputThatReachesAnInputIsAlreadyOpen) {
    putInputs();
    fs::create_symlink("res.dat", dir / "soft.dat");
    fs::create_hard_link(dir / "cal.dat", dir / "hard.dat");
    const std::string absolute = dir.string() + "/res.dat";
    std::string backslashed = "C:" + absolute;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    const auto before = files();
    for (const std::string& output :
         {"res.dat"s, "RES.DAT"s, ".\\res.dat"s, "./res.dat"s, absolute, "c:" + absolute,
          backslashed, "cal.dat"s, "soft.dat"s, "hard.dat"s}) {
        SCOPED_TRACE(output);
        const Outcome outcome = run({"res.dat", "cal.dat", output});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "File already open")) << outcome.output;
        EXPECT_EQ(files(), before);
    }
}

TEST_F(TorvelBinary, RefusedOutputs) {
    struct Case {
        const char* name;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {"read-only file, even for root", "ro.txt", "Path/File access error"},
        {"directory", "outdir", "Path/File access error"},
        {"wildcard", "OUT*.TXT", "Bad file name"},
        {"question mark", "out?.txt", "Bad file name"},
        {"plus sign", "out+.txt", "Bad file name"},
        {"second point", "out.t.txt", "Bad file name"},
        {"missing directory", "nodir/out.txt", "Path not found"},
        {"missing directory, backslash", "nodir\\out.txt", "Path not found"},
        {"a name part that is a file", "cal.dat/out.txt", "Path not found"},
        {"another drive", "D:out.txt", "Device unavailable"},
        {"an unserved device", "LPT1:", "Device unavailable"},
    };
    putInputs();
    put("ro.txt", "old\r\n");
    fs::permissions(dir / "ro.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "outdir");
    const auto before = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run({"res.dat", "cal.dat", c.output});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, c.message)) << outcome.output;
        EXPECT_EQ(files(), before);
    }
}

TEST_F(TorvelBinary, EmptyThirdWordIsABadFileNameOrNumber) {
    putInputs();
    const Outcome outcome = run({"res.dat", "cal.dat", "#note"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(isReport(outcome.output, "Bad file name or number")) << outcome.output;
}

TEST_F(TorvelBinary, FileSizeLimitIsAFullDiskThatKeepsWhatWasStored) {
    putInputs(127);
    for (rlim_t limit : {rlim_t{700}, rlim_t{512}, rlim_t{100}}) {
        SCOPED_TRACE(limit);
        put("out.txt", "old\r\n");
        const Outcome outcome = run({"res.dat", "cal.dat", "out.txt"}, limit);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "Disk full")) << outcome.output;
        EXPECT_EQ(get("out.txt"), tableWithSamples(127).substr(0, limit));
    }
}

TEST_F(TorvelBinary, ReportGoesToARedirectedStandardOutputAsItsBytes) {
    put("cal.dat", Calibration);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const std::string report = (dir / "report.txt").string();
    pid_t pid = start({"res.dat", "cal.dat", "out.txt"}, [&] {
        inputFromNull();
        redirect(::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        redirect(fds[1], 2);
    });
    ::close(fds[1]);
    std::string errors;
    const auto deadline = Clock::now() + Patience;
    collect(fds[0], errors, deadline);
    ::close(fds[0]);
    EXPECT_EQ(waitFor(pid, deadline), 1);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(isReport(get("report.txt"), "File not found")) << get("report.txt");
}

TEST_F(TorvelBinary, ExampleDataSetGivesTheExpectedTable) {
    const fs::path examples = fs::path(TORVEL_SOURCE_DIR) / "examples";
    const fs::path expected = examples / "expected-table.txt";
    if (!fs::exists(expected)) GTEST_SKIP() << "no expected table in " << examples;
    fs::copy_file(examples / "results.dat", dir / "results.dat");
    fs::copy_file(examples / "calconc.dat", dir / "calconc.dat");
    const Outcome outcome = run({"results.dat", "calconc.dat", "table.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("table.txt"), readFile(expected));
}

// The key prompt needs a terminal: a pseudo-terminal whose output is passed unchanged (no
// CR before LF added), so that the bytes seen are the bytes written.
class TorvelTerminal : public TorvelBinary {
protected:
    void SetUp() override {
        TorvelBinary::SetUp();
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
            ::ptsname(master) == nullptr)
            GTEST_SKIP() << "no pseudo-terminal can be opened: " << std::strerror(errno);
        slaveName = ::ptsname(master);
        // Held open here too, so that the terminal does not hang up before the child opens it
        // or when it ends; the end of a run is told by the child's exit instead.
        heldSlave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(heldSlave, 0) << std::strerror(errno);
        put("cal.dat", Calibration);  // the results file is missing: a run-time error
    }

    void TearDown() override {
        if (heldSlave >= 0) ::close(heldSlave);
        if (master >= 0) ::close(master);
        TorvelBinary::TearDown();
    }

    // Runs torvel with the terminal as one stream and the other redirected; no key is pressed.
    void runWithoutKeys(bool terminalIsInput) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = start({"res.dat", "cal.dat", "out.txt"},
                          [&] { attachTerminal(terminalIsInput, !terminalIsInput, fds[1]); });
        ::close(fds[1]);
        const auto deadline = Clock::now() + Patience;
        std::string output;
        if (terminalIsInput) {
            collect(fds[0], output, deadline);
        } else {
            collect(master, output, deadline, [&] { return !stillRunning(pid); });
            collect(master, output, Clock::now() + std::chrono::milliseconds(300));
        }
        ::close(fds[0]);
        EXPECT_EQ(waitFor(pid, deadline), 1);
        EXPECT_TRUE(isReport(output, "File not found")) << output;
    }

    // In the child: the terminal becomes the controlling one, opened as given.
    void attachTerminal(bool asInput, bool asOutput, int pipeOut) {
        ::setsid();
        int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0) ::_exit(123);
        termios mode;
        ::tcgetattr(slave, &mode);
        mode.c_oflag &= static_cast<tcflag_t>(~OPOST);
        ::tcsetattr(slave, TCSANOW, &mode);
        if (asInput)
            redirect(slave, 0);
        else
            inputFromNull();
        redirect(asOutput ? slave : pipeOut, 1);
        redirect(asOutput ? slave : pipeOut, 2);
    }

    int master = -1;
    int heldSlave = -1;
    std::string slaveName;
};

TEST_F(TorvelTerminal, KeyPromptWaitsForOneKey) {
    const std::string expectedPrompt = "\r\n" + PromptText + "\r\n";
    pid_t pid = start({"res.dat", "cal.dat", "out.txt"}, [&] { attachTerminal(true, true, -1); });
    const auto deadline = Clock::now() + Patience;
    std::string output;
    collect(master, output, deadline, [&] { return output.find(PromptText) != std::string::npos; });
    ASSERT_NE(output.find(PromptText), std::string::npos) << output;

    // It waits: no key, no end.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(stillRunning(pid));

    // Keys pressed during the short pause may be discarded; press again until it ends.
    int keys = 0;
    while (stillRunning(pid) && Clock::now() < deadline) {
        ASSERT_EQ(::write(master, "k", 1), 1);
        ++keys;
        collect(master, output, Clock::now() + std::chrono::seconds(2),
                [&] { return !stillRunning(pid); });
    }
    const int status = waitFor(pid, deadline);
    collect(master, output, Clock::now() + std::chrono::milliseconds(300));

    EXPECT_EQ(status, 1);
    const std::size_t promptAt = output.rfind("\r\n" + PromptText);
    ASSERT_NE(promptAt, std::string::npos);
    EXPECT_TRUE(isReport(output.substr(0, promptAt), "File not found")) << output;
    // The key is not echoed (a second key, sent after the wait was over, might be).
    if (keys == 1) {
        EXPECT_EQ(output.substr(promptAt), expectedPrompt);
    }
}

TEST_F(TorvelTerminal, NoPromptWhenTheOutputIsRedirected) {
    runWithoutKeys(true);
}

TEST_F(TorvelTerminal, NoPromptWhenTheInputIsRedirected) {
    runWithoutKeys(false);
}

}  // namespace
