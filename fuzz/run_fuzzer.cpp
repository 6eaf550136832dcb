// A whole run in-process on an in-memory host: arbitrary results and calibration bytes through the
// same run sequence as the tool, with the table and the console captured in memory.
//
// Input: the results file, "@@@@", the calibration file, and optionally "@@@@" and the old
// content of the output file (without it the output file does not exist before the run), and
// optionally "@@@@" and a setup of the host: one command a line, a letter, a blank and its words
// separated by blanks. A path is absolute or taken from /home/user; a fault is chosen by the first
// byte of its word, a byte number is decimal.
//
//   a LINE                 the command line (default: results.dat calconc.dat table.txt)
//   f PATH [TEXT]          a file holding TEXT;  r PATH [TEXT]  the same, read-only
//   d PATH  c PATH  s PATH a directory, a character device, a socket
//   p PATH [TEXT]          a pipe or FIFO holding TEXT
//   l PATH TARGET          a link;  u PATH  take a file or link away
//   o/k/R/x PATH FAULT     a fault of opening, creating, reading, closing PATH
//   w PATH FAULT [BYTE]    writes of PATH fail from byte BYTE of the file on (without it, the cut
//   too) D BYTES                the disk holds that many more bytes;  F  a read-only file system i
//   PATH  O PATH         standard input reads PATH; standard output appends to PATH I TEXT standard
//   input gives TEXT e FAULT BYTE           standard output fails from its byte BYTE on t standard
//   input and output are a terminal W PATH                 the working directory S PATH TARGET [N]
//   at the Nth open of PATH (default the first), PATH becomes a link to TARGET
//
// Without a setup, the run's table is checked cell by cell. With one, the run is repeated without
// the faults (o, k, R, x, w, D, e), and the faulty run must have changed no input, and have left
// in every file at most a beginning of what the run without faults left there.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "fuzz/fuzz_checks.h"
#include "host/memory_host.h"
#include "measurement/record_type.h"
#include "measurement/run.h"
#include "run/run_sequence.h"

