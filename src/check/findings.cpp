#include "check/findings.h"

#include <algorithm>

#include "check/examiner.h"
#include "textio/words.h"

namespace torvel {

Text referenceDayText(const DataSet& data) {
    if (data.reads.empty()) return "day 0";
    Text text = "day " + std::to_string(data.reads.front().referenceDay);
    for (const RecordRead& read : data.reads)
        if (read.number > 1 && read.referenceDay != read.referenceDayBefore)
            text += "; from line " + std::to_string(data.results.lineOf(read.start)) + " on, day " +
                    std::to_string(read.referenceDay);
    return text;
}

Text channelLabel(const DataSet& data, int channel) {
    const Text name = trimText(data.channelName(channel));
    return name.empty() ? "channel " + std::to_string(channel + 1) : name;
}

Findings examine(const DataSet& data) {
    Findings findings;
    Examiner examiner{data, findings};
    // How far torvel got: a failure stops it in one phase, and nothing after that phase runs.
    const Phase reached = data.failure ? data.failure->phase : Phase::Compute;
    findings.computed = !data.failure;
    const bool headerRead = findings.computed || reached > Phase::Header;
    const bool calibrationRead = findings.computed || reached > Phase::Calibration;

    if (data.results.loaded) {
        examiner.lintResultsLineFeeds();
        examiner.lintEmptyLines();
        examiner.lintTabs();
        examiner.lintCtrlZ(data.results, WarningFile::Results);
    }
    if (data.calibration.loaded) {
        examiner.lintCalibrationLineFeeds();
        examiner.lintCtrlZ(data.calibration, WarningFile::Calibration);
        examiner.lintCalibrationEnd();
    }
    if (headerRead) {
        examiner.summarise();
        if (data.results.loaded) {
            examiner.lintHeader();
            examiner.examineAlignment();
        }
        examiner.examineReads();
    }
    if (calibrationRead) examiner.examineEntries();
    if (findings.computed) {
        examiner.examineReferences();
        examiner.examineTable();
    }
    std::stable_sort(findings.warnings.begin(), findings.warnings.end(),
                     [](const Warning& a, const Warning& b) {
                         if (a.file != b.file) return a.file < b.file;
                         return a.line < b.line;
                     });
    return findings;
}

}  // namespace torvel
