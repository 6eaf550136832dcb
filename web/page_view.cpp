/*
 * Turns the outcome of one run and its check into the JSON document the page renders. pageView
 * picks the verdict first, then gathers the notes on the files and writes each section in turn,
 * passing its texts through json() for quoting. Texts of a finding first go through
 * CheckView::shown, which makes them UTF-8 and puts in the chosen names. The check may be null:
 * the sections that depend on it then hold fallback words, empty lists or null, while the run's
 * own status and table are still described.
 */
#include "page_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "check/check_run.h"
#include "check/check_text_report.h"
#include "run/run_end.h"

namespace torvel {

namespace {

// A JSON string of UTF-8 text.
std::string json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, because where char is signed the bytes of a UTF-8 character are negative and
        // would pass the test for control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", byte);
            out += buffer;
        } else {
            // Bytes from 80h on pass unchanged, so the text must already be UTF-8 for the document
            // to be valid.
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t k = 0; k < texts.size(); ++k) out += (k > 0 ? ", " : "") + json(texts[k]);
    return out + "]";
}

// Only a count of 1 takes the singular: 0 gives "0 rows".
std::string counted(long long count, const std::string& singular, const std::string& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// What torvel's exit status means.
std::string torvelStatusText(int status) {
    switch (status) {
        case ExitNormal:
            return "TORVEL wrote the table";
        case ExitRunError:
            return "a run-time error ended the run";
        case ExitUsage:
            return "TORVEL was not given its three file names";
        default:
            return "TORVEL ended";
    }
}

// Counts line ends and takes one off for the header line: 20 line ends are 19 rows. The floor of 0
// keeps an empty table from giving -1. A last line without a line end is not counted.
int tableRows(const std::string& table) {
    const auto lines = std::count(table.begin(), table.end(), '\n');
    return static_cast<int>(std::max<long long>(lines - 1, 0));
}

bool swapped(const CheckReport& report) {
    // The string_view makes the comparison one of characters, not of pointers.
    return std::any_of(
        report.findings.list.begin(), report.findings.list.end(),
        [](const Finding& f) { return std::string_view(f.code) == "files-swapped"; });
}

// A finding as the page lists it: torvel's message in place of its report line, whose address
// the technical details keep.
std::string findingText(const CheckView& check, const Finding& f) {
    std::string text = f.text;
    if (!f.torvelReport.empty()) {
        // With a failure on record only its message is quoted, which leaves the address out of the
        // list; otherwise the finding's report line is added as it stands.
        const auto& failure = check.report.data.failure;
        text +=
            failure ? std::string(" \"") + failure->error.message() + "\"" : " " + f.torvelReport;
    }
    if (!f.after.empty()) text += " " + f.after;
    // shown() must run first. It takes each byte from 80h on as one character, so it would garble
    // the UTF-8 ellipsis that summarisedText adds.
    return summarisedText(check.shown(text));
}

// Only the finding's text is shortened; its place is given in full.
std::string placedText(const CheckView& check, const Finding& f) {
    return check.shown(findingPlace(check.report.data, f)) + ": " + findingText(check, f);
}

// The pointer leads into the report's own list, so it holds only while that list is alive and
// unchanged. Null means that no finding has this grade.
const Finding* first(const CheckReport& report, Grade grade) {
    for (const Finding& f : report.findings.list)
        if (f.grade == grade) return &f;
    return nullptr;
}

const std::string checkShort =
    "torvel-check could not finish: the page ran out of memory for the check of files this large; "
    "the command-line torvel-check has no such limit.";

struct Verdict {
    std::string kind;  // clean, warnings, error, unchecked
    std::string headline;
    std::string detail;
};

std::string sameFileNote(const PageRunInputs& in) {
    // Compares the contents, not the names, so a copy under another name is noticed too. Two empty
    // files are equal as well but get no note.
    if (in.results != in.calibration || in.results.empty()) return "";
    if (in.resultsName == in.calibrationName)
        return "The same file, " + in.resultsName +
               ", was given as both the results file and the calibration file. Choose the "
               "calibration file as the second.";
    return in.resultsName + " and " + in.calibrationName +
           " hold the same bytes: the same file was given twice. Choose the calibration file as "
           "the second.";
}

// An empty output is tested before the status, so a run that failed before writing anything is not
// said to have left a partial table.
std::string tableWords(const PageRunInputs& in, const RunOutcome& run) {
    if (run.output.empty()) return "TORVEL wrote no table.";
    if (run.status != ExitNormal) return "The table holds only what was written before the error.";
    const int rows = tableRows(run.output);
    return "The table has " + counted(rows, "row", "rows") + ", from " + in.resultsName + " and " +
           in.calibrationName + ".";
}

// The order of the cases decides the verdict. A failed run comes first, whatever the check found;
// then a check that did not finish; then equal files; and only then the grade of the check.
Verdict verdictOf(const PageRunInputs& in, const RunOutcome& run, const CheckView* check) {
    if (run.status == ExitRunError) {
        // The check's error says what becomes of the table.
        std::string detail = tableWords(in, run);
        // The first error finding replaces the words about the table. Without one, or without a
        // check, those words stay.
        if (check)
            if (const Finding* error = first(check->report, Grade::Error))
                detail = placedText(*check, *error);
        if (!check) detail += " " + checkShort;
        return {"error", "TORVEL stopped with a run-time error: " + run.errorMessage + ".", detail};
    }
    if (run.status != ExitNormal) return {"error", torvelStatusText(run.status) + ".", ""};
    if (!check)
        return {"unchecked",
                "The table is written, but torvel-check could not finish, so nothing has checked "
                "it.",
                checkShort + " " + tableWords(in, run)};
    const int warnings = check->report.findings.count(Grade::Warning);
    // Tested ahead of CheckClean, so two files with the same bytes give the kind "warnings" even
    // when the check itself has nothing above notes.
    const std::string same = sameFileNote(in);
    if (!same.empty())
        return {"warnings", "The same file was given twice, so the table should not be trusted.",
                same + " " + tableWords(in, run)};
    if (check->report.status == CheckClean)
        return {"clean", "The table is written, and torvel-check found nothing above notes.",
                tableWords(in, run)};
    // The words about the table are the fallback for a report that is not clean yet lists no
    // finding of grade Warning.
    std::string detail = tableWords(in, run);
    if (const Finding* warning = first(check->report, Grade::Warning))
        detail = "The first: " + placedText(*check, *warning);
    return {"warnings",
            "The table is written but should not be trusted as it is: torvel-check has " +
                counted(warnings, "warning", "warnings") + ".",
            detail};
}

std::string checkSummary(const CheckView& check) {
    const CheckReport& report = check.report;
    std::string text = "torvel-check: " + checkStatusText(report) + ".";
    std::vector<std::string> parts;
    // Gravest grade first; a grade without findings is left out of the sentence.
    for (const Grade grade : {Grade::Error, Grade::Warning, Grade::Note}) {
        const int count = report.findings.count(grade);
        const std::string name = gradeName(grade);
        if (count > 0) parts.push_back(counted(count, name, name + "s"));
    }
    if (!parts.empty()) {
        text += " " + parts[0];
        // Commas go between the parts except before the last, which takes "and": "1 error, 2
        // warnings and 3 notes". Two parts are joined by "and" alone.
        for (std::size_t k = 1; k < parts.size(); ++k)
            text += (k + 1 == parts.size() ? " and " : ", ") + parts[k];
        text += ".";
    }
    if (!report.findings.computed) {
        // Makes a sentence of the line: drops everything up to the first ": " and the line's last
        // character, then raises the first letter and adds a full stop. The line must therefore
        // have text after a ": ".
        std::string line = noOutputLine("drift plot");
        line = line.substr(line.find(": ") + 2);
        line.pop_back();
        text +=
            " " + std::string(1, static_cast<char>(std::toupper(line[0]))) + line.substr(1) + ".";
    }
    return text;
}

const char* gradeWord(Grade grade) {
    switch (grade) {
        case Grade::Error:
            return "Error";
        case Grade::Warning:
            return "Warning";
        case Grade::Note:
            // Note leaves the switch for the return below, which also gives every path a value.
            break;
    }
    return "Note";
}

std::string findingsJson(const CheckView& check) {
    std::string out = "[";
    // The separator is written before each finding rather than after it, so no comma follows the
    // last one, and an empty list comes out as [].
    bool firstOne = true;
    for (const Finding& f : check.report.findings.list) {
        out += firstOne ? "\n    " : ",\n    ";
        firstOne = false;
        out += "{\"grade\": " + json(gradeName(f.grade)) +
               ", \"label\": " + json(gradeWord(f.grade)) +
               ", \"place\": " + json(check.shown(findingPlace(check.report.data, f))) +
               ", \"text\": " + json(findingText(check, f)) + "}";
    }
    return out + "]";
}

// Why a cell holds 0 without a concentration; empty for a concentration, 0 included.
std::string noConcentration(Cell cell, unsigned marks) {
    switch (cell) {
        case Cell::Value:
            return "";
        case Cell::ZeroValue:
            // A zero needs a reason only when the cell carries the Uncalibrated mark. Without the
            // mark the 0 is a concentration like another and gets no words.
            return (marks & Uncalibrated) != 0
                       ? "no concentration: no calibration entry names the channel"
                       : "";
        case Cell::Reference:
            return "no concentration: a reference record";
        case Cell::BeforeFirstReference:
            return "no concentration: before the channel's first reference";
        case Cell::AfterLastReference:
            return "no concentration: after the channel's last reference";
        case Cell::NoRecord:
            return "no concentration: no record of the channel";
    }
    return "";
}

std::string cellsJson(const CheckReport& report) {
    const Findings& findings = report.findings;
    std::string out = "[";
    // Limits the document for long tables: 6000 rows of cells give 5000 lists. The marks are read
    // at the same row and column as the cells, so both must have the same shape.
    const std::size_t rows = std::min<std::size_t>(findings.cells.size(), PageShownRows);
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<std::string> words;
        for (std::size_t c = 0; c < findings.cells[r].size(); ++c)
            words.push_back(noConcentration(findings.cells[r][c], findings.marks[r][c]));
        out += (r > 0 ? ",\n    " : "\n    ") + jsonList(words);
    }
    return out + "]";
}

