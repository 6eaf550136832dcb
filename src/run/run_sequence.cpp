#include "run/run_sequence.h"

#include <new>
#include <utility>

#include "calibration/calibration_reader.h"
#include "calibration/drift_correction.h"
#include "measurement/results_reader.h"
#include "report/table_writer.h"
#include "run/command_tail.h"
#include "textio/files.h"
#include "textio/text_writer.h"
#include "textio/words.h"

namespace torvel {

namespace {

// Nothing observed: final, so that its empty hooks cost torvel nothing.
class Unobserved final : public RunObserver {};

template <class Observer>
void runPhases(OpenFiles& files, Run& run, const RunFiles& names, Observer& observer,
               RunPhase& phase) {
    const auto begin = [&](RunPhase next) {
        phase = next;
        observer.phaseBegins(next);
    };
    begin(RunPhase::OpenResults);
    TextReader& results = files.openReader(names.results);
    observer.inputOpened(RunPhase::OpenResults, results);
    begin(RunPhase::OpenCalibration);
    TextReader& calibration = files.openReader(names.calibration);
    observer.inputOpened(RunPhase::OpenCalibration, calibration);
    TextWriter* output = nullptr;
    if (names.output) {
        begin(RunPhase::OpenOutput);
        output = &files.openWriter(*names.output);
    }

    begin(RunPhase::Header);
    observer.headerRead(readChannelHeader(run, results));
    run.correctionSwitch = true;
    begin(RunPhase::Records);
    while (!results.atEnd()) {
        observer.recordBegins(run);
        const RecordPlace place = readResultsRecord(run, results);
        observer.recordRead(run, place);
    }
    begin(RunPhase::Calibration);
    while (!calibration.atEnd()) {
        observer.entryBegins();
        observer.entryRead(readCalibrationEntry(run, calibration));
    }
    begin(RunPhase::Compute);
    computeConcentrations(run, std::is_same_v<Observer, Unobserved> ? nullptr : &observer);
    if (output != nullptr) {
        begin(RunPhase::Write);
        writeConcentrationTable(run, *output, "\t");
    }
}

// A standard stream that is one of the inputs never takes the report: the input would grow by
// it. The other stream does, or none. Made without allocating, for Out of memory too.
void report(Host& host, OpenFiles& files, const RunError& error) {
    const ErrorReport line(error);
    if (!files.streamIsInput(host.standardOutput()) &&
        host.writeConsole(line.text()) == HostFault::None)
        return;
    if (!files.streamIsInput(host.standardError())) host.writeErrorConsole(line.text());
}

template <class Observer>
RunEnd runObserved(Host& host, Run& run, const RunFiles& names, Observer& observer) {
    OpenFiles files(host);
    RunEnd end;
    // The one place where a run-time error is caught: the phases stop at the first, and the
    // closing goes on after each failure of its own, the file that failed being closed already.
    // Memory exhausted anywhere in the phases is the run-time error Out of memory, raised here.
    try {
        runPhases(files, run, names, observer, end.phase);
    } catch (const RunError& error) {
        end.status = ExitRunError;
        end.error = error;
    } catch (const std::bad_alloc&) {
        end.status = ExitRunError;
        end.error = RunError(ErrOutOfMemory, SourceLocation::current());
    }
    observer.readsEnded();
    if (!names.output) {
        // Only read: a failure to close an input changes nothing that a dry run accounts for.
        files.abandonAll();
        return end;
    }
    if (end.error) report(host, files, *end.error);
    for (;;) {
        try {
            if (end.status == ExitNormal) end.phase = RunPhase::Close;
            files.closeAll();
            break;
        } catch (const RunError& error) {
            if (end.status == ExitNormal) {
                end.status = ExitRunError;
                end.error = error;
            } else {
                // Kept as far as memory allows; the report below needs none.
                try {
                    end.closing.push_back(error);
                } catch (const std::bad_alloc&) {
                }
            }
            report(host, files, error);
        }
    }
    if (end.status == ExitRunError) promptForKey(host);
    return end;
}

}  // namespace

RunEnd runFiles(Host& host, Run& run, const RunFiles& files, RunObserver* observer) {
    if (observer != nullptr) return runObserved(host, run, files, *observer);
    Unobserved none;
    return runObserved(host, run, files, none);
}

RunEnd runCommand(Host& host, Run& run, const std::vector<Text>& arguments) {
    const Text commandLine = commandLineText(arguments);
    Text words[WordSlots];
    if (splitWords(commandTail(commandLine), words, MaxWords) != 3) {
        TextWriter console(host);
        console.writeText(UsageLine);
        console.endLine();
        RunEnd end;
        end.status = ExitUsage;
        return end;
    }
    // The typed spelling of each word, to find and to create the files as the user wrote them.
    Text typed[WordSlots];
    splitWords(typedCommandTail(commandLine), typed, MaxWords);
    return runFiles(host, run, {std::move(typed[0]), std::move(typed[1]), std::move(typed[2])});
}

int runSequence(Host& host, const std::vector<Text>& arguments) {
    Run run;
    return runCommand(host, run, arguments).status;
}

}  // namespace torvel
