// torvel-check's account of one data set as one value: the data set as torvel reads it, every
// finding, every cell's kind and marks, the leave-one-out values and the statuses. The text
// report, the JSON document, the drift plot, the flags file and a summary's line are renderers
// of it; the command line, the library, the page and Python all make it the same way.
#pragma once

#include <optional>

#include "base/text.h"
#include "check/check_settings.h"
#include "check/data_set.h"
#include "check/findings.h"
#include "host/host.h"

namespace torvel {

enum CheckStatus : int {
    CheckClean = 0,     // nothing at or above the threshold (by default: only notes)
    CheckFindings = 1,  // findings at or above the threshold, none of them an error
    CheckUsage = 2,     // a usage error, or a plot or flags file that cannot be written
    CheckError = 3,     // torvel would stop with a run-time error
};

// The status that findings of this highest grade give, against the lowest grade that counts.
int gradeStatus(std::optional<Grade> highest, Grade failOn);

struct CheckReport {
    CheckSettings settings;
    DataSet data;             // the data set as torvel's own run read it
    Findings findings;        // the findings, the cells' kinds and marks, the leave-one-out values
    int status = CheckClean;  // torvel-check's exit status; the command line raises it to
                              // CheckUsage when a plot or flags file cannot be written
    int torvelStatus = 0;     // the status torvel gives on these files: 0 or 1
};

// Reads the data set through the host, as torvel would, and examines it. Writes nothing.
CheckReport checkDataSet(Host& host, const Text& resultsName, const Text& calibrationName,
                         const CheckSettings& settings = {});

// The same on a data set already read.
CheckReport checkReadDataSet(DataSet data, const CheckSettings& settings = {});

// The report's status in words, as the page says it: 'nothing above notes', 'torvel would stop
// with a run-time error', ...
Text checkStatusText(const CheckReport& report);

}  // namespace torvel
