#include "textio/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/memory_host.h"
#include "base/run_error.h"
#include "base/run_error_testing.h"

namespace torvel {
namespace {

using namespace std::string_literals;

// The working directory is /home/user (C:\HOME\USER).
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFiles();
        host.addFile("/home/user/Results.DAT", "results\r\n");
        host.addFile("/home/user/cal.dat", "cal\r\n");
        host.addFile("/home/user/sub/Cal.dat", "sub cal\r\n");
        host.addFile("/home/other/x.dat", "x\r\n");
        host.addFile("/top.dat", "top\r\n");
    }
    // The open files of a test live on its host: they go before the host does.
    void TearDown() override { files.reset(); }

    void startOver() {
        files.reset();
        host = MemoryHost();
        SetUp();
    }

    // Every name and content below a directory, to show that nothing was created or changed.
    std::map<std::string, std::string> tree(const std::string& directory = "/") {
        std::map<std::string, std::string> entries;
        std::vector<std::string> names;
        host.listDirectory(directory, names);
        for (const std::string& name : names) {
            const std::string path = (directory == "/" ? "" : directory) + "/" + name;
            entries[path] = host.contentOf(path);
            for (const auto& entry : tree(path)) entries.insert(entry);
        }
        return entries;
    }

    // The files of one run; a fresh table forgets (and closes) every file of the last one.
    void resetFiles() {
        files.reset();
        files = std::make_unique<OpenFiles>(host);
    }
    TextReader& openReader(const Text& name) { return files->openReader(name); }
    TextWriter& openWriter(const Text& name) { return files->openWriter(name); }
    void closeAll() { files->closeAll(); }
    ResolvedName resolveName(const Text& name) { return torvel::resolveName(host, name); }

    MemoryHost host;
    std::unique_ptr<OpenFiles> files;
};

TEST_F(FilesTest, EmptyNameIsBadFileNameOrNumber) {
    const auto before = tree();
    EXPECT_EQ(runErrorOf([&] { openReader(""); }), 52);
    EXPECT_EQ(runErrorOf([&] { openWriter(""); }), 52);
    EXPECT_EQ(tree(), before);
}

