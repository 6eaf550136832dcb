#include "check/check_summary.h"

#include "check/check_files.h"
#include "check/check_json.h"
#include "check/check_text.h"
#include "check/data_set.h"
#include "run/run_end.h"
#include "textio/words.h"

namespace torvel {

namespace {

struct ListedSet {
    Text results;
    Text calibration;
};

// The data sets of the list, or what is wrong with it.
std::optional<Text> parseList(const Text& bytes, std::vector<ListedSet>& sets) {
    std::size_t at = 0;
    for (int line = 1; at < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', at);
        if (end == Text::npos) end = bytes.size();
        Text text = bytes.substr(at, end - at);
        at = end + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (trimText(text).empty() || text[0] == '#') continue;
        const std::size_t tab = text.find('\t');
        const Text where = "line " + std::to_string(line) + " of the list: ";
        if (tab == Text::npos || text.find('\t', tab + 1) != Text::npos)
            return where +
                   "expected the results file and the calibration file separated by "
                   "one TAB, not " +
                   quotedText(text);
        ListedSet set{text.substr(0, tab), text.substr(tab + 1)};
        for (const Text* name : {&set.results, &set.calibration})
            if (const auto problem = checkFileName(*name)) return where + problem->text;
        sets.push_back(set);
    }
    return std::nullopt;
}

}  // namespace

CheckResult runSummary(Host& host, const CheckOptions& options) {
    CheckResult result;
    Text bytes;
    std::vector<ListedSet> sets;
    std::optional<Text> problem;
    if (const FileProblem unread = readWholeFile(host, *options.summaryName, bytes))
        problem = "cannot read the list " + *options.summaryName + ": " + *unread;
    else
        problem = parseList(bytes, sets);
    if (problem) {
        result.status = CheckUsage;
        result.errors = "torvel-check: " + *problem + "\n";
        return result;
    }

    std::vector<SummaryLine> lines;
    std::optional<Grade> highest;
    for (const ListedSet& set : sets) {
        const DataSet data = readDataSet(host, set.results, set.calibration);
        const Findings findings = examine(data);
        SummaryLine line;
        line.results = set.results;
        line.calibration = set.calibration;
        line.grade = findings.highest();
        for (int g = 0; g < GradeCount; ++g) line.counts[g] = findings.count(static_cast<Grade>(g));
        line.torvelStatus = data.failure ? ExitRunError : ExitNormal;
        line.status = gradeStatus(line.grade, options.failOn);
        if (line.grade && (!highest || *line.grade > *highest)) highest = line.grade;
        lines.push_back(line);
    }
    result.status = gradeStatus(highest, options.failOn);

    if (options.format == ReportFormat::Json) {
        result.output = summaryJson(lines, highest, result.status);
        return result;
    }
    Text text = "results\tcalibration\tgrade\terrors\twarnings\tnotes\ttorvel status\n";
    for (const SummaryLine& line : lines)
        text += shownText(line.results) + "\t" + shownText(line.calibration) + "\t" +
                (line.grade ? gradeName(*line.grade) : "none") + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Error)]) + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Warning)]) + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Note)]) + "\t" +
                std::to_string(line.torvelStatus) + "\n";
    text += "highest grade: " + Text(highest ? gradeName(*highest) : "none") + "; status " +
            std::to_string(result.status) + "\n";
    result.output = text;
    return result;
}

}  // namespace torvel
