// The page's way into TORVEL, called from its Worker through a plain C interface: a run of the
// command line `torvel res.dat cal.dat out.txt` on two files held in memory and, for the page,
// torvel-check on the same files and the page's view of both. The parts of the last run stay here
// until the next one, or until torvelWebClear, and the Worker copies them out.
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "check_view.h"
#include "page_view.h"
#include "torvel/torvel.h"

namespace {

enum Part {
    Console,
    Table,
    Report,  // torvel-check's text report, UTF-8
    Plot,
    View,  // the page's view of the run, JSON (page_view.h)
    PartCount
};

// The page's own status, beside torvel's 0, 1 and 2.
constexpr int OutOfMemory = -2;

struct PageRun {
    int status = 0;
    std::string parts[PartCount];
};

PageRun last;

// torvel-check and the view of the run; torvel's outcome stays whatever becomes of the check.
void checkAndView(const torvel::PageRunInputs& inputs, const torvel::RunOutcome& outcome) {
    std::unique_ptr<torvel::CheckView> check;
    try {
        check = std::make_unique<torvel::CheckView>(torvel::checkOnContents(
            inputs.results, inputs.calibration, inputs.resultsName, inputs.calibrationName));
        last.parts[Report] = std::move(check->text);
        last.parts[Plot] = std::move(check->plot);
        last.parts[View] = torvel::pageView(inputs, outcome, check.get());
    } catch (const std::bad_alloc&) {
        check.reset();
        last.parts[Report].clear();
        last.parts[Report].shrink_to_fit();
        last.parts[Plot].clear();
        last.parts[Plot].shrink_to_fit();
        last.parts[View] = torvel::pageView(inputs, outcome, nullptr);
    }
}

}  // namespace

extern "C" {

// Returns torvel's exit status, or OutOfMemory when torvel's run could not have the memory it
// needs. With withCheck not 0, torvel-check runs too, once, its report under the two names given
// (UTF-8), and the view of the run is made; a check short of memory leaves torvel's outcome.
int torvelWebRun(const char* results, std::size_t resultsSize, const char* calibration,
                 std::size_t calibrationSize, const char* resultsName, const char* calibrationName,
                 int withCheck) {
    last = PageRun();
    const torvel::PageRunInputs inputs{std::string_view(results, resultsSize),
                                       std::string_view(calibration, calibrationSize), resultsName,
                                       calibrationName};
    try {
        torvel::RunOutcome outcome = torvel::runOnContents(inputs.results, inputs.calibration);
        last.status = outcome.status;
        if (withCheck != 0) checkAndView(inputs, outcome);
        last.parts[Console] = std::move(outcome.console);
        last.parts[Table] = std::move(outcome.output);
    } catch (const std::bad_alloc&) {
        last = PageRun();
        last.status = OutOfMemory;
    }
    return last.status;
}

const char* torvelWebPart(int part) {
    return part >= 0 && part < PartCount ? last.parts[part].data() : nullptr;
}

std::size_t torvelWebPartSize(int part) {
    return part >= 0 && part < PartCount ? last.parts[part].size() : 0;
}

void torvelWebClear() {
    last = PageRun();
}

}  // extern "C"
