// The page's way into TORVEL, called from its Worker through a plain C interface: a run of the
// command line `torvel res.dat cal.dat out.txt` on two files held in memory and, for the page,
// torvel-check on the same files. The parts of the last run stay here until the next one, or until
// torvelWebClear, and the Worker copies them out.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "check_view.h"
#include "run/run_end.h"
#include "torvel/torvel.h"

namespace {

enum Part {
    Console,
    Table,
    Report,
    ReportErrors,
    Plot,
    ReportJson,
    RunReport,   // the report line of the run-time error that ended the run
    StatusText,  // torvel's status in words, for the page
    PartCount
};

// Statuses of the page's own, beside torvel's 0, 1 and 2.
constexpr int NoCheck = -1;
constexpr int OutOfMemory = -2;

struct PageRun {
    int status = 0;
    int checkStatus = NoCheck;
    std::string parts[PartCount];
};

PageRun last;

// What torvel's exit status means, as the page says it.
const char* statusText(int status) {
    switch (status) {
        case torvel::ExitNormal:
            return "TORVEL wrote the table";
        case torvel::ExitRunError:
            return "A run-time error ended the run";
        case torvel::ExitUsage:
            return "TORVEL was not given its three file names";
        default:
            return "TORVEL ended";
    }
}

}  // namespace

extern "C" {

// Returns torvel's exit status, or OutOfMemory when the run could not have the memory it needs.
// With withCheck not 0, torvel-check runs too, once, with the files under the names of the files
// they came from where the check can use them as they are (else results.dat and calconc.dat).
int torvelWebRun(const char* results, std::size_t resultsSize, const char* calibration,
                 std::size_t calibrationSize, const char* resultsName,
                 const char* calibrationName, int withCheck) {
    last = PageRun();
    const std::string_view resultsBytes(results, resultsSize);
    const std::string_view calibrationBytes(calibration, calibrationSize);
    try {
        torvel::RunOutcome outcome = torvel::runOnContents(resultsBytes, calibrationBytes);
        last.status = outcome.status;
        last.parts[Console] = std::move(outcome.console);
        last.parts[Table] = std::move(outcome.output);
        last.parts[RunReport] = std::move(outcome.errorReport);
        last.parts[StatusText] = statusText(outcome.status);
        if (withCheck != 0) {
            torvel::CheckView view = torvel::checkOnContents(resultsBytes, calibrationBytes,
                                                             resultsName, calibrationName);
            last.checkStatus = view.status;
            last.parts[Report] = std::move(view.report);
            last.parts[ReportErrors] = std::move(view.errors);
            last.parts[Plot] = std::move(view.plot);
            last.parts[ReportJson] = std::move(view.json);
        }
    } catch (const std::bad_alloc&) {
        last = PageRun();
        last.status = OutOfMemory;
    }
    return last.status;
}

int torvelWebCheckStatus() { return last.checkStatus; }

const char* torvelWebPart(int part) {
    return part >= 0 && part < PartCount ? last.parts[part].data() : nullptr;
}

std::size_t torvelWebPartSize(int part) {
    return part >= 0 && part < PartCount ? last.parts[part].size() : 0;
}

void torvelWebClear() { last = PageRun(); }

}  // extern "C"
