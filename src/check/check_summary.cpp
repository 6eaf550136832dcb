#include "check/check_summary.h"

#include "check/check_files.h"
#include "check/check_text.h"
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

Text summaryText(const std::vector<SummaryLine>& lines, std::optional<Grade> highest, int status) {
    Text text = "results\tcalibration\tgrade\terrors\twarnings\tnotes\ttorvel status\n";
    for (const SummaryLine& line : lines)
        text += shownText(line.results) + "\t" + shownText(line.calibration) + "\t" +
                (line.grade ? gradeName(*line.grade) : "none") + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Error)]) + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Warning)]) + "\t" +
                std::to_string(line.counts[static_cast<int>(Grade::Note)]) + "\t" +
                std::to_string(line.torvelStatus) + "\n";
    text += "highest grade: " + Text(highest ? gradeName(*highest) : "none") + "; status " +
            std::to_string(status) + "\n";
    return text;
}

}  // namespace

SummaryLine summaryLine(const CheckReport& report) {
    SummaryLine line;
    line.results = report.data.results.name;
    line.calibration = report.data.calibration.name;
    line.grade = report.findings.highest();
    for (int g = 0; g < GradeCount; ++g)
        line.counts[g] = report.findings.count(static_cast<Grade>(g));
    line.torvelStatus = report.torvelStatus;
    line.status = report.status;
    return line;
}

CheckResult runSummary(Host& host, const CheckOptions& options, const CheckSettings& settings) {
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
        lines.push_back(summaryLine(checkDataSet(host, set.results, set.calibration, settings)));
        const std::optional<Grade> grade = lines.back().grade;
        if (grade && (!highest || *grade > *highest)) highest = grade;
    }
    result.status = gradeStatus(highest, options.failOn);
    result.output = options.format == ReportFormat::Json
                        ? summaryJson(lines, highest, result.status, settings)
                        : summaryText(lines, highest, result.status);
    return result;
}

}  // namespace torvel