namespace {

using namespace torvel;
using fuzz::check;

constexpr std::string_view Separator = "@@@@";
const std::string Directory = "/home/user";
const std::string ResultsPath = Directory + "/results.dat";
const std::string CalibrationPath = Directory + "/calconc.dat";
const std::string OutputPath = Directory + "/table.txt";
const std::vector<Text> DefaultArguments = {"results.dat", "calconc.dat", "table.txt"};
constexpr std::string_view Usage =
    "Required Syntax:  TORVEL realtimeResultsFile calConcFile outputFile\r\n";
constexpr std::string_view ReportMiddle = " in module TORVEL   at address ";
constexpr std::string_view Prompt = "\r\nHit any key to return to system\r\n";

// The bytes up to the next separator, or all that is left; `more` tells whether a separator came.
std::string takePart(std::string_view& rest, bool& more) {
    const std::size_t at = rest.find(Separator);
    const std::string part(rest.substr(0, at));
    more = at != std::string_view::npos;
    rest = more ? rest.substr(at + Separator.size()) : std::string_view();
    return part;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The length of the report that starts at `at`, or 0 when none does: "\r\n", the message of an
// error that a run may raise, " in module TORVEL   at address ", XXXX:XXXX, "\r\n".
std::size_t reportAt(const std::string& text, std::size_t at) {
    if (text.compare(at, 2, "\r\n") != 0) return 0;
    const std::size_t middle = text.find(ReportMiddle, at);
    if (middle == std::string::npos) return 0;
    const std::string message = text.substr(at + 2, middle - at - 2);
    bool known = false;
    for (int n : fuzz::RunErrors) known = known || message == runErrorMessage(n);
    const std::size_t location = middle + ReportMiddle.size();
    if (!known || text.size() < location + 11 || text[location + 4] != ':' ||
        text.compare(location + 9, 2, "\r\n") != 0)
        return 0;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        if (!isHexDigit(text[location + static_cast<std::size_t>(i)])) return 0;
    return location + 11 - at;
}

// Whether the text from `at` on is one report or more, and nothing else.
bool reportsFrom(const std::string& text, std::size_t at) {
    if (at >= text.size()) return false;
    while (at < text.size()) {
        const std::size_t length = reportAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// How many bytes of the key prompt end the console behind whole reports: all of them, or, on a
// console cut by a fault of standard output, as many as it took before the fault (none too).
std::size_t promptBytes(const std::string& console, bool cut) {
    for (std::size_t k = Prompt.size();; --k) {
        if (console.size() >= k &&
            console.compare(console.size() - k, k, Prompt.substr(0, k)) == 0) {
            const std::string before = console.substr(0, console.size() - k);
            for (std::size_t at = 0; at < before.size(); ++at)
                if (reportsFrom(before, at)) return k;
        }
        if (!cut || k == 0) break;
    }
    fuzz::defect("the key prompt is missing");
}

void checkReport(const std::string& console) {
    check(reportAt(console, 0) == console.size() && !console.empty(),
          "the console holds no report of a run-time error, or more");
}

// The header names the columns by the channels' names, blanks trimmed. Then comes one row per
// sample record of the first channel: its time and every channel's concentration at that index,
// each cell within half a unit of the seventh digit of the stored value.
void checkTable(const Run& run, const std::string& table) {
    std::string header = "realtimeTSECS";
    for (int i = 0; i < run.channelCount; ++i) {
        const std::string name = run.channels[static_cast<std::size_t>(i)].storedName();
        const std::size_t first = name.find_first_not_of(' ');
        header += "\trealtime";
        if (first != std::string::npos)
            header += name.substr(first, name.find_last_not_of(' ') - first + 1);
    }
    header += "\r\n";
    check(table.compare(0, header.size(), header) == 0, "the header does not name the channels");

    std::size_t at = header.size();
    for (int j = 0; j < run.recordCount(0); ++j) {
        if (run.recordAt(0, j).recordType != SampleRecord) continue;
        const std::size_t end = table.find("\r\n", at);
        check(end != std::string::npos, "a row is missing or lacks its line end", j);
        const std::string row = table.substr(at, end - at);
        at = end + 2;
        std::size_t cell = row.find('\t');
        check(row.substr(0, cell) == std::to_string(run.recordAt(0, j).timeSec),
              "a row's time is not the record's", j);
        for (int i = 0; i < run.channelCount; ++i) {
            check(cell != std::string::npos, "a row lacks a cell", j);
            const std::size_t next = row.find('\t', cell + 1);
            const std::string text = row.substr(cell + 1, next - cell - 1);
            cell = next;
            char* stop = nullptr;
            const double value = std::strtod(text.c_str(), &stop);
            const float stored = run.recordAt(i, j).concentration;
            check(!text.empty() && stop == text.c_str() + text.size(), "a cell holds no number", j);
            check(std::fabs(value - stored) <= 5.0001e-7 * std::fabs(stored),
                  "a cell differs from the stored concentration", j);
        }
        check(cell == std::string::npos, "a row has too many cells", j);
    }
    check(at == table.size(), "the table goes on past its last row");
}

// The run on the three files alone, as the tool would make it.
void checkPlainRun(const std::string& results, const std::string& calibration, bool outputExists,
                   const std::string& oldOutput) {
    MemoryHost host;
    host.addFile(ResultsPath, results);
    host.addFile(CalibrationPath, calibration);
    if (outputExists) host.addFile(OutputPath, oldOutput);

    Run run;
    const int status = runCommand(host, run, DefaultArguments).status;

    check(host.openHandles() == 0, "a file was left open");
    check(host.contentOf(ResultsPath) == results && host.contentOf(CalibrationPath) == calibration,
          "an input file was changed");
    check(host.exists(OutputPath), "the output file is missing after the run");
    if (status == 0) {
        check(host.console.empty(), "a normal end wrote to the console");
        checkTable(run, host.contentOf(OutputPath));
    } else {
        check(status == 1, "an exit status other than 0 or 1", status);
        checkReport(host.console);
        // Nothing can fail while the table is written to this host, so the failure came before
        // it, and the output file is left empty.
        check(host.contentOf(OutputPath).empty(), "a failed run left bytes in the output file");
    }
}

// The host's failures, chosen by a byte.
HostFault faultOf(std::string_view word) {
    constexpr HostFault faults[] = {
        HostFault::NotFound,     HostFault::PathNotFound,
        HostFault::AccessDenied, HostFault::Locked,
        HostFault::ReadOnly,     HostFault::IsDirectory,
        HostFault::NoSpace,      HostFault::NoDirectoryEntry,
        HostFault::Io,           HostFault::Unopenable,
        HostFault::Other,
    };
    constexpr std::size_t count = sizeof faults / sizeof faults[0];
    return word.empty() ? HostFault::Other : faults[static_cast<unsigned char>(word[0]) % count];
}

std::string pathOf(std::string_view word) {
    return !word.empty() && word[0] == '/' ? std::string(word)
                                           : Directory + "/" + std::string(word);
}

std::size_t numberOf(std::string_view word) {
    std::size_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9' || n > (std::size_t{1} << 24)) break;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

struct SetupLine {
    char command = 0;
    std::vector<std::string_view> words;  // the words after the command
    std::string_view restAfter(std::size_t word, std::string_view line) const {
        if (words.size() <= word) return {};
        return line.substr(static_cast<std::size_t>(words[word].data() - line.data()));
    }
};

SetupLine parseLine(std::string_view line) {
    SetupLine parsed;
    if (line.size() < 1) return parsed;
    parsed.command = line[0];
    std::size_t at = 1;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) parsed.words.push_back(line.substr(at, end - at));
        at = end;
    }
    return parsed;
}

// Builds the host of a run with a setup; the faults only when withFaults is set.
void prepareHost(MemoryHost& host, const std::string& results, const std::string& calibration,
                 bool outputExists, const std::string& oldOutput, std::string_view setup,
                 bool withFaults, std::vector<Text>& arguments) {
    host.addFile(ResultsPath, results);
    host.addFile(CalibrationPath, calibration);
    if (outputExists) host.addFile(OutputPath, oldOutput);
    arguments = DefaultArguments;
    while (!setup.empty()) {
        const std::size_t end = std::min(setup.find('\n'), setup.size());
        const std::string_view line = setup.substr(0, end);
        setup = setup.substr(std::min(end + 1, setup.size()));
        const SetupLine l = parseLine(line);
        const std::string path = l.words.empty() ? std::string() : pathOf(l.words[0]);
        const std::string_view second = l.words.size() > 1 ? l.words[1] : std::string_view();
        const std::string_view third = l.words.size() > 2 ? l.words[2] : std::string_view();
        if (l.command == 'a') {
            arguments = {Text(line.substr(std::min<std::size_t>(2, line.size())))};
            continue;
        }
        if (l.command == 'F') host.readOnlyFileSystem = true;
        if (l.command == 't') host.inputIsTerminal = host.outputIsTerminal = true;
        if (l.command == 'W') host.workingDirectoryPath = path;
        if (l.command == 'I')
            host.standardInputBytes = line.substr(std::min<std::size_t>(2, line.size()));
        if (l.command == 'D' && withFaults)
            host.diskSpace = numberOf(l.words.empty() ? "" : l.words[0]);
        if (l.command == 'e' && withFaults) {
            host.consoleFault = faultOf(l.words.empty() ? "" : l.words[0]);
            host.consoleFaultAtByte = numberOf(second);
        }
        if (path.empty() || path.size() > 512) continue;
        switch (l.command) {
            case 'f':
                host.addFile(path, std::string(l.restAfter(1, line)));
                break;
            case 'r':
                host.addFile(path, std::string(l.restAfter(1, line)), false);
                break;
            case 'd':
                host.addDirectory(path);
                break;
            case 'c':
                host.addDevice(path);
                break;
            case 's':
                host.addSocket(path);
                break;
            case 'p':
                host.addPipe(path, std::string(l.restAfter(1, line)));
                break;
            case 'l':
                host.addLink(path, pathOf(second));
                break;
            case 'u':
                host.remove(path);
                break;
            case 'i':
                host.standardInputPath = path;
                break;
            case 'O':
                host.standardOutputPath = path;
                break;
            case 'S': {
                const std::string target = pathOf(second);
                const int at = third.empty() ? 1 : static_cast<int>(numberOf(third) % 8);
                host.beforeOpen = [&host, path, target, at,
                                   opens = 0](const std::string& opened) mutable {
                    if (opened == path && ++opens == at) {
                        host.remove(path);
                        host.addLink(path, target);
                    }
                };
                break;
            }
            default:
                break;
        }
        if (!withFaults) continue;
        switch (l.command) {
            case 'o':
                host.openFaults[path] = faultOf(second);
                break;
            case 'k':
                host.createFaults[path] = faultOf(second);
                break;
            case 'R':
                host.readFaults[path] = faultOf(second);
                break;
            case 'x':
                host.closeFaults[path] = faultOf(second);
                break;
            case 'w':
                host.writeFaults[path] = faultOf(second);
                if (!third.empty()) host.writeFaultAtByte[path] = numberOf(third);
                break;
            default:
                break;
        }
    }
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

void checkRunWithSetup(const std::string& results, const std::string& calibration,
                       bool outputExists, const std::string& oldOutput, std::string_view setup) {
    MemoryHost faulty;
    MemoryHost clean;
    std::vector<Text> arguments;
    prepareHost(faulty, results, calibration, outputExists, oldOutput, setup, true, arguments);
    prepareHost(clean, results, calibration, outputExists, oldOutput, setup, false, arguments);
    const std::map<std::string, std::string> before = faulty.contents();

    const int status = runSequence(faulty, arguments);
    Run cleanRun;
    const int cleanStatus = runCommand(clean, cleanRun, arguments).status;

    check(faulty.openHandles() == 0 && clean.openHandles() == 0, "a file was left open");
    check(status >= 0 && status <= 2 && cleanStatus >= 0 && cleanStatus <= 2,
          "an exit status other than 0, 1 or 2", status);
    check((status == 2) == (cleanStatus == 2), "the usage line depends on a fault");
    check(status != 0 || cleanStatus == 0,
          "a run with faults ended normally where the one without failed");

    // The file that standard output appends to gets the console's bytes, besides what the run
    // may write to it as a file; as an input, only those. (A device there is the console.)
    auto appendedTo = [](MemoryHost& host) {
        FileStatus stream;
        if (host.standardOutputPath.empty() ||
            host.statusOf(host.standardOutputPath, stream) != HostFault::None ||
            stream.isCharDevice)
            return std::string();
        return host.follow(host.standardOutputPath);
    };
    const auto after = faulty.contents();
    const auto cleanAfter = clean.contents();
    auto oldContentOf = [&before](const std::string& path) {
        const auto old = before.find(path);
        return old == before.end() ? std::string() : old->second;
    };
    for (const auto& [path, content] : after) {
        const std::string oldContent = oldContentOf(path);
        if (path == appendedTo(faulty)) {
            if (faulty.pathsRead.count(path))
                check(content == oldContent + faulty.console, "an input file was changed");
            continue;
        }
        if (faulty.pathsRead.count(path)) check(content == oldContent, "an input file was changed");
        if (content == oldContent) continue;
        const auto cleanContent = cleanAfter.find(path);
        check(cleanContent != cleanAfter.end() && startsWith(cleanContent->second, content),
              "a file holds what the run without faults did not write there");
    }
    for (const auto& [path, content] : cleanAfter) {
        if (path == appendedTo(clean) || content == oldContentOf(path)) continue;
        check(!clean.pathsRead.count(path), "an input file was changed");
        check(cleanStatus == 0 || content.empty(), "a failed run left bytes in a file");
    }
    if (status == 0) {
        check(faulty.console == clean.console && after == cleanAfter,
              "a normal end with faults differs from the one without");
        check(faulty.errorConsole.empty(), "a normal end wrote to standard error");
    }
    // The usage line goes to standard output alone, as far as it takes it.
    if (status == 2)
        check(startsWith(std::string(Usage), clean.console) &&
                  startsWith(clean.console, faulty.console),
              "the usage line is not the console's");
    const bool prompts = status == 1 && faulty.inputIsTerminal;
    check(faulty.keysAwaited == (prompts ? 1 : 0), "a key awaited without a prompt, or none");
    if (status == 1) {
        // Reports refused by standard output are on standard error, whole; the others follow
        // on the console what the run wrote there (a table on the screen), then the prompt.
        check(faulty.errorConsole.empty() || reportsFrom(faulty.errorConsole, 0),
              "standard error holds anything but whole reports");
        if (faulty.errorConsole.empty()) {
            std::string console = faulty.console;
            if (prompts) {
                // A standard output that fails at a byte cuts the console there, in the prompt
                // too: its text comes before the key, its last line end after it.
                const bool cut = faulty.consoleFault != HostFault::None &&
                                 console.size() == faulty.consoleFaultAtByte;
                console.resize(console.size() - promptBytes(console, cut));
            }
            std::size_t at = 0;
            while (at < console.size() && !reportsFrom(console, at)) ++at;
            check(at < console.size(), "a failed run without a report");
            check(startsWith(clean.console, console.substr(0, at)),
                  "the console holds what the run without faults did not write");
        }
    }
    // The default command line in the default working directory writes the default output.
    if (cleanStatus == 0 && arguments == DefaultArguments &&
        clean.workingDirectoryPath == Directory) {
        FileStatus output;
        if (clean.statusOf(OutputPath, output) == HostFault::None && output.isRegularFile &&
            clean.follow(OutputPath) != appendedTo(clean))
            checkTable(cleanRun, clean.contentOf(OutputPath));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool more = false;
    const std::string results = takePart(rest, more);
    const std::string calibration = takePart(rest, more);
    const bool outputExists = more;
    const std::string oldOutput = takePart(rest, more);
    if (!more) {
        checkPlainRun(results, calibration, outputExists, oldOutput);
        return 0;
    }
    checkRunWithSetup(results, calibration, outputExists, oldOutput, rest);
    return 0;
}
