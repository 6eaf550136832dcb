#include "run/run_sequence.h"

#include "calibration/calibration_reader.h"
#include "calibration/drift_correction.h"
#include "measurement/results_reader.h"
#include "measurement/tables.h"
#include "report/table_writer.h"
#include "run/words.h"
#include "textio/command_tail.h"
#include "textio/files.h"
#include "textio/run_end.h"
#include "textio/text_writer.h"

namespace torvel {

namespace {

void runSteps(Host& host, const std::vector<Text>& arguments) {
    const Text columnSeparator = "\t";
    for (Int16& count : recordCount) count = 0;

    const Text commandLine = commandLineText(arguments);
    const Text tail = commandTail(commandLine);
    if (splitWords(tail, wordArray, MaxWords) != 3) {
        TextWriter console(host);
        console.writeText(UsageLine);
        console.endLine();
        endRun(ExitUsage);
    }
    // The typed spelling of each word, to find and to create the files as the user wrote them.
    Text typed[WordSlots];
    splitWords(typedCommandTail(commandLine), typed, MaxWords);

    TextReader& results = openReader(typed[0]);
    TextReader& calibration = openReader(typed[1]);
    TextWriter& output = openWriter(typed[2]);

    readChannelHeader(results);
    correctionSwitch = 1;
    while (!results.atEnd()) readResultsRecord(results);
    while (!calibration.atEnd()) readCalibrationEntry(calibration);
    computeConcentrations();
    writeConcentrationTable(output, columnSeparator);
    closeAll();
    endRun(ExitNormal);
}

}  // namespace

void resetRunState() {
    resetFiles();
    resetTables();
    resetWords();
    resetResultsReader();
}

int runSequence(Host& host, const std::vector<Text>& arguments) {
    resetRunState();
    useHost(host);
    try {
        try {
            runSteps(host, arguments);
        } catch (const RunError& error) {
            return endAfterRunError(host, error);
        }
    } catch (const RunEnded& end) {
        return end.exitStatus;
    }
    return ExitNormal;
}

}  // namespace torvel
