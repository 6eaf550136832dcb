// The page's way into TORVEL, called from its Worker through a plain C interface: a run of the
// command line `torvel res.dat cal.dat out.txt` on two files held in memory and, for the page,
// torvel-check on the same files and the page's view of both, and then the check's drift plot.
// The parts of the last run stay here until the next one, or until torvelWebClear, and the Worker
// copies them out.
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
    std::unique_ptr<torvel::CheckView> check;  // until its plot is drawn
};

PageRun last;

// For the page's tests: inputs larger than this (when not 0) make the check fail as memory running
// out does, so that a small file shows what the page does with one too large for the check.
std::size_t checkInputLimit = 0;

// torvel-check and the view of the run; torvel's outcome stays whatever becomes of the check.
void checkAndView(const torvel::PageRunInputs& inputs, const torvel::RunOutcome& outcome) {
    try {
        const std::size_t size = inputs.results.size() + inputs.calibration.size();
        if (checkInputLimit != 0 && size > checkInputLimit) throw std::bad_alloc();
        last.check = std::make_unique<torvel::CheckView>(torvel::checkOnContents(
            inputs.results, inputs.calibration, inputs.resultsName, inputs.calibrationName));
        last.parts[Report] = std::move(last.check->text);
        last.parts[View] = torvel::pageView(inputs, outcome, last.check.get());
    } catch (const std::bad_alloc&) {
        last.check.reset();
        last.parts[Report].clear();
        last.parts[Report].shrink_to_fit();
        last.parts[View] = torvel::pageView(inputs, outcome, nullptr);
    }
}

}  // namespace

extern "C" {

// The tests' limit of the check's inputs; 0 for none.
void torvelWebLimitCheck(std::size_t bytes) { checkInputLimit = bytes; }

// Returns torvel's exit status, or OutOfMemory when torvel's run could not have the memory it
// needs. With withCheck not 0, torvel-check runs too, once, its report under the two names given
// (UTF-8), and the view of the run is made; a check short of memory leaves torvel's outcome.
// The plot is drawn by torvelWebPlot.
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

// Whether torvelWebPlot will draw a plot for the last run: its check got through the computation.
int torvelWebPlotFollows() {
    return last.check && last.check->report.findings.computed ? 1 : 0;
}

// The drift plot of the last run's check, as its Plot part (empty when the check drew none or
// did not finish); OutOfMemory when drawing it ran out of memory, else 0.
int torvelWebPlot() {
    int status = 0;
    try {
        if (last.check) last.parts[Plot] = last.check->plot();
    } catch (const std::bad_alloc&) {
        last.parts[Plot].clear();
        last.parts[Plot].shrink_to_fit();
        status = OutOfMemory;
    }
    last.check.reset();
    return status;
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
