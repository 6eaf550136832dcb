// End-to-end tests of the built torvel: each runs it in a fresh short directory under /tmp, and again
// in a directory deep below it, with relative names, and checks every byte of its standard output,
// its files and its exit status.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/run_testing.h"

namespace {

#ifdef TORVEL_EMULATED
constexpr bool Emulated = true;  // the binary runs under qemu-user
#else
constexpr bool Emulated = false;
#endif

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

// A fresh short directory under /tmp for each test; the tests name their files relative to it.
class BinaryRun : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/torvel-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr) << std::strerror(errno);
        root = dir = name;
    }

    // No run changes an input file.
    void TearDown() override {
        for (const auto& [name, bytes] : inputs) EXPECT_EQ(get(name), bytes) << name;
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Goes down into a directory whose path is longer than 130 characters.
    void goDeep() {
        while (dir.string().size() <= 130) dir /= std::string(40, 'd');
        fs::create_directories(dir);
    }

    void put(const std::string& name, const std::string& bytes) { writeFile(dir / name, bytes); }
    // A file that the runs read: it must keep its content.
    void putInput(const std::string& name, const std::string& bytes) {
        put(name, bytes);
        inputs[name] = bytes;
    }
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
        putInput("res.dat", resultsWithSamples(samples));
        putInput("cal.dat", Calibration);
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

    // Runs torvel with its standard input from /dev/null and its output into a pipe, within a
    // limit of the resource (as ulimit sets it) when one is given.
    Outcome run(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY,
                int resource = RLIMIT_FSIZE) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = start(arguments, [&] {
            inputFromNull();
            redirect(fds[1], 1);
            redirect(fds[1], 2);
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{fileSizeLimit, fileSizeLimit};
                if (::setrlimit(resource, &limit) != 0) ::_exit(124);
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

    // Runs torvel with its standard error into a pipe, which gives the outcome's output;
    // streams() sets up the standard input and output in the child, in torvel's directory.
    Outcome runWithErrors(const std::vector<std::string>& arguments,
                          const std::function<void()>& streams) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = start(arguments, [&] {
            redirect(fds[1], 2);
            streams();
        });
        ::close(fds[1]);
        Outcome outcome;
        const auto deadline = Clock::now() + Patience;
        collect(fds[0], outcome.output, deadline);
        ::close(fds[0]);
        outcome.status = waitFor(pid, deadline);
        return outcome;
    }

    fs::path root;
    fs::path dir;  // where torvel runs
    std::map<std::string, std::string> inputs;
};

// Every test of the binary runs in the short directory and in a deep one: where the user stands
// changes nothing.
enum class Where { Short, Deep };

class TorvelBinary : public BinaryRun, public ::testing::WithParamInterface<Where> {
protected:
    void SetUp() override {
        BinaryRun::SetUp();
        if (GetParam() == Where::Deep) goDeep();
    }
};

std::string whereName(const ::testing::TestParamInfo<Where>& where) {
    return where.param == Where::Short ? "Short" : "Deep";
}

INSTANTIATE_TEST_SUITE_P(Directory, TorvelBinary, ::testing::Values(Where::Short, Where::Deep),
                         whereName);

TEST_P(TorvelBinary, UsageLineForAnyWordCountButThree) {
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

TEST_P(TorvelBinary, NormalRunFindsFilesWhateverTheirCaseAndCreatesTheOutputAsTyped) {
    putInput("Res.Dat", resultsWithSamples(3));
    putInput("CAL.dat", Calibration);
    const Outcome outcome = run({"res.dat", "cal.dat", "Out.Txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("Out.Txt"), tableWithSamples(3));
    EXPECT_EQ(get("Res.Dat"), resultsWithSamples(3));
    EXPECT_EQ(get("CAL.dat"), Calibration);
    EXPECT_EQ(files().size(), 3u);
}

TEST_P(TorvelBinary, NormalRunReplacesAnOlderLongerOutput) {
    putInputs(127);  // a table of more than two blocks
    put("out.txt", std::string(5000, 'o'));
    const Outcome outcome = run({"res.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("out.txt"), tableWithSamples(127));
}

TEST_P(TorvelBinary, MissingResultsFileLeavesTheOutputUntouched) {
    putInput("cal.dat", Calibration);
    put("out.txt", "old\r\n");
    const Outcome outcome = run({"res.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(isReport(outcome.output, "File not found")) << outcome.output;
    EXPECT_EQ(get("out.txt"), "old\r\n");
}

TEST_P(TorvelBinary, OutputThatReachesAnInputIsAlreadyOpen) {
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
          backslashed, "..\\" + dir.filename().string() + "\\res.dat", "cal.dat"s, "soft.dat"s,
          "hard.dat"s}) {
        SCOPED_TRACE(output);
        const Outcome outcome = run({"res.dat", "cal.dat", output});
        EXPECT_EQ(outcome.status, 1);
        // An absolute name counts whole: in the deep directory it is too long.
        const bool fits = (output[0] != '/' && output[1] != ':') || 2 + absolute.size() <= 129;
        EXPECT_TRUE(isReport(outcome.output, fits ? "File already open" : "Bad file name"))
            << outcome.output;
        EXPECT_EQ(files(), before);
    }
}

TEST_P(TorvelBinary, RefusedOutputs) {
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

// Another writer holds the output's lock, as a classic record lock or one of its open file: the
// run stops before it cuts anything, and runs once the lock is free.
TEST_P(TorvelBinary, OutputLockedByAnotherIsRefusedBeforeItIsCut) {
    putInputs();
    for (const int command : {F_SETLK, F_OFD_SETLK}) {
        SCOPED_TRACE(command == F_SETLK ? "record lock" : "lock of an open file");
        put("out.txt", "old\r\n");
        const int held = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(held, 0) << std::strerror(errno);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(held, command, &lock), 0) << std::strerror(errno);
        const Outcome locked = run({"res.dat", "cal.dat", "out.txt"});
        ::close(held);
        EXPECT_EQ(locked.status, 1);
        EXPECT_TRUE(isReport(locked.output, "Permission denied")) << locked.output;
        EXPECT_EQ(get("out.txt"), "old\r\n");

        const Outcome free = run({"res.dat", "cal.dat", "out.txt"});
        EXPECT_EQ(free.status, 0);
        EXPECT_EQ(free.output, "");
        EXPECT_EQ(get("out.txt"), tableWithSamples(1));
    }
}

// Runs started together on one output: each either writes the whole table or stops on the lock
// of the other; the file is the table whatever the order.
TEST_P(TorvelBinary, RunsOnOneOutputNeverMixTheirWrites) {
    putInputs(127);
    const std::string table = tableWithSamples(127);
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        put("out.txt", std::string(6000, 'o'));
        int fds[2][2];
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(::pipe2(fds[i], O_CLOEXEC), 0);
            pids[i] = start({"res.dat", "cal.dat", "out.txt"}, [&] {
                inputFromNull();
                redirect(fds[i][1], 1);
                redirect(fds[i][1], 2);
            });
            ::close(fds[i][1]);
        }
        const auto deadline = Clock::now() + Patience;
        for (int i = 0; i < 2; ++i) {
            std::string output;
            collect(fds[i][0], output, deadline);
            ::close(fds[i][0]);
            const int status = waitFor(pids[i], deadline);
            EXPECT_TRUE((status == 0 && output.empty()) ||
                        (status == 1 && isReport(output, "Permission denied")))
                << status << " " << output;
        }
        EXPECT_EQ(get("out.txt"), table);
    }
}

TEST_P(TorvelBinary, EmptyThirdWordIsABadFileNameOrNumber) {
    putInputs();
    const Outcome outcome = run({"res.dat", "cal.dat", "#note"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(isReport(outcome.output, "Bad file name or number")) << outcome.output;
}

TEST_P(TorvelBinary, FileSizeLimitIsAFullDiskThatKeepsWhatWasStored) {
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

// Memory that runs out is a run-time error like any other: its report, and the files closed as
// the phase leaves them; here, reading a header line, the output is left empty.
TEST_P(TorvelBinary, ExhaustedMemoryIsOutOfMemory) {
    if (Emulated) GTEST_SKIP() << "under the emulator the limit binds the emulator, not torvel";
    constexpr rlim_t AddressSpace = rlim_t{24} << 20;  // as ulimit -v 24576
    putInputs();
    put("out.txt", "old\r\n");
    const Outcome small = run({"res.dat", "cal.dat", "out.txt"}, AddressSpace, RLIMIT_AS);
    // A sanitizer's or an emulator's own reservations do not fit.
    if (small.status != 0)
        GTEST_SKIP() << "torvel does not start within the limit: " << small.output;
    EXPECT_EQ(get("out.txt"), tableWithSamples(1));

    // A legal line of 32 MiB, named CO2 at its end beyond the name width.
    const std::string records = resultsWithSamples(1).substr(std::string("CO2\r\n").size());
    putInput("long.dat", std::string(std::size_t{32} << 20, 'C') + "\r\n" + records);
    put("out.txt", "old\r\n");
    const Outcome outcome = run({"long.dat", "cal.dat", "out.txt"}, AddressSpace, RLIMIT_AS);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(isReport(outcome.output, "Out of memory")) << outcome.output;
    EXPECT_EQ(get("out.txt"), "");

    const Outcome unlimited = run({"long.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(unlimited.output, "");
    EXPECT_EQ(get("out.txt"), "realtimeTSECS\trealtime" + std::string(18, 'C') + "\r\n1\t0\r\n");
}

TEST_P(TorvelBinary, ReportGoesToARedirectedStandardOutputAsItsBytes) {
    putInput("cal.dat", Calibration);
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

TEST_P(TorvelBinary, ExampleDataSetGivesTheExpectedTable) {
    const fs::path examples = fs::path(TORVEL_SOURCE_DIR) / "examples";
    const fs::path expected = examples / "expected-table.txt";
    if (!fs::exists(expected)) GTEST_SKIP() << "no expected table in " << examples;
    putInput("results.dat", readFile(examples / "results.dat"));
    putInput("calconc.dat", readFile(examples / "calconc.dat"));
    const Outcome outcome = run({"results.dat", "calconc.dat", "table.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("table.txt"), readFile(expected));
}

// A device name reads or writes a standard stream; when the shell made that stream an input file,
// the output must not be that file.
TEST_P(TorvelBinary, InputReadThroughAStandardStreamIsNeverTheOutput) {
    putInputs();
    const Outcome keyboard = runWithErrors({"KYBD:", "cal.dat", "res.dat"}, [] {
        redirect(::open("res.dat", O_RDONLY), 0);
        redirect(2, 1);
    });
    EXPECT_EQ(keyboard.status, 1);
    EXPECT_TRUE(isReport(keyboard.output, "File already open")) << keyboard.output;
}

// A standard stream that is a file one of the inputs is never takes the report: the other stream
// takes it, or none; the status tells all the same.
TEST_P(TorvelBinary, ReportNeverGoesIntoAnInput) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int outputFlags;  // how standard output opens the results file, or 0: a pipe
        int errorFlags;   // the same for standard error
        bool reported;    // whether the pipe gets the report
    };
    const Case cases[] = {
        {"the screen appended to the results file",
         {"res.dat", "cal.dat", "SCRN:"},
         O_WRONLY | O_APPEND,
         0,
         true},
        {"the screen over the results file", {"res.dat", "cal.dat", "SCRN:"}, O_RDWR, 0, true},
        {"output appended to an input, a later error",
         {"res.dat", "missing.dat", "out.txt"},
         O_WRONLY | O_APPEND,
         0,
         true},
        {"error appended to an input",
         {"res.dat", "missing.dat", "out.txt"},
         0,
         O_WRONLY | O_APPEND,
         true},
        {"both on the results file",
         {"res.dat", "cal.dat", "SCRN:"},
         O_WRONLY | O_APPEND,
         O_WRONLY | O_APPEND,
         false},
    };
    putInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = start(c.arguments, [&] {
            inputFromNull();
            redirect(c.outputFlags ? ::open("res.dat", c.outputFlags) : fds[1], 1);
            redirect(c.errorFlags ? ::open("res.dat", c.errorFlags) : fds[1], 2);
        });
        ::close(fds[1]);
        std::string output;
        const auto deadline = Clock::now() + Patience;
        collect(fds[0], output, deadline);
        ::close(fds[0]);
        EXPECT_EQ(waitFor(pid, deadline), 1);
        if (c.reported) {
            const std::string message =
                c.arguments[2] == "SCRN:" ? "File already open" : "File not found";
            EXPECT_TRUE(isReport(output, message)) << output;
        } else {
            EXPECT_EQ(output, "");
        }
        EXPECT_EQ(get("res.dat"), resultsWithSamples(1));
        EXPECT_FALSE(fs::exists(dir / "out.txt"));
    }
}

// A pipe or FIFO, by whatever name, gets the table as a disk file would, without being cut.
TEST_P(TorvelBinary, PipeOrFifoAsOutputGetsTheTable) {
    putInputs(127);
    const std::string table = tableWithSamples(127);
    const Outcome standardOutput = run({"res.dat", "cal.dat", "/dev/stdout"});
    EXPECT_EQ(standardOutput.status, 0);
    EXPECT_EQ(standardOutput.output, table);

    ASSERT_EQ(::mkfifo((dir / "out.fifo").c_str(), 0644), 0) << std::strerror(errno);
    const int fifo = ::open((dir / "out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0) << std::strerror(errno);
    const Outcome named = run({"res.dat", "cal.dat", "OUT.FIFO"});
    // torvel has ended: what it wrote waits in the pipe (nothing, if it never opened it).
    std::string received;
    collect(fifo, received, Clock::now() + std::chrono::seconds(2));
    ::close(fifo);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.output, "");
    EXPECT_EQ(received, table);

    // Standard output that is a regular file is cut, as any file is.
    put("old.txt", std::string(5000, 'o'));
    const Outcome file = runWithErrors({"res.dat", "cal.dat", "/dev/stdout"}, [] {
        inputFromNull();
        redirect(::open("old.txt", O_WRONLY), 1);
    });
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.output, "");
    EXPECT_EQ(get("old.txt"), table);
}

// A calibration stream without end, through a pipe read as KYBD: or a FIFO named as the file,
// ends with Out of string space once 64 MiB are read: again and again a real entry, an empty
// line, an empty item behind a comma and a comment.
TEST_P(TorvelBinary, EndlessCalibrationStreamIsOutOfStringSpace) {
    putInput("res.dat", resultsWithSamples(1));
    ASSERT_EQ(::mkfifo((dir / "cal.fifo").c_str(), 0644), 0) << std::strerror(errno);
    const std::string block =
        "CO2 400" + std::string(4089, '\0') + "\r\n\r,\r\n# cylinder 4711\r\n";
    ::signal(SIGPIPE, SIG_IGN);  // the writer learns from EPIPE that torvel stopped reading
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "FIFO" : "KYBD:");
        put("out.txt", "old\r\n");
        int stream[2];
        int output[2];
        ASSERT_EQ(::pipe2(stream, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        const pid_t pid = start({"res.dat", byName ? "cal.fifo" : "KYBD:", "out.txt"}, [&] {
            if (byName)
                inputFromNull();
            else
                redirect(stream[0], 0);
            redirect(output[1], 1);
            redirect(output[1], 2);
        });
        ::close(stream[0]);
        ::close(output[1]);
        const auto deadline = Clock::now() + Patience;
        int sink = stream[1];
        if (byName) {
            ::close(sink);
            // Open once torvel opens it for reading, which it does after the results file.
            while ((sink = ::open((dir / "cal.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) <
                       0 &&
                   Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_GE(sink, 0) << std::strerror(errno);
            ::fcntl(sink, F_SETFL, 0);
        }
        std::thread writer([sink, &block] {
            while (::write(sink, block.data(), block.size()) > 0) {
            }
            ::close(sink);
        });
        Outcome outcome;
        collect(output[0], outcome.output, deadline);
        ::close(output[0]);
        outcome.status = waitFor(pid, deadline);
        writer.join();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "Out of string space")) << outcome.output;
        EXPECT_EQ(get("out.txt"), "");
    }
}

TEST_P(TorvelBinary, SocketIsNoFileToOpen) {
    putInputs();
    // Bound under the short directory (a socket's path is short), then moved to where torvel runs.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string bound = (root / "sock").string();
    ASSERT_LT(bound.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, bound.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (dir != root) fs::rename(root / "sock", dir / "sock");
    const auto before = files();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sock", "cal.dat", "out.txt"}, {"res.dat", "cal.dat", "sock"}}) {
        SCOPED_TRACE(arguments[0]);
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "Path/File access error")) << outcome.output;
        EXPECT_EQ(files(), before);
    }
    ::close(sock);
}

// As shell redirection does: the file that a dangling symbolic link points to is made.
TEST_P(TorvelBinary, DanglingLinkAsOutputMakesItsTarget) {
    putInputs();
    fs::create_symlink("made.txt", dir / "out.txt");
    const Outcome made = run({"res.dat", "cal.dat", "out.txt"});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.output, "");
    EXPECT_EQ(get("made.txt"), tableWithSamples(1));
    EXPECT_TRUE(fs::is_symlink(dir / "out.txt"));

    fs::create_symlink("nodir/made.txt", dir / "nowhere.txt");
    const auto before = files();
    const Outcome missing = run({"res.dat", "cal.dat", "nowhere.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(isReport(missing.output, "Path not found")) << missing.output;
    EXPECT_EQ(files(), before);
}

// A report that standard output does not take goes whole to standard error.
TEST_P(TorvelBinary, ReportGoesToStandardErrorWhenStandardOutputRefusesIt) {
    putInputs();
    const Outcome closed =
        runWithErrors({"missing.dat", "cal.dat", "out.txt"}, [] { ::close(1); });
    EXPECT_EQ(closed.status, 1);
    EXPECT_TRUE(isReport(closed.output, "File not found")) << closed.output;

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);  // nobody reads: a broken pipe
    const Outcome broken = runWithErrors({"missing.dat", "cal.dat", "out.txt"}, [&] {
        inputFromNull();
        redirect(fds[1], 1);
    });
    ::close(fds[1]);
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(isReport(broken.output, "File not found")) << broken.output;
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

// A name that reaches a closed standard stream (through the stand-in that holds its number) is
// that stream, closed: it fails as SCRN: or KYBD: does then, and the table is never silently lost.
TEST_P(TorvelBinary, NameThatReachesAClosedStreamFailsAsItsDeviceName) {
    struct Case {
        int closed;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {1, {"res.dat", "cal.dat", "SCRN:"}},       {1, {"res.dat", "cal.dat", "/dev/stdout"}},
        {1, {"res.dat", "cal.dat", "/dev/fd/1"}},   {1, {"res.dat", "cal.dat", "/proc/self/fd/1"}},
        {0, {"res.dat", "cal.dat", "/dev/stdin"}},  {2, {"res.dat", "cal.dat", "/dev/stderr"}},
        {0, {"res.dat", "KYBD:", "out.txt"}},       {0, {"res.dat", "/dev/stdin", "out.txt"}},
        {1, {"/dev/stdout", "cal.dat", "out.txt"}},
    };
    putInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
        put("out.txt", "old\r\n");
        auto expected = files();
        // A failed read leaves the output empty, as it does for KYBD:.
        if (c.arguments[2] == "out.txt") expected["out.txt"] = "";
        // The report comes through whichever of standard output and error stays open.
        const Outcome outcome = runWithErrors(c.arguments, [&] {
            if (c.closed != 0) inputFromNull();
            if (c.closed != 1) redirect(2, 1);
            ::close(c.closed);
        });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "Device I/O error")) << outcome.output;
        EXPECT_EQ(files(), expected);
    }
    // The null device is no closed stream.
    const Outcome null = runWithErrors({"res.dat", "cal.dat", "/dev/null"}, [] {
        inputFromNull();
        ::close(1);
    });
    EXPECT_EQ(null.status, 0);
    EXPECT_EQ(null.output, "");
}

// 'C:\' and the name as typed: 129 characters, wherever the user stands.
TEST_P(TorvelBinary, NameAsTypedMayHold129Characters) {
    putInputs();
    const std::string fits(126, 'n');
    const Outcome outcome = run({"res.dat", "cal.dat", fits});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(get(fits), tableWithSamples(1));

    const std::string tooLong(127, 'n');
    const Outcome refused = run({"res.dat", "cal.dat", tooLong});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(isReport(refused.output, "Bad file name")) << refused.output;
    EXPECT_FALSE(fs::exists(dir / tooLong));
}

// Removes a directory tree by handles, at any depth.
void removeTree(int parent, const std::string& name) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        DIR* entries = ::fdopendir(fd);
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        for (const std::string& inner : names) removeTree(fd, inner);
        ::closedir(entries);
    }
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) ::unlinkat(parent, name.c_str(), 0);
}

// A working directory deeper than the longest path the system takes: the test stands in it and
// names every file relative to it, as torvel must.
class TorvelDeepDirectory : public BinaryRun {
protected:
    void SetUp() override {
        BinaryRun::SetUp();
        home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(home, 0) << std::strerror(errno);
        ASSERT_EQ(::chdir(root.c_str()), 0) << std::strerror(errno);
        deepPath = root.string();
        while (deepPath.size() <= PATH_MAX) {
            ASSERT_EQ(::mkdir(Part.c_str(), 0755), 0) << std::strerror(errno);
            ASSERT_EQ(::chdir(Part.c_str()), 0) << std::strerror(errno);
            deepPath += "/" + Part;
        }
        dir = ".";
    }

    void TearDown() override {
        for (const auto& [name, bytes] : inputs) EXPECT_EQ(get(name), bytes) << name;
        inputs.clear();
        if (home >= 0) {
            EXPECT_EQ(::fchdir(home), 0);
            ::close(home);
        }
        removeTree(AT_FDCWD, root.string());
        BinaryRun::TearDown();
    }

    const std::string Part = std::string(40, 'd');
    int home = -1;
    std::string deepPath;  // the working directory, longer than PATH_MAX
};

TEST_F(TorvelDeepDirectory, ShortNamesWorkAtAnyDepth) {
    if (Emulated) GTEST_SKIP() << "the emulator's own path handling stops short of this depth";
    putInput("Res.Dat", resultsWithSamples(3));
    fs::create_directory("sub");
    putInput("sub/cal.dat", Calibration);
    put("old.txt", std::string(700, 'o'));
    struct Case {
        std::vector<std::string> arguments;
        std::string written;  // the table's file, relative to the working directory
    };
    const Case cases[] = {
        {{"res.dat", "SUB\\CAL.DAT", "new.txt"}, "new.txt"},
        {{"RES.DAT", "sub/cal.dat", "OLD.TXT"}, "old.txt"},
        {{"res.dat", "sub\\cal.dat", "sub\\table.txt"}, "sub/table.txt"},
        {{"..\\" + Part + "\\res.dat", "sub\\..\\sub\\cal.dat", "..\\up.txt"}, "../up.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(get(c.written), tableWithSamples(3));
    }
    const Outcome missing = run({"missing.dat", "sub\\cal.dat", "out.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(isReport(missing.output, "File not found")) << missing.output;
    EXPECT_FALSE(fs::exists("out.txt"));
}

// An absolute name of a file here is longer than the system takes, and longer than a name may be.
TEST_F(TorvelDeepDirectory, AbsoluteNameLongerThanTheSystemTakesIsABadFileName) {
    if (Emulated) GTEST_SKIP() << "the emulator's own path handling stops short of this depth";
    putInputs();
    put("out.txt", "old\r\n");
    const auto before = files();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{deepPath + "/res.dat", "cal.dat", "out.txt"},
          {"res.dat", "cal.dat", deepPath + "/out.txt"},
          {"res.dat", "cal.dat", "C:" + deepPath + "/new.txt"}}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "Bad file name")) << outcome.output;
        EXPECT_EQ(files(), before);
    }
}

// An overlay mount whose layers lie on a file system of their own, beside a second one made the
// same way, so that their files have the same inode numbers: needs the right to mount (root, as
// on CI), and is skipped where it cannot mount.
class TorvelOverlay : public BinaryRun {
protected:
    void SetUp() override {
        BinaryRun::SetUp();
        for (const char* disk : {"a", "b"}) {
            fs::create_directory(root / disk);
            if (const std::string error = mount("tmpfs", disk, "tmpfs", "size=1m"); !error.empty())
                GTEST_SKIP() << error;
            for (const char* layer : {"lower", "upper", "work"})
                fs::create_directory(root / disk / layer);
            const std::string base = std::string(disk) + "/lower/";
            put(base + "res.dat", resultsWithSamples(1));
            put(base + "cal.dat", Calibration);
            // The second disk's files change later than the first's.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        put("a/upper/cal2.dat", Calibration);
        fs::create_directory(root / "merged");
        const std::string layers = "lowerdir=" + (root / "a/lower").string() +
                                   ",upperdir=" + (root / "a/upper").string() +
                                   ",workdir=" + (root / "a/work").string();
        if (const std::string error = mount("overlay", "merged", "overlay", layers); !error.empty())
            GTEST_SKIP() << error;
        for (const char* input : {"a/lower/res.dat", "a/lower/cal.dat", "a/upper/cal2.dat"})
            inputs[input] = get(input);
    }

    void TearDown() override {
        for (const auto& [name, bytes] : inputs) EXPECT_EQ(get(name), bytes) << name;
        inputs.clear();
        for (auto at = mounted.rbegin(); at != mounted.rend(); ++at)
            ::umount2((root / *at).c_str(), MNT_DETACH);
        BinaryRun::TearDown();
    }

    // Mounts at a directory below the test's; the system's reason when it cannot.
    std::string mount(const char* source, const std::string& at, const char* type,
                      const std::string& options) {
        if (::mount(source, (root / at).c_str(), type, 0, options.c_str()) != 0)
            return std::string("cannot mount ") + type + ": " + std::strerror(errno);
        mounted.push_back(at);
        return {};
    }

    std::vector<std::string> mounted;
};

// The file of a layer, named by its own path, is the file that the merged directory shows.
TEST_F(TorvelOverlay, FileOfALayerIsTheFileTheOverlayShows) {
    struct Case {
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {{"merged/res.dat", "merged/cal.dat", "a/lower/res.dat"}},
        {{"merged/res.dat", "merged/cal.dat", "A\\LOWER\\CAL.DAT"}},
        {{"a/lower/res.dat", "a/lower/cal.dat", "merged/res.dat"}},
        {{"merged/res.dat", "merged/cal2.dat", "a/upper/cal2.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(isReport(outcome.output, "File already open")) << outcome.output;
    }
}

// A copy on the other disk with the same inode, size and modification time is another file: the
// time of its last status change tells it apart.
TEST_F(TorvelOverlay, CopyOfTheSameInodeOnAnotherDiskIsAnotherFile) {
    struct stat original;
    ASSERT_EQ(::stat((root / "a/lower/res.dat").c_str(), &original), 0);
    const timespec times[2] = {original.st_atim, original.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root / "b/lower/res.dat").c_str(), times, 0), 0);
    struct stat copy;
    ASSERT_EQ(::stat((root / "b/lower/res.dat").c_str(), &copy), 0);
    if (copy.st_ino != original.st_ino)
        std::cout << "note: the two disks gave the files other inodes\n";
    const Outcome outcome = run({"merged/res.dat", "merged/cal.dat", "b/lower/res.dat"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(get("b/lower/res.dat"), tableWithSamples(1));
}

// The key prompt needs a terminal: a pseudo-terminal whose output is passed unchanged (no
// CR before LF added), so that the bytes seen are the bytes written.
class TorvelTerminal : public BinaryRun {
protected:
    void SetUp() override {
        BinaryRun::SetUp();
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
            ::ptsname(master) == nullptr)
            GTEST_SKIP() << "no pseudo-terminal can be opened: " << std::strerror(errno);
        slaveName = ::ptsname(master);
        // Held open here too, so that the terminal does not hang up before the child opens it
        // or when it ends; the end of a run is told by the child's exit instead.
        heldSlave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(heldSlave, 0) << std::strerror(errno);
        putInput("cal.dat", Calibration);  // the results file is missing: a run-time error
    }

    void TearDown() override {
        if (heldSlave >= 0) ::close(heldSlave);
        if (master >= 0) ::close(master);
        BinaryRun::TearDown();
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
