/*
 * Thin entry points: a command line goes to runSequence with its host, while contents or prepared
 * inputs go to runInputs, of whose result only the outcome is returned.
 */
#include "run/run_inputs.h"
#include "run/run_sequence.h"
#include "torvel/torvel.h"

namespace torvel {

int runCommandLine(Host& host, const std::vector<std::string>& arguments) {
    return runSequence(host, arguments);
}

RunOutcome runOnContents(std::string_view results, std::string_view calibration) {
    // Copies both views into strings, embedded zero bytes included, so neither needs a terminator.
    return runInputs({RunInput::Contents, std::string(results)},
                     {RunInput::Contents, std::string(calibration)})
        .outcome;
}

RunOutcome runOnInputs(const RunInput& results, const RunInput& calibration) {
    return runInputs(results, calibration).outcome;
}

}  // namespace torvel
