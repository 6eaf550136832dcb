/*
 * Runs the examination of a data set in order and builds the findings and wordings its steps
 * share. examine() sets one Examiner over the data and an empty Findings; the steps add to that
 * Findings, while what one step learns for another, such as swapped, stays in the Examiner. The
 * phase of a failure and the look of the files decide which steps run, and the list is sorted once
 * they are done.
 */
#include "check/findings.h"

#include <algorithm>

#include "check/check_text.h"
#include "check/examiner.h"
#include "textio/words.h"

namespace torvel {

const char* gradeName(Grade grade) {
    switch (grade) {
        case Grade::Note:
            return "note";
        case Grade::Warning:
            return "warning";
        case Grade::Error:
            return "error";
    }
    return "";
}

int Findings::count(Grade grade) const {
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [grade](const Finding& f) { return f.grade == grade; }));
}

std::optional<Grade> Findings::highest() const {
    std::optional<Grade> top;
    for (const Finding& f : list)
        if (!top || f.grade > *top) top = f.grade;
    return top;
}

Text referenceDayText(const DataSet& data) {
    if (data.reads.empty()) return "day 0";
    Text text = "day " + std::to_string(data.reads.front().referenceDay);
    for (const RecordRead& read : data.reads)
        if (read.number > 1 && read.referenceDay != read.referenceDayBefore)
            text += "; from line " + std::to_string(data.results.lineOf(read.start)) + " on, day " +
                    std::to_string(read.referenceDay);
    return text;
}

// A name of blanks alone counts as none and gives the number from 1: index 0 becomes "channel 1".
Text channelLabel(const DataSet& data, int channel, bool highBytes) {
    const Text name = trimText(data.channelName(channel));
    return name.empty() ? "channel " + std::to_string(channel + 1) : shownText(name, highBytes);
}

// Both addAt() overloads end here. The finding's rows, torvelReport and after keep their empty
// defaults.
void Examiner::add(Grade grade, const char* code, FindingFile file, int line, int record, Text text,
                   std::vector<int> channels) {
    Finding f;
    f.grade = grade;
    f.code = code;
    f.file = file;
    f.line = line;
    f.record = record;
    f.text = std::move(text);
    f.channels = std::move(channels);
    findings.list.push_back(std::move(f));
}

Text Examiner::labels(const std::vector<int>& channels) const {
    std::vector<Text> names;
    for (int ch : channels) names.push_back(label(ch));
    return joinedText(names);
}

Findings examine(const DataSet& data) {
    Findings findings;
    Examiner examiner(data, findings);
    // How far torvel got: a failure stops it in one phase, and nothing after that phase runs.
    const RunPhase reached = data.failure ? data.failure->phase : RunPhase::Compute;
    findings.computed = !data.failure;
    // The comparison is strict because the phase that failed was not completed: a failure in
    // Header leaves headerRead false.
    const bool headerRead = findings.computed || reached > RunPhase::Header;
    const bool calibrationRead = findings.computed || reached > RunPhase::Calibration;

    // Files that look swapped make every later finding a consequence of that.
    if (calibrationRead) examiner.lookForSwappedFiles();
    // swapped starts false, so detail stays on when the look for swapped files was skipped.
    const bool detailed = !examiner.swapped;
    if (data.results.loaded) {
        examiner.lintResultsLineFeeds();
        examiner.lintEmptyLines();
        examiner.lintTabs();
        examiner.lintCtrlZ(data.results, FindingFile::Results);
    }
    if (data.calibration.loaded) {
        examiner.lintCalibrationLineFeeds();
        examiner.lintCtrlZ(data.calibration, FindingFile::Calibration);
        examiner.lintCalibrationEnd();
    }
    if (headerRead) {
        examiner.summarise();
        if (data.results.loaded && detailed) {
            examiner.examineAlignment();
            examiner.lintHeader();
        }
        if (detailed) examiner.examineReads();
    }
    if (calibrationRead && detailed) examiner.examineEntries();
    if (findings.computed) {
        examiner.examineTable();
        if (detailed) {
            examiner.examineReferences();
            examiner.examinePairing();
            examiner.leaveOneOut();
        }
    }
    if (data.failure) examiner.explainFailure();
    std::stable_sort(findings.list.begin(), findings.list.end(),
                     [](const Finding& a, const Finding& b) {
                         if (a.grade != b.grade) return a.grade > b.grade;
                         if (a.file != b.file) return a.file < b.file;
                         return a.line < b.line;
                     });
    return findings;
}

}  // namespace torvel
