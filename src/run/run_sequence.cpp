#include "run/run_sequence.h"

#include <optional>

#include "calibration/calibration_reader.h"
#include "calibration/drift_correction.h"
#include "measurement/results_reader.h"
#include "measurement/run.h"
#include "report/table_writer.h"
#include "run/command_tail.h"
#include "run/run_end.h"
#include "textio/text_writer.h"
#include "textio/words.h"

namespace torvel {

namespace {

int runSteps(Run& run, const std::vector<Text>& arguments) {
    const Text columnSeparator = "\t";

    const Text commandLine = commandLineText(arguments);
    Text words[WordSlots];
    if (splitWords(commandTail(commandLine), words, MaxWords) != 3) {
        TextWriter console(run.files.host());
        console.writeText(UsageLine);
        console.endLine();
        return ExitUsage;
    }
    // The typed spelling of each word, to find and to create the files as the user wrote them.
    Text typed[WordSlots];
    splitWords(typedCommandTail(commandLine), typed, MaxWords);

    TextReader& results = run.files.openReader(typed[0]);
    TextReader& calibration = run.files.openReader(typed[1]);
    TextWriter& output = run.files.openWriter(typed[2]);

    readChannelHeader(run, results);
    run.correctionSwitch = true;
    while (!results.atEnd()) readResultsRecord(run, results);
    while (!calibration.atEnd()) readCalibrationEntry(run, calibration);
    computeConcentrations(run);
    writeConcentrationTable(run, output, columnSeparator);
    run.files.closeAll();
    return ExitNormal;
}

}  // namespace

int runSequence(Host& host, const std::vector<Text>& arguments) {
    Run run(host);
    return runSequence(run, arguments);
}

int runSequence(Run& run, const std::vector<Text>& arguments) {
    Host& host = run.files.host();
    std::optional<RunError> pending;
    // The one place where a run-time error is caught. After its report every file is closed; a
    // failure there is reported the same way, and the file that failed is closed already, so
    // this ends.
    for (;;) {
        try {
            if (!pending) return runSteps(run, arguments);
            // A report that standard output does not take (closed, a broken pipe) goes whole
            // to standard error instead.
            const Text report = runErrorReport(*pending);
            if (host.writeConsole(report) != HostFault::None) host.writeErrorConsole(report);
            pending.reset();
            run.files.closeAll();
            break;
        } catch (const RunError& error) {
            pending = error;
        }
    }
    promptForKey(host);
    return ExitRunError;
}

}  // namespace torvel
