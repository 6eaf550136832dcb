// What a run shows of its way to whoever explains it: the phase it is in, its inputs as they are
// opened, each record and calibration entry as it is read, each record as it is computed, and the
// moment its reads are over. torvel itself observes nothing; torvel-check builds its account of a
// data set from these, so that it never repeats the order of a run.
#pragma once

#include "base/text.h"
#include "calibration/calibration_reader.h"
#include "calibration/drift_correction.h"
#include "measurement/run.h"
#include "textio/text_reader.h"

namespace torvel {

// The phases of a run, in their order; a run-time error ends the run in one of them.
enum class RunPhase {
    OpenResults,
    OpenCalibration,
    OpenOutput,
    Header,
    Records,
    Calibration,
    Compute,
    Write,
    Close,
};

// Every hook does nothing unless overridden; none may raise a RunError.
class RunObserver : public ComputeObserver {
public:
    virtual void phaseBegins(RunPhase) {}
    // An input is open and nothing of it is read yet (in OpenResults or OpenCalibration).
    virtual void inputOpened(RunPhase, TextReader&) {}
    // Line 1 of the results file, as read.
    virtual void headerRead(const Text&) {}
    // Before the next record's first field, and once it is stored.
    virtual void recordBegins(const Run&) {}
    virtual void recordRead(const Run&, RecordPlace) {}
    // Before the next calibration item, and once it is applied.
    virtual void entryBegins() {}
    virtual void entryRead(const CalibrationEntry&) {}
    void recordComputing(RecordPlace) override {}
    // Reading is over, at the end or at a run-time error; the inputs are still open.
    virtual void readsEnded() {}

protected:
    ~RunObserver() = default;
};

}  // namespace torvel