TEST_F(FilesTest, ResolvesNamesAgainstTheWorkingDirectoryOfDriveC) {
    struct Case {
        Text typed;
        Text fullName;
        std::string hostPath;
    };
    const Case cases[] = {
        {"results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"RESULTS.DAT", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {".\\results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"./Results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"C:results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"c:results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"sub\\..\\results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "Results.DAT"},
        {"sub/./cal.dat", "C:\\HOME\\USER\\SUB\\CAL.DAT", "sub/Cal.dat"},
        {"SUB\\CAL.DAT", "C:\\HOME\\USER\\SUB\\CAL.DAT", "sub/Cal.dat"},
        {"..\\other\\X.DAT", "C:\\HOME\\OTHER\\X.DAT", "../other/x.dat"},
        {"..\\..\\top.dat", "C:\\TOP.DAT", "../../top.dat"},
        {"..\\USER\\SUB\\CAL.DAT", "C:\\HOME\\USER\\SUB\\CAL.DAT", "../user/sub/Cal.dat"},
        {"\\top.dat", "C:\\TOP.DAT", "/top.dat"},
        {"/TOP.DAT", "C:\\TOP.DAT", "/top.dat"},
        {"c:\\top.dat", "C:\\TOP.DAT", "/top.dat"},
        {"C:/Top.Dat", "C:\\TOP.DAT", "/top.dat"},
        {"\\HOME\\USER\\results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "/home/user/Results.DAT"},
        {"/home//user/results.dat", "C:\\HOME\\USER\\RESULTS.DAT", "/home/user/Results.DAT"},
        // A new file, or one in a missing directory, takes the spelling as typed.
        {"New.Out", "C:\\HOME\\USER\\NEW.OUT", "New.Out"},
        {"Sub\\New.txt", "C:\\HOME\\USER\\SUB\\NEW.TXT", "sub/New.txt"},
        {"NoDir\\x", "C:\\HOME\\USER\\NODIR\\X", "NoDir/x"},
        // Directories themselves.
        {"C:", "C:\\HOME\\USER", "."},
        {".", "C:\\HOME\\USER", "."},
        {"sub\\", "C:\\HOME\\USER\\SUB", "sub"},
        {"\\", "C:\\", "/"},
        {"..\\..", "C:\\", "../.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const ResolvedName name = resolveName(c.typed);
        EXPECT_EQ(name.fullName, c.fullName);
        EXPECT_EQ(name.hostPath, c.hostPath);
    }
}

TEST_F(FilesTest, ExactSpellingWinsOverOtherCaseVariantsThenTheFirstInByteOrder) {
    host.addFile("/home/user/v/data.txt", "lower");
    host.addFile("/home/user/v/Data.txt", "mixed");
    host.addFile("/home/user/w/data.TXT", "one");
    host.addFile("/home/user/w/dATA.txt", "two");
    struct Case {
        Text typed;
        std::string hostPath;
    };
    const Case cases[] = {
        {"v\\data.txt", "v/data.txt"}, {"V\\Data.txt", "v/Data.txt"},
        {"v\\DATA.TXT", "v/Data.txt"},  // 'D' comes before 'd'
        {"W\\DATA.TXT", "w/dATA.txt"},  // 'A' comes before 'a'
        {"w\\Data.txt", "w/dATA.txt"}, {"w\\data.TXT", "w/data.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(resolveName(c.typed).hostPath, c.hostPath);
    }
    // The reader gets the file of that spelling.
    EXPECT_EQ(openReader("v\\DATA.TXT").readLine(), "mixed");
}

TEST_F(FilesTest, WorkingDirectoryIsTakenAsTheHostSpellsIt) {
    // Its names are the host's own: no rule of the typed names applies, and a backslash in
    // one is no separator.
    host.workingDirectoryPath = "/srv/Run+1.a.b/back\\slash";
    host.addFile("/srv/Run+1.a.b/back\\slash/in.dat", "in\r\n");
    const ResolvedName name = resolveName("IN.DAT");
    EXPECT_EQ(name.fullName, "C:\\SRV\\RUN+1.A.B\\BACK\\SLASH\\IN.DAT");
    EXPECT_EQ(name.hostPath, "in.dat");
    EXPECT_EQ(openReader("in.dat").readLine(), "in");
}

TEST_F(FilesTest, NamesThatBreakTheRulesAreBadFileNames) {
    std::vector<Text> bad;
    for (char c : "\"+,:;<=>[]|*?"s) bad.push_back("ab"s + c + "d.txt");
    for (int c = 0; c < 0x20; ++c) bad.push_back("a"s + static_cast<char>(c) + "b");
    const Text more[] = {
        "OUT*.TXT", "out?.txt",     "a+b",       "ab:",
        "sub:x",                     // a colon other than the second char
        "a.b.c",    "sub.d\\a.b.c",  // a second point in a part
        ".hidden",  "sub\\.x",      "...",       "sub\\...\\x",  // a part that begins with a point
        "\\..",     "..\\..\\..",   "c:\\..\\x", "..\\..\\..\\top.dat",  // above the root
    };
    bad.insert(bad.end(), std::begin(more), std::end(more));
    const auto before = tree();
    for (const Text& name : bad) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(runErrorOf([&] { openReader(name); }), 64);
        EXPECT_EQ(runErrorOf([&] { openWriter(name); }), 64);
    }
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(host.openHandles(), 0);
}

// Which rule a bad name breaks, for a caller that explains the error.
TEST_F(FilesTest, BadNamesTellWhichRuleTheyBreak) {
    const struct {
        Text typed;
        NameFault fault;
        Text detail;
    } cases[] = {
        {"ab+d.txt", NameFault::Character, "+"},
        {"a\tb", NameFault::Character, "\t"},
        {"sub:x", NameFault::Character, ":"},
        {"run.1.dat", NameFault::SecondPoint, "run.1.dat"},
        {"sub\\.x", NameFault::LeadingPoint, ".x"},
        {"..\\..\\..", NameFault::AboveRoot, ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        BadName why;
        EXPECT_EQ(runErrorOf([&] { torvel::resolveName(host, c.typed, &why); }), 64);
        EXPECT_EQ(why.fault, c.fault);
        EXPECT_EQ(why.detail, c.detail);
    }
    BadName why;
    EXPECT_EQ(runErrorOf([&] { torvel::resolveName(host, Text(130, 'n'), &why); }), 64);
    EXPECT_EQ(why.fault, NameFault::TooLong);
    BadName none;
    torvel::resolveName(host, "results.dat", &none);
    EXPECT_EQ(none.fault, NameFault::None);
}

TEST_F(FilesTest, OrdinaryCharactersAreNoBadFileNames) {
    const Text good[] = {"a-b_c~!@$%&'()^{}`.x", "\x80\xE9\xFF.dat", "a.", "x.longextension",
                         "c:..\\user\\new"};
    for (const Text& name : good) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(runErrorOf([&] { openWriter(name); }), 0);
    }
}

// The length is that of 'C:\' and the typed parts, '.' and '..' applied among them: 129 at most.
TEST_F(FilesTest, NameAsTypedMayHold129CharactersWhereverTheUserStands) {
    auto n = [](std::size_t count) { return Text(count, 'n'); };
    struct Case {
        Text typed;
        int number;
    };
    const Case cases[] = {
        {n(126), 0},  // C:\ and 126
        {n(127), 64},
        {"sub\\" + n(122), 0},  // C:\SUB\ and 122
        {"sub\\" + n(123), 64},
        {".\\sub\\.\\" + n(122), 0},          // '.' counts nothing
        {n(127) + "\\..\\results.dat", 0},    // nor does a part that '..' takes back
        {"..\\user\\" + n(118), 0},           // a '..' out of the working directory stays
        {"..\\user\\" + n(119), 64},
        {"sub\\..\\..\\user\\" + n(118), 0},  // C:\..\USER\ and 118
        {"sub\\..\\..\\user\\" + n(119), 64},
        {"\\home\\user\\" + n(116), 0},  // an absolute name counts whole
        {"\\home\\user\\" + n(117), 64},
        {"C:\\home\\user\\" + n(116), 0},
        {"C:\\home\\user\\" + n(117), 64},
        {"C:" + n(126), 0},  // relative to where the user stands
        {"C:" + n(127), 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        startOver();
        const auto before = tree();
        EXPECT_EQ(runErrorOf([&] { openWriter(c.typed); }), c.number);
        if (c.number != 0) {
            EXPECT_EQ(tree(), before);
        }
    }
    // In a working directory of 121 characters, the same.
    for (const Case& c : {Case{n(126), 0}, Case{n(127), 64}, Case{"..\\" + n(123), 0},
                          Case{"..\\" + n(124), 64}}) {
        SCOPED_TRACE(c.typed);
        startOver();
        host.workingDirectoryPath = "/" + std::string(120, 'w');
        host.addDirectory(host.workingDirectoryPath);
        EXPECT_EQ(runErrorOf([&] { openWriter(c.typed); }), c.number);
    }
}

// A relative name goes to the host relative to the working directory, so its depth does not
// count, even beyond the longest path the host takes.
TEST_F(FilesTest, ShortNamesWorkAtAnyDepthOfTheWorkingDirectory) {
    const std::string part(40, 'd');
    std::string deep = "/deep";
    while (deep.size() <= 4096) deep += "/" + part;
    host.pathLimit = 4095;
    host.workingDirectoryPath = deep;
    host.addFile(deep + "/Res.dat", "res\r\n");
    host.addFile(deep + "/sub/cal.dat", "cal\r\n");
    EXPECT_EQ(openReader("RES.DAT").readLine(), "res");
    EXPECT_EQ(openReader("Sub\\Cal.Dat").readLine(), "cal");
    openWriter("..\\" + part + "\\new.txt").writeText("table");
    openWriter("sub\\..\\..\\up.txt").writeText("up");
    closeAll();
    EXPECT_EQ(host.contentOf(deep + "/new.txt"), "table");
    EXPECT_EQ(host.contentOf(deep.substr(0, deep.size() - part.size() - 1) + "/up.txt"), "up");
}

// A path that the host finds too long is a failure that no other row of the manual's table
// names: 53 for an input, 67 for the output; nothing is made.
TEST_F(FilesTest, PathLongerThanTheHostTakesFailsAsAnyOtherRefusal) {
    host.pathLimit = 12;  // shorter than /home/user/ and any name
    const auto before = tree();
    EXPECT_EQ(runErrorOf([&] { openReader("\\home\\user\\results.dat"); }), 53);
    EXPECT_EQ(runErrorOf([&] { openWriter("\\home\\user\\new.txt"); }), 67);
    EXPECT_EQ(tree(), before);
    // Relative to the working directory the same files are short enough.
    EXPECT_EQ(openReader("results.dat").readLine(), "results");
}

TEST_F(FilesTest, OtherDrivesAreUnavailable) {
    const auto before = tree();
    for (const Text name : {"D:x.dat", "a:\\results.dat", "z:results.dat", "1:x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(runErrorOf([&] { openReader(name); }), 68);
        EXPECT_EQ(runErrorOf([&] { openWriter(name); }), 68);
    }
    EXPECT_EQ(tree(), before);
}

TEST_F(FilesTest, BuiltInDevices) {
    struct Case {
        Text name;
        int asReader;  // the RunError, or 0 when it opens
        int asWriter;
    };
    const Case cases[] = {
        {"KYBD:", 0, 68},
        {"kybd:", 0, 68},
        {"CONS:", 0, 0},
        {"Cons:x.txt", 0, 0},
        {"SCRN:", 68, 0},
        {"scrn:", 68, 0},
        {"COM1:", 68, 68},
        {"com2:", 68, 68},
        {"LPT1:", 68, 68},
        {"LPT2:", 68, 68},
        {"lpt3:", 68, 68},
        {"PIPE:", 68, 68},
        {"pipe:x", 68, 68},
        // Not device names: file names, and so names with a misplaced colon.
        {"COM3:", 64, 64},
        {"NUL:", 64, 64},
        {"KYBD", 53, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        EXPECT_EQ(runErrorOf([&] { openReader(c.name); }), c.asReader);
        EXPECT_EQ(runErrorOf([&] { openWriter(c.name); }), c.asWriter);
        resetFiles();
    }
}

TEST_F(FilesTest, KeyboardReadsTheStandardInputAsADevice) {
    host.standardInputBytes =
        "a\x1A"
        "b\r\nnext\r\n";
    TextReader& keyboard = openReader("KYBD:");
    EXPECT_EQ(keyboard.readLine(),
              "a\x1A"
              "b");  // a Ctrl-Z is an ordinary byte
    EXPECT_EQ(keyboard.readLine(), "next");
    // The console is no file of the same-name rule: it may be read and written at once.
    EXPECT_EQ(runErrorOf([&] { openReader("CONS:"); }), 0);
    EXPECT_EQ(runErrorOf([&] { openWriter("CONS:"); }), 0);
    EXPECT_EQ(runErrorOf([&] { closeAll(); }), 0);
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(FilesTest, ScreenWritesToTheStandardOutputByteByByte) {
    const auto before = tree();
    TextWriter& screen = openWriter("SCRN:");
    screen.writeText(
        "a\x1A"
        "b");
    EXPECT_EQ(host.console, "ab");
    screen.endLine();
    closeAll();
    EXPECT_EQ(host.console, "ab\r\n");
    EXPECT_EQ(tree(), before);  // no file of that name is made
}

// A name that reaches the stand-in of a closed standard stream is that stream: it fails as the
// device name does in that state, at the first write or read, and nothing goes anywhere else.
TEST_F(FilesTest, NameThatReachesAClosedStreamFailsAsTheStreamsDeviceName) {
    struct Case {
        FileHandle closed;
        Text name;
        bool output;
    };
    const Case cases[] = {
        {1, "SCRN:", true},       {1, "\\dev\\stdout", true}, {1, "/dev/fd/1", true},
        {0, "/DEV/STDIN", true},  {2, "/dev/stderr", true},   {0, "KYBD:", false},
        {0, "/dev/stdin", false}, {1, "/dev/stdout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        host.addLink("/dev/stdin", "/dev/fd/0");
        host.addLink("/dev/stdout", "/dev/fd/1");
        host.addLink("/dev/stderr", "/dev/fd/2");
        host.closeStandardStream(c.closed);
        const auto before = tree();
        if (c.output) {
            TextWriter& out = openWriter(c.name);
            EXPECT_EQ(runErrorOf([&] { out.writeText("table"); }), 57);
        } else {
            TextReader& in = openReader(c.name);
            EXPECT_EQ(runErrorOf([&] { in.readLine(); }), 57);
        }
        closeAll();
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(host.console + host.errorConsole, "");
        EXPECT_EQ(host.openHandles(), 0);
    }
}

// Only the stand-in is the closed stream: another device, the null device among them, is written.
TEST_F(FilesTest, OtherDevicesAreWrittenWhileAStreamIsClosed) {
    host.addDevice("/dev/null");
    host.closeStandardStream(1);
    openWriter("/dev/null").writeText("table");
    closeAll();
    EXPECT_EQ(host.contentOf("/dev/null"), "table");
}

// A device name on a standard stream that the shell redirected to a file opens that file.
TEST_F(FilesTest, StandardStreamRedirectedToAFileTakesPartInTheSameFileRule) {
    struct Case {
        const char* name;
        std::string input;   // the file standard input reads, or "" for a terminal
        std::string output;  // the file standard output appends to, or ""
        Text reader;
        Text writer;
        int number;
    };
    const std::string results = "/home/user/Results.DAT";
    const std::string cal = "/home/user/cal.dat";
    const Case cases[] = {
        {"keyboard from the output file", results, "", "KYBD:", "results.dat", 55},
        {"console from the output file", cal, "", "CONS:", ".\\CAL.DAT", 55},
        {"screen into the input file", "", results, "results.dat", "SCRN:", 55},
        {"console in and out on one file", results, results, "CONS:", "CONS:", 55},
        {"keyboard from another file", cal, "", "KYBD:", "results.dat", 0},
        {"screen into another file", "", cal, "results.dat", "SCRN:", 0},
        {"keyboard from a terminal", "", "", "KYBD:", "results.dat", 0},
        {"keyboard from a pipe, written as the output", "/home/user/fifo", "", "KYBD:", "fifo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        host.addPipe("/home/user/fifo");
        host.standardInputPath = c.input;
        host.standardOutputPath = c.output;
        // A file that must keep its content: the redirected input, or the file read.
        const std::string read = !c.input.empty() ? c.input : c.reader == "KYBD:" ? cal : results;
        const std::string content = host.contentOf(read);
        const auto before = tree();
        openReader(c.reader);
        EXPECT_EQ(runErrorOf([&] { openWriter(c.writer); }), c.number);
        closeAll();
        if (c.number != 0) {
            EXPECT_EQ(tree(), before);
        }
        EXPECT_EQ(host.contentOf(read), content);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

// The check of the name comes before the opening; another process may put a link in the name's
// place in between. The file that was opened is checked again before anything is cut.
TEST_F(FilesTest, OutputThatBecomesALinkToAnInputBeforeItIsOpenedIsAlreadyOpen) {
    struct Case {
        const char* name;
        bool outputExists;
        int swapAtOpen;  // the open call of the output at which the link appears
        std::string target;
        int number;
    };
    const Case cases[] = {
        {"existing output", true, 1, "/home/user/Results.DAT", 55},
        {"missing output, after its creation", false, 2, "/home/user/cal.dat", 55},
        {"a link to a file that is no input", true, 1, "/home/other/x.dat", 0},
    };
    const std::string out = "/home/user/out.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        if (c.outputExists) host.addFile(out, "old");
        int opens = 0;
        host.beforeOpen = [&](const std::string& path) {
            if (path == out && ++opens == c.swapAtOpen) {
                host.remove(out);
                host.addLink(out, c.target);
            }
        };
        openReader("results.dat");
        openReader("cal.dat");
        EXPECT_EQ(runErrorOf([&] { openWriter("out.txt"); }), c.number);
        EXPECT_EQ(host.openHandles(), c.number == 0 ? 3 : 2);
        closeAll();
        EXPECT_EQ(host.contentOf("/home/user/Results.DAT"), "results\r\n");
        EXPECT_EQ(host.contentOf("/home/user/cal.dat"), "cal\r\n");
        if (c.number != 0) {
            EXPECT_TRUE(host.writeSizes.empty());
        } else {
            EXPECT_EQ(host.contentOf(c.target), "");  // opened, and cut at closing
        }
    }
}

TEST_F(FilesTest, PipeIsWrittenAsADiskFileButNeverCutAndReadAsADiskFile) {
    host.addPipe("/home/user/out.fifo", "read before ");
    host.addPipe("/home/user/in.fifo",
                 "ab\x1A"
                 "cd");
    TextReader& in = openReader("IN.FIFO");
    EXPECT_EQ(in.readLine(), "ab");  // a Ctrl-Z ends its data, as on a disk file
    EXPECT_TRUE(in.atEnd());
    TextWriter& out = openWriter("out.fifo");
    const std::string table = std::string(600, 't') + "\x1A" + std::string(99, 'u');
    out.writeText(table);
    closeAll();
    EXPECT_EQ(host.contentOf("/home/user/out.fifo"), "read before " + table);
    EXPECT_EQ(host.writeSizes, (std::vector<std::size_t>{512, 188}));
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(FilesTest, SocketCannotBeOpened) {
    host.addSocket("/home/user/sock");
    const auto before = tree();
    EXPECT_EQ(runErrorOf([&] { openReader("sock"); }), 75);
    EXPECT_EQ(runErrorOf([&] { openWriter("sock"); }), 75);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(host.openHandles(), 0);
}

// As shell redirection does: the file a dangling symbolic link points to is made.
TEST_F(FilesTest, DanglingLinkAsOutputMakesItsTarget) {
    struct Case {
        const char* name;
        std::string target;
        int number;
    };
    const Case cases[] = {
        {"a target beside it", "/home/user/made.txt", 0},
        {"a target in another directory", "/home/other/Made.Txt", 0},
        {"through a second link", "/home/user/chain", 0},
        {"a target in a missing directory", "/home/user/nodir/made.txt", 76},
        {"a target below a file", "/home/user/cal.dat/made.txt", 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        host.addLink("/home/user/chain", "/home/other/end.txt");
        host.addLink("/home/user/out.txt", c.target);
        const auto before = tree();
        EXPECT_EQ(runErrorOf([&] {
                      openWriter("OUT.TXT").writeText("table");
                      closeAll();
                  }),
                  c.number);
        if (c.number == 0) {
            EXPECT_EQ(host.contentOf("/home/user/out.txt"), "table");
            EXPECT_EQ(host.contentOf(c.target), "table");
        } else {
            EXPECT_EQ(tree(), before);
        }
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(FilesTest, TwoReadersMayShareOneFile) {
    TextReader& first = openReader("results.dat");
    TextReader& second = openReader(".\\RESULTS.DAT");
    EXPECT_EQ(first.readLine(), "results");
    EXPECT_TRUE(first.atEnd());
    EXPECT_EQ(second.readLine(), "results");
    closeAll();
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(FilesTest, OutputReachingAnOpenFileIsAlreadyOpen) {
    const Text names[] = {
        "results.dat",
        "RESULTS.DAT",
        ".\\results.dat",
        "./Results.DAT",
        "C:results.dat",
        "sub\\..\\results.dat",
        "\\home\\user\\results.dat",
        "C:\\HOME\\USER\\RESULTS.DAT",
        "/home/user/Results.DAT",
        "cal.dat",
        "..\\user\\CAL.DAT",
        "link.dat",  // another name of the same host file
        "..\\other\\hard.dat",
    };
    for (const Text& name : names) {
        SCOPED_TRACE(name);
        startOver();
        host.addLink("/home/user/link.dat", "/home/user/Results.DAT");
        host.addLink("/home/other/hard.dat", "/home/user/cal.dat");
        openReader("results.dat");
        openReader("CAL.DAT");
        const auto before = tree();
        EXPECT_EQ(runErrorOf([&] { openWriter(name); }), 55);
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(host.openHandles(), 2);
        closeAll();
        EXPECT_TRUE(host.writeSizes.empty());
    }
}

// The identities of the rule, by hand: one device and inode, or on another device, one of them
// on an overlay, the same inode, size and times.
TEST(SameFileTest, OneInodeOfOneDeviceOrAnOverlaysLayerFile) {
    const FileIdentity file{1, 7, 100, 5000, 6000, false};
    const FileIdentity overlaid{2, 7, 100, 5000, 6000, true};
    struct Case {
        const char* name;
        FileIdentity a;
        FileIdentity b;
        bool same;
    };
    const Case cases[] = {
        {"itself", file, file, true},
        {"one inode of one device, grown since", file, {1, 7, 200, 5001, 6001, false}, true},
        {"another inode of one device", file, {1, 8, 100, 5000, 6000, false}, false},
        {"an overlay's file of its layer", file, overlaid, true},
        {"the same, the other way round", overlaid, file, true},
        {"another device without an overlay", file, {2, 7, 100, 5000, 6000, false}, false},
        {"on an overlay, another inode", file, {2, 8, 100, 5000, 6000, true}, false},
        {"on an overlay, another size", file, {2, 7, 101, 5000, 6000, true}, false},
        {"on an overlay, modified a nanosecond later", file, {2, 7, 100, 5001, 6000, true}, false},
        {"on an overlay, a copy with the modification time",
         file,
         {2, 7, 100, 5000, 6001, true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameFile(c.a, c.b), c.same);
    }
}

// Inputs read through an overlay's merged directory and an output named by the path of its layer
// (or the other way round) are one file.
TEST_F(FilesTest, FileOfAnOverlaysLayerIsTheFileItShows) {
    struct Case {
        Text input;
        Text output;
        int number;
    };
    const Case cases[] = {
        {"\\merged\\results.dat", "\\lower\\results.dat", 55},
        {"\\lower\\results.dat", "\\merged\\RESULTS.DAT", 55},
        {"\\merged\\results.dat", "\\lower\\other.dat", 0},
        {"\\merged\\results.dat", "\\merged\\other.dat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " " + c.output);
        startOver();
        host.addFile("/lower/results.dat", "results\r\n");
        host.addFile("/lower/other.dat", "results\r\n");  // the same size, another file
        host.addOverlay("/merged", "/lower");
        openReader(c.input);
        const auto before = tree();
        EXPECT_EQ(runErrorOf([&] { openWriter(c.output); }), c.number);
        if (c.number != 0) {
            EXPECT_EQ(tree(), before);
        }
        closeAll();
        EXPECT_EQ(host.contentOf("/lower/results.dat"), "results\r\n");
    }
}

TEST_F(FilesTest, OnlyOpenFilesAreAlreadyOpen) {
    openReader("sub\\cal.dat");  // not the cal.dat of the working directory
    EXPECT_EQ(runErrorOf([&] { openWriter("cal.dat"); }), 0);
    closeAll();
    EXPECT_EQ(runErrorOf([&] { openWriter("sub\\cal.dat"); }), 0);
}

TEST_F(FilesTest, ReaderFailures) {
    host.addFile("/home/user/locked.dat", "");
    host.addFile("/home/user/denied.dat", "");
    host.addFile("/home/user/broken.dat", "");
    host.openFaults["/home/user/locked.dat"] = HostFault::Locked;
    host.openFaults["/home/user/denied.dat"] = HostFault::AccessDenied;
    host.openFaults["/home/user/broken.dat"] = HostFault::Io;
    struct Case {
        Text name;
        int number;
    };
    const Case cases[] = {
        {"missing.dat", 53},
        {"nodir\\results.dat", 76},
        {"results.dat\\x", 76},  // a name part that is a file
        {"results.dat\\x\\y", 76},
        {"..\\nodir\\x", 76},
        {"sub", 75},  // a directory
        {".", 75},
        {"\\", 75},
        {"locked.dat", 70},
        {"denied.dat", 75},
        {"broken.dat", 53},
    };
    const auto before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runErrorOf([&] { openReader(c.name); }), c.number);
    }
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(FilesTest, ReadingNeedsNoWritableFile) {
    host.addFile("/home/user/ro.dat", "ro\r\n", false);
    host.readOnlyFileSystem = true;
    EXPECT_EQ(openReader("ro.dat").readLine(), "ro");
}

TEST_F(FilesTest, MissingOutputIsCreatedEmptyInTheTypedSpelling) {
    TextWriter& out = openWriter("Sub\\New.Out");
    EXPECT_TRUE(host.exists("/home/user/sub/New.Out"));
    EXPECT_EQ(host.contentOf("/home/user/sub/New.Out"), "");
    out.writeText("table");
    closeAll();
    EXPECT_EQ(host.contentOf("/home/user/sub/New.Out"), "table");
}

TEST_F(FilesTest, ExistingOutputIsNotCutAtOpening) {
    host.addFile("/home/user/Out.Txt", "old\r\n");
    TextWriter& out = openWriter("OUT.TXT");
    EXPECT_EQ(host.contentOf("/home/user/Out.Txt"), "old\r\n");
    out.writeText("new");
    EXPECT_EQ(host.contentOf("/home/user/Out.Txt"), "old\r\n");
    closeAll();
    EXPECT_EQ(host.contentOf("/home/user/Out.Txt"), "new");
    EXPECT_FALSE(host.exists("/home/user/OUT.TXT"));
}

// Two runs on one output: the second finds it locked by the first and stops before it cuts it;
// once the first has closed it, the lock is free again.
TEST_F(FilesTest, OutputIsLockedUntilItIsClosed) {
    host.addFile("/home/user/out.txt", "old\r\n");
    TextWriter& first = openWriter("out.txt");
    first.writeText(
        std::string(FileBufferSize + 1, 'a'));  // one block transferred: cut and written
    {
        OpenFiles second(host);
        EXPECT_EQ(runErrorOf([&] { second.openWriter("OUT.TXT"); }), 70);
        EXPECT_EQ(host.openHandles(), 1);
    }
    EXPECT_EQ(host.contentOf("/home/user/out.txt"), std::string(FileBufferSize, 'a'));
    closeAll();
    EXPECT_EQ(host.contentOf("/home/user/out.txt"), std::string(FileBufferSize + 1, 'a'));

    OpenFiles third(host);
    third.openWriter("out.txt").writeText("third");
    third.closeAll();
    EXPECT_EQ(host.contentOf("/home/user/out.txt"), "third");
}

// A pipe or a device is never cut, so nothing is locked: two writers may share one.
TEST_F(FilesTest, StreamsAndDevicesAreNotLocked) {
    host.addPipe("/home/user/out.fifo");
    host.addDevice("/dev/aux");
    for (const Text name : {"out.fifo", "\\dev\\aux"}) {
        SCOPED_TRACE(name);
        OpenFiles second(host);
        openWriter(name).writeText("1");
        second.openWriter(name).writeText("2");
        second.closeAll();
        closeAll();
        resetFiles();
    }
    EXPECT_EQ(host.contentOf("/home/user/out.fifo"), "21");
    EXPECT_EQ(host.contentOf("/dev/aux"), "12");
}

TEST_F(FilesTest, OutputDeviceIsWrittenAsADevice) {
    host.addDevice("/dev/aux");
    TextWriter& out = openWriter("\\dev\\aux");
    out.writeText(
        "a\x1A"
        "b");
    out.endLine();
    closeAll();
    EXPECT_EQ(host.contentOf("/dev/aux"), "ab\r\n");
    EXPECT_TRUE(host.console.empty());
    EXPECT_EQ(host.writeSizes, (std::vector<std::size_t>{1, 1, 1, 1}));
}

TEST_F(FilesTest, WriterFailuresLeaveTheOutputAlone) {
    const std::string out = "/home/user/out.txt";
    struct Case {
        const char* name;
        std::function<void(MemoryHost&)> prepare;
        Text typed;
        int number;
    };
    auto existing = [out](bool writable) {
        return [out, writable](MemoryHost& h) { h.addFile(out, "old", writable); };
    };
    auto openFault = [out](HostFault fault) {
        return [out, fault](MemoryHost& h) {
            h.addFile(out, "old");
            h.openFaults[out] = fault;
        };
    };
    auto createFault = [out](HostFault fault) {
        return [out, fault](MemoryHost& h) { h.createFaults[out] = fault; };
    };
    auto lockFault = [out](HostFault fault) {
        return [out, fault](MemoryHost& h) {
            h.addFile(out, "old");
            h.lockFaults[out] = fault;
        };
    };
    const Case cases[] = {
        {"missing directory", existing(true), "nodir\\out.txt", 76},
        {"name part that is a file", existing(true), "results.dat\\out.txt", 76},
        {"directory", existing(true), "sub", 75},
        {"the working directory", existing(true), "C:", 75},
        {"no write permission", existing(false), "out.txt", 75},
        {"read-only file system, existing",
         [out](MemoryHost& h) {
             h.addFile(out, "old");
             h.readOnlyFileSystem = true;
         },
         "out.txt", 70},
        {"read-only file system, missing", [](MemoryHost& h) { h.readOnlyFileSystem = true; },
         "new.txt", 70},
        {"lock violation", openFault(HostFault::Locked), "out.txt", 70},
        {"access denied", openFault(HostFault::AccessDenied), "out.txt", 75},
        {"hardware error", openFault(HostFault::Io), "out.txt", 67},
        {"other failure", openFault(HostFault::Other), "out.txt", 67},
        {"creation refused", createFault(HostFault::AccessDenied), "out.txt", 75},
        {"no directory entry", createFault(HostFault::NoDirectoryEntry), "out.txt", 67},
        {"creation on a full disk", createFault(HostFault::NoSpace), "out.txt", 67},
        {"other creation failure", createFault(HostFault::Other), "out.txt", 67},
        {"locked by another", lockFault(HostFault::Locked), "out.txt", 70},
        {"lock failure", lockFault(HostFault::Other), "out.txt", 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        c.prepare(host);
        const auto before = tree();
        EXPECT_EQ(runErrorOf([&] { openWriter(c.typed); }), c.number);
        EXPECT_EQ(tree(), before);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(FilesTest, OutputThatVanishesAfterItsCreationIsNotFound) {
    host.openFaults["/home/user/out.txt"] = HostFault::NotFound;
    EXPECT_EQ(runErrorOf([&] { openWriter("out.txt"); }), 53);
    // It was created, empty, all the same.
    EXPECT_TRUE(host.exists("/home/user/out.txt"));
    EXPECT_EQ(host.contentOf("/home/user/out.txt"), "");
}

TEST_F(FilesTest, CloseAllClosesEveryFileAndReportsEachFailureOnce) {
    TextReader& results = openReader("results.dat");
    openReader("cal.dat");
    TextWriter& out = openWriter("out.txt");
    results.readLine();
    out.writeText("table");
    host.closeFaults["/home/user/Results.DAT"] = HostFault::AccessDenied;
    host.closeFaults["/home/user/out.txt"] = HostFault::NoSpace;

    EXPECT_EQ(runErrorOf([&] { closeAll(); }), 75);
    // The end that follows the error closes the rest: the writer's bytes reach the file first.
    EXPECT_EQ(runErrorOf([&] { closeAll(); }), 61);
    EXPECT_EQ(host.contentOf("/home/user/out.txt"), "table");
    EXPECT_EQ(host.openHandles(), 0);
    EXPECT_EQ(runErrorOf([&] { closeAll(); }), 0);
    EXPECT_FALSE(results.isOpen());
    EXPECT_FALSE(out.isOpen());
}

TEST_F(FilesTest, CloseAllMapsFailuresOfReadersAndWriters) {
    struct Case {
        const char* name;
        std::function<void(MemoryHost&)> prepare;
        int number;
        std::string output;
    };
    const std::string out = "/home/user/out.txt";
    const std::string table(700, 't');
    const Case cases[] = {
        {"nothing fails", [](MemoryHost&) {}, 0, table},
        {"lock at closing a reader",
         [](MemoryHost& h) { h.closeFaults["/home/user/cal.dat"] = HostFault::Locked; }, 70, table},
        {"disk full at the last block", [](MemoryHost& h) { h.diskSpace = 600 - 512; }, 61,
         table.substr(0, 600)},
        {"refused last block", [out](MemoryHost& h) { h.writeFaults[out] = HostFault::AccessDenied; },
         75, table.substr(0, 512)},
        {"hardware error at closing the writer",
         [out](MemoryHost& h) { h.closeFaults[out] = HostFault::Io; }, 57, table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        openReader("cal.dat");
        TextWriter& writer = openWriter("out.txt");
        writer.writeText(table);  // the first block is stored now
        c.prepare(host);
        EXPECT_EQ(runErrorOf([&] { closeAll(); }), c.number);
        EXPECT_EQ(runErrorOf([&] { closeAll(); }), 0);
        EXPECT_EQ(host.contentOf(out), c.output);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(FilesTest, CloseAllWithNothingOpenDoesNothing) {
    EXPECT_EQ(runErrorOf([&] { closeAll(); }), 0);
    EXPECT_TRUE(host.console.empty());
}

}  // namespace
}  // namespace torvel