std::string downloadNote(const RunOutcome& run, const CheckView* check) {
    // The failed run is told first, since a partial table matters more than whether the check
    // finished. Notes alone leave the text empty; only warnings are counted.
    if (run.status != ExitNormal) return "It holds only what torvel wrote before the error.";
    if (!check) return "torvel-check could not check it.";
    const int warnings = check->report.findings.count(Grade::Warning);
    if (warnings > 0)
        return "It has " + counted(warnings, "warning", "warnings") +
               " of torvel-check: read them before you use it.";
    return "";
}

// An empty text means there is nothing to say about the table. No output at all, a partial table
// and a table with only its header line each have their own words, tested in that order.
std::string tableNote(const RunOutcome& run, const CheckView* check) {
    if (run.output.empty()) return "TORVEL wrote no table.";
    if (run.status != ExitNormal) return "The table holds only what was written before the error.";
    if (run.status == ExitNormal && tableRows(run.output) == 0)
        return check && swapped(check->report)
                   ? "The table has its header line and no rows: torvel-check finds the two files "
                     "given the other way round. Swap puts them right."
                   : "The table has its header line and no rows. torvel-check tells why.";
    return "";
}

}  // namespace

std::string summarisedText(const std::string& text) {
    // A word (between blanks) this long that holds escaped bytes is cut after Kept characters.
    constexpr std::size_t Longest = 64;
    constexpr std::size_t Kept = 40;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // The blank ends the word and is put back after it. Blanks in a row give empty words
        // between them, so the spacing of the text comes out unchanged.
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // Both conditions must hold: a word of 64 characters stays whole, and so does a longer one
        // without \x, such as a long file name.
        if (word.size() > Longest && word.find("\\x") != std::string::npos) {
            std::size_t cut = Kept;
            // Not inside an escape: \xNN is four characters, \t two.
            const std::size_t escape = word.rfind('\\', cut);
            // Four is the longest escape, so one starting at 37 would reach 41 and the cut moves
            // back to 37. One starting at 36 ends exactly at 40 and is kept. A two-character
            // escape close to the cut may be left out although it would fit.
            if (escape != std::string::npos && escape + 4 > cut) cut = escape;
            word = word.substr(0, cut) + "… (" + std::to_string(word.size() - cut) +
                   " characters more in the whole report)";
        }
        out += word;
        if (end < text.size()) out += ' ';
        at = end + 1;
    }
    return out;
}

