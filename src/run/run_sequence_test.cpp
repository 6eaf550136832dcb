/*
 * Drives whole runs on a MemoryHost and checks what they leave: exit status, console and error
 * console, file contents, open handles and keys awaited. The fixture holds a good pair of inputs;
 * the table-driven tests change files, faults or stream settings for each case, then run the
 * command and compare. Console text is taken apart by reportedMessages, which accepts nothing but
 * reports, so a stray byte fails the test as well. Most tests go through runSequence; those on the
 * end of a run and on dry runs call runCommand or runFiles to see the RunEnd and the Run
 * themselves.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/memory_host.h"
#include "run/run_testing.h"

namespace torvel {
namespace {

using namespace std::string_literals;
using namespace fixtures;

const std::string Dir = "/home/user/";  // the working directory
const std::string Prompt = "\r\nHit any key to return to system\r\n";

// The messages of the reports on the console, in order; fails when the console holds anything
// else.
std::vector<std::string> reportedMessages(const std::string& console) {
    // Walks the console report by report. Each must be a line end, a message, ReportMiddle, nine
    // characters of location and a line end, with the next one starting directly behind it. An
    // empty console gives an empty list.
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < console.size()) {
        const std::size_t middle = console.find(ReportMiddle, at);
        const std::size_t location = middle + ReportMiddle.size();
        // The order of the tests matters: without a ReportMiddle, middle is npos and location has
        // wrapped round, so npos must be ruled out before substr is given that position. The last
        // test refuses a line break inside the message, which would mean that the ReportMiddle
        // found belongs to a later report.
        if (console.compare(at, 2, "\r\n") != 0 || middle == std::string::npos ||
            !isLocation(console.substr(location, 9)) ||
            console.compare(location + 9, 2, "\r\n") != 0 ||
            console.find_first_of("\r\n", at + 2) < middle) {
            // Does not end the test: the messages read so far are still returned, so the caller's
            // comparison shows how far the console made sense.
            ADD_FAILURE() << "not a report: " << testing::PrintToString(console.substr(at));
            break;
        }
        messages.push_back(console.substr(at + 2, middle - at - 2));
        // Past the nine characters of the location and the two of the line end.
        at = location + 11;
    }
    return messages;
}

// Each test gets a fresh host with good inputs. Tests that loop over cases with faults assign a
// new MemoryHost and call SetUp by hand, so that no fault, file or console text of one case
// reaches the next.
class RunSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.addFile(Dir + "res.dat", resultsWithSamples(1));
        host.addFile(Dir + "cal.dat", Calibration);
    }

    // One argument may hold several words: the run joins the arguments to a command line and
    // splits that, so {"res.dat cal.dat out.dat"} serves as well as three arguments.
    int run(const std::vector<Text>& arguments) { return runSequence(host, arguments); }

    // A snapshot of the working directory, name to content. Comparing two of them shows a file
    // created, removed or changed.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> entries;
        std::vector<std::string> names;
        host.listDirectory("/home/user", names);
        for (const std::string& name : names) entries[name] = host.contentOf(Dir + name);
        return entries;
    }

    MemoryHost host;
};

TEST_F(RunSequenceTest, UsageLineForAnyWordCountButThree) {
    // Present beforehand, so that a run which opened its output despite the wrong word count would
    // show in the snapshot.
    host.addFile(Dir + "out.dat", "old\r\n");
    // A '#' after a blank still begins a word, an empty one: 'out.dat #note' makes four words with
    // the inputs, while 'out.dat#note' in the next test but one makes three. The row with new.dat
    // would show a file created by mistake.
    const std::vector<Text> commandLines[] = {
        {},
        {""},
        {"   "},
        {"res.dat"},
        {"res.dat", "cal.dat"},
        {"res.dat", "cal.dat", "out.dat", "extra"},
        {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
        {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
        {"res.dat\tcal.dat", "out.dat"},  // a TAB separates no words
        {"res.dat", "cal.dat", "out.dat", "#note"},
        {"res.dat", "cal.dat", "out.dat #note"},
        {"res.dat", "cal.dat", "new.dat", "extra"},
    };
    const auto before = files();
    for (const std::vector<Text>& arguments : commandLines) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        host.console.clear();
        EXPECT_EQ(run(arguments), 2);
        EXPECT_EQ(host.console, Usage);
        EXPECT_EQ(files(), before);
        // Catches a write that leaves the same bytes behind, which the comparison of contents
        // cannot see.
        EXPECT_TRUE(host.writeSizes.empty());
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(RunSequenceTest, UsageLineAwaitsNoKeyOnATerminal) {
    // With both streams terminals promptForKey would wait, so the missing prompt shows that the
    // usage end returns before it is reached.
    host.inputIsTerminal = host.outputIsTerminal = true;
    EXPECT_EQ(run({"a", "b"}), 2);
    EXPECT_EQ(host.console, Usage);
    EXPECT_EQ(host.keysAwaited, 0);
}

TEST_F(RunSequenceTest, NormalRunWritesTheTableAndNothingElse) {
    // Longer than the new table, so that a file not emptied on opening would keep a tail of old
    // text behind the first case's table.
    host.addFile(Dir + "out.dat", "an old table, longer than the new one\r\n");
    struct Case {
        const char* name;
        std::vector<Text> arguments;
        std::string output;
    };
    // The cases share one host and run in order, each writing over the output of the one before.
    // An empty argument adds no word, and upper-case names find the lower-case files. Only the
    // last case creates a file, whose name must keep the case in which it was typed.
    const Case cases[] = {
        {"plain", {"res.dat", "cal.dat", "out.dat"}, "out.dat"},
        {"blanks around the words", {"  res.dat ", " cal.dat", "", "out.dat  "}, "out.dat"},
        {"a comment right after the third word", {"res.dat", "cal.dat", "out.dat#note"}, "out.dat"},
        {"upper case", {"RES.DAT", "CAL.DAT", "OUT.DAT"}, "out.dat"},
        {"a new output in the spelling typed", {"res.dat", "cal.dat", "New.Out"}, "New.Out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.console.clear();
        EXPECT_EQ(run(c.arguments), 0);
        // A normal run is silent; the table goes to the output file alone.
        EXPECT_EQ(host.console, "");
        EXPECT_EQ(host.contentOf(Dir + c.output), tableWithSamples(1));
        EXPECT_EQ(host.contentOf(Dir + "res.dat"), resultsWithSamples(1));
        EXPECT_EQ(host.contentOf(Dir + "cal.dat"), Calibration);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(RunSequenceTest, NormalRunOnATerminalAwaitsNoKey) {
    // Terminals alone bring no prompt: runObserved calls promptForKey only when the status is
    // ExitRunError.
    host.inputIsTerminal = host.outputIsTerminal = true;
    EXPECT_EQ(run({"res.dat", "cal.dat", "out.dat"}), 0);
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.keysAwaited, 0);
}

TEST_F(RunSequenceTest, EmptyThirdWordFailsAfterBothInputsAreOpened) {
    // The '#' leaves the third word empty but counted, so there are three words and the run
    // starts. It fails when the output is opened, with status 1 and not the usage status 2.
    EXPECT_EQ(run({"res.dat", "cal.dat", "#note"}), 1);
    EXPECT_EQ(reportedMessages(host.console), std::vector<std::string>{"Bad file name or number"});

    // The calibration file is opened before the output name is looked at.
    host.console.clear();
    EXPECT_EQ(run({"res.dat", "missing.dat", "#note"}), 1);
    EXPECT_EQ(reportedMessages(host.console), std::vector<std::string>{"File not found"});
}

TEST_F(RunSequenceTest, ReportIsOneLineBetweenLineEnds) {
    EXPECT_EQ(run({"missing.dat", "cal.dat", "out.dat"}), 1);
    EXPECT_EQ(reportedMessages(host.console), std::vector<std::string>{"File not found"});
    // The pieces spelled out: the message, " in ", "module ", "TORVEL  ", " at address ".
    const std::string head = "\r\nFile not found in module TORVEL   at address ";
    // TORVEL is padded with two blanks and the next piece starts with another, hence three blanks
    // before 'at'.
    EXPECT_EQ(host.console.substr(0, head.size()), head);
    EXPECT_TRUE(isLocation(host.console.substr(head.size(), 9))) << host.console;
    // Nothing follows the line end: the host's streams are not terminals here, so no prompt is
    // due.
    EXPECT_EQ(host.console.substr(head.size() + 9), "\r\n");
    EXPECT_EQ(host.keysAwaited, 0);

    // The location names the place of the failure: the same in every run.
    const std::string first = host.console;
    host.console.clear();
    EXPECT_EQ(run({"missing.dat", "cal.dat", "out.dat"}), 1);
    EXPECT_EQ(host.console, first);
}

TEST_F(RunSequenceTest, KeyPromptOnlyWhenBothStreamsAreTerminals) {
    struct Case {
        bool input;
        bool output;
    };
    // All four combinations, on a failing run, since a normal one would not prompt in any of them.
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << ", output " << c.output);
        host = MemoryHost();
        host.inputIsTerminal = c.input;
        host.outputIsTerminal = c.output;
        EXPECT_EQ(run({"missing.dat", "cal.dat", "out.dat"}), 1);
        const bool prompt = c.input && c.output;
        // The prompt is cut off first, because reportedMessages takes any text that is not a
        // report for a failure. When no prompt is due nothing is cut, and a prompt written by
        // mistake fails there.
        const std::size_t reportEnd = host.console.size() - (prompt ? Prompt.size() : 0);
        EXPECT_EQ(reportedMessages(host.console.substr(0, reportEnd)),
                  std::vector<std::string>{"File not found"});
        EXPECT_EQ(host.console.substr(reportEnd), prompt ? Prompt : "");
        EXPECT_EQ(host.keysAwaited, prompt ? 1 : 0);
    }
}

// What each failure leaves behind, by the step at which it comes.
TEST_F(RunSequenceTest, FailureLeavesTheFilesAsItsStepDecides) {
    // What out.dat must still hold when a run fails before opening it. Later failures find it
    // emptied already, for the output is opened before the header is read.
    const std::string old = "an old table\r\n";
    const std::string bigTable = tableWithSamples(127);
    struct Case {
        const char* name;
        std::function<void(MemoryHost&)> prepare;
        Text commandLine;
        std::string message;
        std::string output;  // after the run; "-" when there is none
    };
    // Adds an existing out.dat before the case's own preparation. The inner lambda outlives this
    // call inside a Case, so it holds old and more by value.
    auto withOutput = [old](std::function<void(MemoryHost&)> more) {
        return [old, more](MemoryHost& h) {
            h.addFile(Dir + "out.dat", old);
            more(h);
        };
    };
    auto nothing = [](MemoryHost&) {};
    // Results large enough for the table to outgrow the given disk space. The file is added before
    // the limit is set, so the limit meets the run's own writes.
    auto bigResults = [](std::size_t diskSpace) {
        return [diskSpace](MemoryHost& h) {
            h.addFile(Dir + "res.dat", resultsWithSamples(127));
            h.diskSpace = diskSpace;
        };
    };
    // The rows follow the order of a run. Up to the opening of the output, out.dat keeps its old
    // text or stays absent. From there until the table is written it is empty, as for a short
    // record, a refused read or a division by zero. When the disk fills, it keeps what fitted:
    // with room for 700 bytes, the first 700 of the table.
    const Case cases[] = {
        // The calibration file is never opened: its lock would give another error.
        {"results missing, output unchanged",
         withOutput([](MemoryHost& h) { h.openFaults[Dir + "cal.dat"] = HostFault::Locked; }),
         "missing.dat cal.dat out.dat", "File not found", old},
        {"results missing, output not created", nothing, "missing.dat cal.dat out.dat",
         "File not found", "-"},
        {"calibration missing, output unchanged", withOutput(nothing),
         "res.dat missing.dat out.dat", "File not found", old},
        {"calibration missing, output not created", nothing, "res.dat missing.dat out.dat",
         "File not found", "-"},
        {"output named as the results file", nothing, "res.dat cal.dat .\\RES.DAT",
         "File already open", "-"},
        {"output named as the calibration file", nothing, "res.dat cal.dat cal.dat",
         "File already open", "-"},
        {"results end inside a record", withOutput([](MemoryHost& h) {
             // The record breaks off after its fourth field, and the reader meets the end of the
             // file while looking for the next one.
             h.addFile(Dir + "res.dat", "CO2\r\nline two\r\n0,0,1,0\r\n");
         }),
         "res.dat cal.dat out.dat", "Input past end of file", ""},
        {"calibration file refuses a read",
         withOutput([](MemoryHost& h) { h.readFaults[Dir + "cal.dat"] = HostFault::Locked; }),
         "res.dat cal.dat out.dat", "Permission denied", ""},
        {"references of signal 0", withOutput([](MemoryHost& h) {
             // The two references, at times 0 and 60, have signal 0, and the sample at 30 is
             // measured against them. Reading succeeds, so the error comes in the Compute phase,
             // with the output open and still empty.
             h.addFile(Dir + "res.dat", "CO2\r\nline two\r\n" + record(1, 0, 1, 0) +
                                            record(1, 50, 2, 30) + record(1, 0, 1, 60));
         }),
         "res.dat cal.dat out.dat", "Division by zero", ""},
        {"disk full while the table is written", withOutput(bigResults(700)),
         "res.dat cal.dat out.dat", "Disk full", bigTable.substr(0, 700)},
        {"disk full at the last block", withOutput(bigResults(1030)), "res.dat cal.dat out.dat",
         "Disk full", bigTable.substr(0, 1030)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = MemoryHost();
        SetUp();
        // After SetUp, because several cases replace the res.dat that it adds.
        c.prepare(host);
        // Taken after the preparation, so that the later check compares with the file this case
        // really ran on.
        const std::string results = host.contentOf(Dir + "res.dat");

        EXPECT_EQ(run({c.commandLine}), 1);
        // Exactly one report: closing the files after the error must not add a second, not even on
        // a full disk.
        EXPECT_EQ(reportedMessages(host.console), std::vector<std::string>{c.message});
        if (c.output == "-")
            EXPECT_FALSE(host.exists(Dir + "out.dat"));
        else
            EXPECT_EQ(host.contentOf(Dir + "out.dat"), c.output);
        EXPECT_EQ(host.contentOf(Dir + "res.dat"), results);
        EXPECT_EQ(host.contentOf(Dir + "cal.dat"), Calibration);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(RunSequenceTest, FailureWhileClosingIsReportedToo) {
    struct Case {
        const char* name;
        std::function<void(MemoryHost&)> prepare;
        std::vector<std::string> messages;
        std::string output;
    };
    // A failed close at the normal end makes the run fail although the table is complete. After an
    // earlier error, each failed close adds a report of its own, because runObserved calls
    // closeAll again until it returns without an error. In the last row the results file's failure
    // comes before the output's.
    const Case cases[] = {
        {"at the normal end",
         [](MemoryHost& h) { h.closeFaults[Dir + "out.dat"] = HostFault::NoSpace; },
         {"Disk full"},
         tableWithSamples(1)},
        {"a reader at the normal end",
         [](MemoryHost& h) { h.closeFaults[Dir + "res.dat"] = HostFault::AccessDenied; },
         {"Path/File access error"},
         tableWithSamples(1)},
        {"after a run-time error",
         [](MemoryHost& h) {
             // A single line, so reading runs past the end of the file while the output is already
             // open and empty.
             h.addFile(Dir + "res.dat", "CO2\r\n");
             h.closeFaults[Dir + "out.dat"] = HostFault::NoSpace;
         },
         {"Input past end of file", "Disk full"},
         ""},
        {"two files after a run-time error",
         [](MemoryHost& h) {
             h.addFile(Dir + "res.dat", "CO2\r\n");
             h.closeFaults[Dir + "res.dat"] = HostFault::Locked;
             h.closeFaults[Dir + "out.dat"] = HostFault::NoSpace;
         },
         {"Input past end of file", "Permission denied", "Disk full"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = MemoryHost();
        SetUp();
        host.addFile(Dir + "out.dat", "old\r\n");
        c.prepare(host);
        // The prompt is wanted here, to check that it comes once and behind the last report,
        // however many there are.
        host.inputIsTerminal = host.outputIsTerminal = true;
        EXPECT_EQ(run({"res.dat", "cal.dat", "out.dat"}), 1);
        // Asserted, not expected: with a shorter console the subtraction below would wrap round.
        ASSERT_GE(host.console.size(), Prompt.size());
        const std::size_t reportEnd = host.console.size() - Prompt.size();
        EXPECT_EQ(reportedMessages(host.console.substr(0, reportEnd)), c.messages);
        EXPECT_EQ(host.console.substr(reportEnd), Prompt);  // once, after every report
        EXPECT_EQ(host.keysAwaited, 1);
        EXPECT_EQ(host.contentOf(Dir + "out.dat"), c.output);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

// Standard output closed or a broken pipe: each report it does not take goes whole to standard
// error, whatever part of it came through.
TEST_F(RunSequenceTest, ReportThatStandardOutputRefusesGoesWholeToStandardError) {
    // The length of one whole report: a line end, the message, ReportMiddle, then nine characters
    // of location and a line end. For 'Input past end of file' that is 2 + 22 + 31 + 11 = 66
    // bytes.
    auto reportSize = [](const std::string& message) {
        return 2 + message.size() + ReportMiddle.size() + 11;
    };
    struct Case {
        const char* name;
        Text commandLine;
        std::size_t failAt;  // the byte of standard output from which its writes fail
        std::vector<std::string> onOutput;
        std::vector<std::string> onError;
    };
    // The third row lets exactly the first report through, 66 bytes, so the second is refused from
    // its first byte. In the fourth, 5 bytes of the first report pass, yet both go whole to
    // standard error. In the last, the table itself meets the fault, and its report then meets it
    // again.
    const Case cases[] = {
        {"closed", "missing.dat cal.dat out.dat", 0, {}, {"File not found"}},
        {"broken inside the report", "missing.dat cal.dat out.dat", 20, {}, {"File not found"}},
        {"the second of two reports",
         "short.dat cal.dat out.dat",
         reportSize("Input past end of file"),
         {"Input past end of file"},
         {"Disk full"}},
        {"both of two reports",
         "short.dat cal.dat out.dat",
         5,
         {},
         {"Input past end of file", "Disk full"}},
        {"a table on the screen", "res.dat cal.dat SCRN:", 0, {}, {"Device I/O error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = MemoryHost();
        SetUp();
        host.addFile(Dir + "short.dat", "CO2\r\n");
        // Matters only to the short.dat rows: the others stop before out.dat is opened or write to
        // SCRN:, and so have one report.
        host.closeFaults[Dir + "out.dat"] = HostFault::NoSpace;
        host.consoleFault = HostFault::Other;
        host.consoleFaultAtByte = c.failAt;

        EXPECT_EQ(run({c.commandLine}), 1);
        // The bytes of the reports that standard output took whole; what lies behind them is the
        // fragment of a refused one.
        std::size_t taken = 0;
        for (const std::string& message : c.onOutput) taken += reportSize(message);
        // What came through of a refused report stays where it went.
        EXPECT_EQ(host.console.size(), std::max(c.failAt, taken));
        EXPECT_EQ(reportedMessages(host.console.substr(0, taken)), c.onOutput);
        EXPECT_EQ(reportedMessages(host.errorConsole), c.onError);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

// A standard stream that is a file one of the inputs is never takes a report, which would change
// that input: the other stream takes it, or none does; the status tells all the same.
TEST_F(RunSequenceTest, ReportNeverGoesIntoAnInput) {
    struct Case {
        const char* name;
        Text commandLine;
        std::string input;   // the file standard input reads, or ""
        std::string output;  // the file standard output appends to, or ""
        std::string error;   // the file standard error appends to, or ""
        bool outputRefuses;
        std::vector<std::string> onOutput;
        std::vector<std::string> onError;
    };
    // Output and error name the file that each stream appends to. Where output is an input, the
    // report moves to standard error; where error is an input too, or output refuses, it is
    // dropped and only the status tells of the failure. The last row shows that a redirected
    // stream is no obstacle in itself: log.txt is not an input, so it takes the report.
    const Case cases[] = {
        {"the screen on the results file",
         "res.dat cal.dat SCRN:",
         "",
         "res.dat",
         "",
         false,
         {},
         {"File already open"}},
        {"the screen on the calibration file",
         "res.dat cal.dat SCRN:",
         "",
         "cal.dat",
         "",
         false,
         {},
         {"File already open"}},
        {"output on an input, a later error",
         "res.dat missing.dat out.dat",
         "",
         "res.dat",
         "",
         false,
         {},
         {"File not found"}},
        {"output on an input read from the keyboard",
         "KYBD: missing.dat out.dat",
         "res.dat",
         "res.dat",
         "",
         false,
         {},
         {"File not found"}},
        {"output on an input, an error at closing",
         "res.dat cal.dat out.dat",
         "",
         "cal.dat",
         "",
         false,
         {},
         {"Disk full"}},
        {"both streams on inputs",
         "res.dat cal.dat SCRN:",
         "",
         "res.dat",
         "cal.dat",
         false,
         {},
         {}},
        {"error on an input, output takes it",
         "res.dat missing.dat out.dat",
         "",
         "",
         "res.dat",
         false,
         {"File not found"},
         {}},
        {"error on an input, output refuses",
         "res.dat missing.dat out.dat",
         "",
         "",
         "res.dat",
         true,
         {},
         {}},
        {"output on a file that is no input",
         "res.dat missing.dat out.dat",
         "",
         "log.txt",
         "",
         false,
         {"File not found"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = MemoryHost();
        SetUp();
        host.addFile(Dir + "log.txt", "");
        // Reached by the closing row alone; the other rows fail before out.dat is opened or do not
        // name it.
        host.closeFaults[Dir + "out.dat"] = HostFault::NoSpace;
        if (!c.input.empty()) host.standardInputPath = Dir + c.input;
        if (!c.output.empty()) host.standardOutputPath = Dir + c.output;
        if (!c.error.empty()) host.standardErrorPath = Dir + c.error;
        if (c.outputRefuses) host.consoleFault = HostFault::Other;

        EXPECT_EQ(run({c.commandLine}), 1);
        // Compared whole, so that even a fragment of a report appended to an input would show.
        EXPECT_EQ(host.contentOf(Dir + "res.dat"), resultsWithSamples(1));
        EXPECT_EQ(host.contentOf(Dir + "cal.dat"), Calibration);
        EXPECT_EQ(reportedMessages(host.console), c.onOutput);
        EXPECT_EQ(reportedMessages(host.errorConsole), c.onError);
        // The log receives just what the console recorded when standard output points to it, and
        // stays empty otherwise.
        EXPECT_EQ(host.contentOf(Dir + "log.txt"), c.output == "log.txt" ? host.console : "");
        EXPECT_EQ(host.openHandles(), 0);
    }
}

// The end as the run hands it over: the first error, the phase it met, and the failures of the
// closing after it, in the order of their reports on the console.
TEST_F(RunSequenceTest, EndNamesTheErrorAndThePhaseItMet) {
    struct Case {
        const char* name;
        std::string results;
        std::string calibration;
        std::map<std::string, HostFault> closeFaults;
        int status;
        int error;
        RunPhase phase;
        std::vector<int> closing;
    };
    const std::string good = resultsWithSamples(1);
    // The phase is that of the first error and stays so: in the last row both inputs fail to
    // close, yet the end names Header, with the two failures in closing. Only when nothing failed
    // before does a close error become the run's error, with phase Close.
    const Case cases[] = {
        {"a normal end", good, Calibration, {}, 0, 0, RunPhase::OpenResults, {}},
        {"no results file", "", Calibration, {}, 1, ErrFileNotFound, RunPhase::OpenResults, {}},
        {"the header cut short", "CO2", Calibration, {}, 1, ErrInputPastEnd, RunPhase::Header, {}},
        {"a record cut short",
         "CO2\r\nx\r\n1,2,3",
         Calibration,
         {},
         1,
         ErrInputPastEnd,
         RunPhase::Records,
         {}},
        {"a channel out of range",
         "CO2\r\nx\r\n" + record(7, 1, 1, 0),
         Calibration,
         {},
         1,
         ErrSubscriptOutOfRange,
         RunPhase::Records,
         {}},
        {"a reference signal of 0",
         "CO2\r\nx\r\n" + record(1, 0, 1, 0) + record(1, 5, 2, 1) + record(1, 0, 1, 2),
         Calibration,
         {},
         1,
         ErrDivisionByZero,
         RunPhase::Compute,
         {}},
        {"closing an input fails",
         good,
         Calibration,
         {{Dir + "cal.dat", HostFault::Locked}},
         1,
         ErrPermissionDenied,
         RunPhase::Close,
         {}},
        {"closing fails after an error",
         "CO2",
         Calibration,
         {{Dir + "res.dat", HostFault::Locked}, {Dir + "cal.dat", HostFault::Locked}},
         1,
         ErrInputPastEnd,
         RunPhase::Header,
         {ErrPermissionDenied, ErrPermissionDenied}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHost h;
        // Empty results text means that no file is made at all, which is how the second row gets
        // its missing file.
        if (!c.results.empty()) h.addFile(Dir + "res.dat", c.results);
        h.addFile(Dir + "cal.dat", c.calibration);
        h.closeFaults = c.closeFaults;
        // Qualified, because inside a test body the plain name Run finds the member of
        // testing::Test first.
        torvel::Run data;
        const RunEnd end = runCommand(h, data, {"res.dat", "cal.dat", "out.dat"});
        EXPECT_EQ(end.status, c.status);
        // 0 in the table means no error.
        EXPECT_EQ(end.error ? end.error->number() : 0, c.error);
        // A normal end leaves the phase at Close, so the OpenResults of the first row is a filler
        // that is not compared.
        if (end.error) {
            EXPECT_EQ(end.phase, c.phase);
        }
        std::vector<int> closing;
        // The error that ended the run comes first, then those of the closing: the order in which
        // they were reported.
        std::vector<std::string> messages = {end.error ? end.error->message() : ""};
        for (const RunError& e : end.closing) {
            closing.push_back(e.number());
            messages.push_back(e.message());
        }
        EXPECT_EQ(closing, c.closing);
        if (end.error) {
            EXPECT_EQ(reportedMessages(h.console), messages);
        }
    }
}

// A dry run reads and computes as a run does, but has no output, and says nothing.
TEST_F(RunSequenceTest, DryRunWritesNothingAndReportsNothing) {
    // Terminals on both sides, so that a prompt would appear if a dry run got as far as
    // promptForKey.
    host.inputIsTerminal = host.outputIsTerminal = true;
    const auto before = files();
    torvel::Run data;
    // Without an output runObserved skips the OpenOutput and Write phases and returns before any
    // report; the concentration below shows that Compute still ran.
    RunEnd end = runFiles(host, data, {"res.dat", "cal.dat", std::nullopt});
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(data.recordAt(0, 1).concentration, 200.0f);
    // The same Run is passed again, which works here because the missing calibration file ends the
    // run before the header is read into it.
    end = runFiles(host, data, {"res.dat", "missing.dat", std::nullopt});
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.error->number(), ErrFileNotFound);
    EXPECT_EQ(end.phase, RunPhase::OpenCalibration);
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.keysAwaited, 0);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(RunSequenceTest, SecondRunInOneProcessStartsClean) {
    // A first run with two channels, both calibrated, that fails only at its end.
    MemoryHost first;
    // Both channels have references of 100 at times 0 and 60 and a sample of 50 at 30, half the
    // reference. With calibrations of 400 and 2 the row is therefore 200 and 1.
    first.addFile(Dir + "res.dat", "CO2;CH4\r\nline two\r\n" + record(1, 100, 1, 0) +
                                       record(2, 100, 1, 0) + record(1, 50, 2, 30) +
                                       record(2, 50, 2, 30) + record(1, 100, 1, 60) +
                                       record(2, 100, 1, 60));
    first.addFile(Dir + "cal.dat", "CO2 400\r\nCH4 2\r\n");
    // Fails after the table is written, so the first run has filled all its data and still ends
    // with status 1.
    first.closeFaults[Dir + "cal.dat"] = HostFault::Locked;
    EXPECT_EQ(runSequence(first, {"res.dat", "cal.dat", "out.dat"}), 1);
    EXPECT_EQ(first.contentOf(Dir + "out.dat"),
              "realtimeTSECS\trealtimeCO2\trealtimeCH4\r\n"
              "30\t200\t1\r\n");

    // The second: one channel that no entry names, records of another day.
    host.addFile(Dir + "res.dat", "CO2\r\nline two\r\n" + record(1, 100, 1, 10, 7) +
                                      record(1, 50, 2, 20, 7) + record(1, 100, 1, 40, 7));
    // No channel is called N2O, so CO2 stays without a calibration and its concentration is 0. A
    // calibration of 400 kept from the first run would give 200, and a kept channel would add a
    // CH4 column.
    host.addFile(Dir + "cal.dat", "N2O 300\r\n");
    EXPECT_EQ(run({"res.dat", "cal.dat", "out.dat"}), 0);
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.contentOf(Dir + "out.dat"), "realtimeTSECS\trealtimeCO2\r\n20\t0\r\n");
    EXPECT_EQ(host.openHandles(), 0);
}

}  // namespace
}  // namespace torvel
