// A whole run in-process on an in-memory host: arbitrary results and calibration bytes through the
// same run sequence as the tool, with the table and the console captured in memory.
//
// Input: the results file, "@@@@", the calibration file, and optionally "@@@@" and the old
// content of the output file (without it the output file does not exist before the run).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "host/memory_host.h"
#include "measurement/record_type.h"
#include "measurement/run.h"
#include "run/run_sequence.h"
#include "textio/run_error.h"

namespace {

using namespace torvel;
using fuzz::check;

constexpr std::string_view Separator = "@@@@";
const std::string Directory = "/home/user";
const std::string ResultsPath = Directory + "/results.dat";
const std::string CalibrationPath = Directory + "/calconc.dat";
const std::string OutputPath = Directory + "/table.txt";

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

// "\r\n", a message, " in module TORVEL   at address ", XXXX:XXXX, "\r\n"; the message must be
// that of an error that a run may raise.
void checkReport(const std::string& console) {
    constexpr std::string_view Middle = " in module TORVEL   at address ";
    check(console.size() > 2 + Middle.size() + 11 && console.compare(0, 2, "\r\n") == 0,
          "a report does not start with a line end");
    const std::size_t middle = console.find(Middle);
    check(middle != std::string::npos, "a report without its module part");
    const std::string message = console.substr(2, middle - 2);
    int number = 0;
    for (int n : fuzz::RunErrors)
        if (message == runErrorMessage(n)) number = n;
    check(number != 0, "a report of an unspecified error");
    const std::string location = console.substr(middle + Middle.size());
    check(location.size() == 11 && location[4] == ':' && location.compare(9, 2, "\r\n") == 0,
          "a report's location is malformed");
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        check(isHexDigit(location[static_cast<std::size_t>(i)]), "a location digit is not hex");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool more = false;
    const std::string results = takePart(rest, more);
    const std::string calibration = takePart(rest, more);
    const bool outputExists = more;
    const std::string oldOutput = takePart(rest, more);

    MemoryHost host;
    host.addFile(ResultsPath, results);
    host.addFile(CalibrationPath, calibration);
    if (outputExists) host.addFile(OutputPath, oldOutput);

    Run run(host);
    const int status = runSequence(run, {"results.dat", "calconc.dat", "table.txt"});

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
    return 0;
}
