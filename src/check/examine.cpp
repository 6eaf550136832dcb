// The order of the examination's passes (findings.h): each takes what earlier ones found and
// returns what later ones need, and its findings go to the list.
#include <algorithm>

#include "check/byte_traps.h"
#include "check/entry_traps.h"
#include "check/findings.h"
#include "check/leave_one_out.h"
#include "check/pairing.h"
#include "check/record_traps.h"
#include "check/reference_checks.h"
#include "check/run_failure.h"
#include "check/table_account.h"
#include "check/value_checks.h"

namespace torvel {

namespace {

// The passes over the raw bytes, with what they find for later passes.
FailureClues lintBytes(Examination& ex) {
    const DataSet& data = ex.data;
    FailureClues clues;
    if (data.results.loaded) {
        lintResultsLineFeeds(ex);
        const EmptyLines empty = lintEmptyLines(ex);
        clues.shift = empty.shift;
        clues.trailingEmptyLine = empty.trailingLine;
        lintTabs(ex);
        lintCtrlZ(ex, data.results, FindingFile::Results);
    }
    if (data.calibration.loaded) {
        lintCalibrationLineFeeds(ex);
        lintCtrlZ(ex, data.calibration, FindingFile::Calibration);
        clues.trailingBlanksLine = trailingBlanksLine(data.calibration);
    }
    return clues;
}

void takeTable(Findings& findings, TableAccount table) {
    findings.rows = std::move(table.rows);
    findings.cells = std::move(table.cells);
    findings.marks = std::move(table.marks);
    findings.cellCounts = std::move(table.cellCounts);
    findings.unshown = std::move(table.unshown);
    for (std::size_t ch = 0; ch < findings.channels.size(); ++ch)
        findings.channels[ch].recordMarks = std::move(table.recordMarks[ch]);
}

// The mispaired rows of a channel are marked in the table and on the records.
void takeMispairings(Findings& findings, std::vector<std::vector<Mispairing>> mispairings) {
    for (std::size_t ch = 0; ch < findings.channels.size(); ++ch) {
        ChannelSummary& s = findings.channels[ch];
        for (const Mispairing& run : mispairings[ch])
            for (int row : run.rows) {
                findings.marks[static_cast<std::size_t>(row - 1)][ch] |= Mispaired;
                const int index = findings.rows[static_cast<std::size_t>(row - 1)];
                s.recordMarks[static_cast<std::size_t>(index)] |= Mispaired;
            }
        s.mispairings = std::move(mispairings[ch]);
    }
}

void takeLeftOut(ChannelSummary& s, LeftOuts left) {
    s.leftOut = std::move(left.values);
    s.largestLeftOut = left.largest;
    s.medianLeftOut = left.median;
}

// A pass's marks go on the records and on the cells of the rows that show them; known gathers
// the marks found so far, for the passes that pass over what is explained already.
void takeMarks(Findings& findings, RecordMarks& known, const RecordMarks& marks) {
    for (std::size_t ch = 0; ch < marks.size(); ++ch)
        for (std::size_t j = 0; j < marks[ch].size(); ++j) {
            findings.channels[ch].recordMarks[j] |= marks[ch][j];
            known[ch][j] |= marks[ch][j];
        }
    for (std::size_t r = 0; r < findings.rows.size(); ++r) {
        const auto j = static_cast<std::size_t>(findings.rows[r]);
        for (std::size_t ch = 0; ch < marks.size(); ++ch)
            if (findings.cells[r][ch] != Cell::NoRecord) findings.marks[r][ch] |= marks[ch][j];
    }
}

// The QC gate: the values of the records, then the concentrations, then the references, each
// passing over what an earlier one explains.
void judge(Examination& ex, Findings& findings, const CheckSettings& settings) {
    const std::vector<ChannelSummary>& channels = findings.channels;
    const std::vector<int>& rows = findings.rows;
    RecordMarks known = noMarks(channels);
    for (std::size_t ch = 0; ch < channels.size(); ++ch)
        for (std::size_t j = 0; j < known[ch].size(); ++j)
            known[ch][j] = channels[ch].recordMarks[j] & Shifted;
    takeMarks(findings, known, examineValues(ex, channels, rows, known, settings));
    takeMarks(findings, known, examineSteps(ex, channels, rows, known, settings));
    takeMarks(findings, known, examineConcentrations(ex, channels, rows, known, settings));
    takeMarks(findings, known, examineReferenceQuality(ex, channels, rows, known, settings));
}

}  // namespace

Findings examine(const DataSet& data, const CheckSettings& settings) {
    Findings findings;
    Examination ex(data, findings.list);
    // How far torvel got: a failure stops it in one phase, and nothing after that phase runs.
    const RunPhase reached = data.failure ? data.failure->phase : RunPhase::Compute;
    findings.computed = !data.failure;
    const bool headerRead = findings.computed || reached > RunPhase::Header;
    const bool calibrationRead = findings.computed || reached > RunPhase::Calibration;

    // Files that look swapped make every later finding a consequence of that.
    const bool detailed = !(calibrationRead && lookForSwappedFiles(ex));
    FailureClues clues = lintBytes(ex);
    Explained explained;
    if (headerRead) {
        findings.channels = summarise(data);
        if (data.results.loaded && detailed) {
            clues.shift = earlierShift(clues.shift, examineAlignment(ex));
            explained = lintHeader(ex);
        }
        if (detailed) {
            const std::vector<int> timeBack = examineReads(ex, clues.shift);
            for (std::size_t ch = 0; ch < findings.channels.size(); ++ch)
                findings.channels[ch].timeBack = timeBack[ch];
        }
    }
    if (calibrationRead && detailed) {
        const std::vector<int> calibratedBy = examineEntries(ex, explained);
        for (std::size_t ch = 0; ch < findings.channels.size(); ++ch)
            findings.channels[ch].calibratedBy = calibratedBy[ch];
    }
    if (findings.computed) {
        takeTable(findings, accountTable(data, findings.channels, clues.shift));
        if (detailed) {
            examineReferences(ex, findings.channels);
            takeMispairings(findings, examinePairing(ex, findings.channels, findings.rows));
            for (ChannelSummary& s : findings.channels) takeLeftOut(s, leaveOneOut(data, s));
            judge(ex, findings, settings);
        }
    }
    if (data.failure) findings.list.push_back(explainFailure(data, clues));
    std::stable_sort(findings.list.begin(), findings.list.end(),
                     [](const Finding& a, const Finding& b) {
                         if (a.grade != b.grade) return a.grade > b.grade;
                         if (a.file != b.file) return a.file < b.file;
                         return a.line < b.line;
                     });
    std::erase_if(findings.list, [&](const Finding& f) {
        return std::find(settings.ignored.begin(), settings.ignored.end(), f.code) !=
               settings.ignored.end();
    });
    return findings;
}

}  // namespace torvel