std::string pageView(const PageRunInputs& in, const RunOutcome& run, const CheckView* check) {
    const Verdict verdict = verdictOf(in, run, check);
    std::vector<std::string> resultsNotes;
    std::vector<std::string> calibrationNotes;
    // Both notes can stand together, and both go to the calibration file.
    if (check && swapped(check->report))
        calibrationNotes.push_back(
            "torvel-check finds the two files given the other way round. Swap puts them right.");
    const std::string same = sameFileNote(in);
    if (!same.empty()) calibrationNotes.push_back(same);

    std::string out = "{\n  \"verdict\": {\"kind\": " + json(verdict.kind) +
                      ", \"headline\": " + json(verdict.headline) +
                      ", \"detail\": " + json(verdict.detail) + "},\n";
    // Taken from the whole output, so the number may exceed PageShownRows, while the cells further
    // down stop there.
    out += "  \"rows\": " + std::to_string(tableRows(run.output)) + ",\n";
    out += "  \"table_note\": " + json(tableNote(run, check)) + ",\n";
    out += "  \"download_note\": " + json(downloadNote(run, check)) + ",\n";
    out += "  \"file_notes\": {\"results\": " + jsonList(resultsNotes) +
           ", \"calibration\": " + jsonList(calibrationNotes) + "},\n";
    out += "  \"check\": {\"finished\": " + std::string(check ? "true" : "false") +
           ", \"summary\": " + json(check ? checkSummary(*check) : checkShort) + "},\n";
    // Without a check both lists are empty but present, so the document has the same keys either
    // way.
    out += "  \"findings\": " + (check ? findingsJson(*check) : "[]") + ",\n";
    out += "  \"cells\": " + (check ? cellsJson(check->report) : "[]") + ",\n";
    // The error's full report line, address included, goes here. The status of a check that did
    // not finish is a JSON null, not a number.
    out += "  \"technical\": {\"torvel_status\": " + std::to_string(run.status) +
           ", \"torvel_status_text\": " + json(torvelStatusText(run.status)) +
           ", \"error_report\": " + json(run.errorReport) +
           ", \"check_status\": " + (check ? std::to_string(check->report.status) : "null") +
           ", \"check_status_text\": " +
           json(check ? checkStatusText(check->report) : "could not finish") + "}\n}\n";
    return out;
}

}  // namespace torvel
