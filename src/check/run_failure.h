// The run-time error that stops torvel: where, with torvel's own report, and why.
#pragma once

#include "check/data_set.h"
#include "check/examination.h"
#include "check/finding_types.h"

namespace torvel {

// What earlier passes found that can be the cause of the error.
struct FailureClues {
    Shift shift;                 // where the fields of the results file shift
    int trailingEmptyLine = 0;   // an empty line after the last record, or 0
    int trailingBlanksLine = 0;  // blanks behind the calibration file's last line end, or 0
};

// The error finding of a data set that torvel fails on (data.failure holds the failure).
Finding explainFailure(const DataSet& data, const FailureClues& clues);

}  // namespace torvel
