#include "check/check_summary.h"

#include <algorithm>
#include <string_view>

#include "check/check_files.h"
#include "check/check_text.h"
#include "textio/words.h"

namespace torvel {

namespace {

constexpr const char* SummaryHeader =
    "results\tcalibration\tgrade\terrors\twarnings\tnotes\ttorvel_status\tstatus\tcodes\n";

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

// The host as a run in the list's folder sees it: relative paths, and the working directory that
// torvel's names are taken from, start there, so that a list names its data sets from its own
// folder wherever it is read from.
class FolderHost final : public Host {
public:
    // folder: as the list's name spells it, ending in '/'.
    FolderHost(Host& inner, const std::string& folder) : inner_(inner), folder_(folder) {
        const std::string full = folder[0] == '/' ? folder : inner.workingDirectory() + "/" + folder;
        std::vector<std::string> parts;
        for (std::size_t at = 0, end; at <= full.size(); at = end + 1) {
            end = std::min(full.find('/', at), full.size());
            const std::string part = full.substr(at, end - at);
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
        }
        for (const std::string& part : parts) working_ += "/" + part;
        if (working_.empty()) working_ = "/";
    }

    HostFault openForReading(const std::string& path, FileHandle& handle) override {
        return inner_.openForReading(at(path), handle);
    }
    HostFault openForWriting(const std::string& path, FileHandle& handle) override {
        return inner_.openForWriting(at(path), handle);
    }
    HostFault createFile(const std::string& path) override { return inner_.createFile(at(path)); }
    HostFault readFile(FileHandle handle, char* buffer, std::size_t size,
                       std::size_t& got) override {
        return inner_.readFile(handle, buffer, size, got);
    }
    HostFault writeFile(FileHandle handle, const char* bytes, std::size_t size,
                        std::size_t& stored) override {
        return inner_.writeFile(handle, bytes, size, stored);
    }
    HostFault truncateFile(FileHandle handle) override { return inner_.truncateFile(handle); }
    HostFault lockFile(FileHandle handle) override { return inner_.lockFile(handle); }
    HostFault closeFile(FileHandle handle) override { return inner_.closeFile(handle); }
    HostFault statusOf(const std::string& path, FileStatus& status) override {
        return inner_.statusOf(at(path), status);
    }
    HostFault statusOfHandle(FileHandle handle, FileStatus& status) override {
        return inner_.statusOfHandle(handle, status);
    }
    HostFault listDirectory(const std::string& path, std::vector<std::string>& names) override {
        return inner_.listDirectory(at(path), names);
    }
    std::string workingDirectory() override { return working_; }
    FileHandle standardInput() override { return inner_.standardInput(); }
    FileHandle standardOutput() override { return inner_.standardOutput(); }
    FileHandle standardError() override { return inner_.standardError(); }
    bool isClosedStream(FileHandle stream) override { return inner_.isClosedStream(stream); }
    HostFault writeConsole(std::string_view bytes) override { return inner_.writeConsole(bytes); }
    void writeErrorConsole(std::string_view bytes) override { inner_.writeErrorConsole(bytes); }
    bool isTerminal(FileHandle handle) override { return inner_.isTerminal(handle); }
    void awaitKey() override { inner_.awaitKey(); }

private:
    // A relative path stays relative to the inner host's working directory, through the folder
    // as the list's name spells it, so that its '..' parts and links are the system's to follow.
    std::string at(const std::string& path) const {
        return path.empty() || path[0] == '/' ? path : folder_ + path;
    }

    Host& inner_;
    std::string folder_;
    std::string working_;
};

// A name in a cell: as the report shows it (a control byte as \xNN, a high byte too), and a
// double quote as \x22, which a CSV reader would take for quoting. A TAB or line end cannot be
// in a listed name, as the list is split at them.
Text nameCell(const Text& name) {
    Text cell;
    for (char c : shownText(name)) cell += c == '"' ? Text("\\x22") : Text(1, c);
    return cell;
}

// The codes of the report's findings, each once, in the order of the report, separated by
// commas.
Text codesCell(const CheckReport& report) {
    std::vector<Text> codes;
    Text cell;
    for (const Finding& finding : report.findings.list) {
        if (std::find(codes.begin(), codes.end(), finding.code) != codes.end()) continue;
        cell += (codes.empty() ? "" : ",") + Text(finding.code);
        codes.push_back(finding.code);
    }
    return cell;
}

Text summaryRow(const SummaryLine& line, const Text& codes) {
    return nameCell(line.results) + "\t" + nameCell(line.calibration) + "\t" +
           (line.grade ? gradeName(*line.grade) : "none") + "\t" +
           std::to_string(line.counts[static_cast<int>(Grade::Error)]) + "\t" +
           std::to_string(line.counts[static_cast<int>(Grade::Warning)]) + "\t" +
           std::to_string(line.counts[static_cast<int>(Grade::Note)]) + "\t" +
           std::to_string(line.torvelStatus) + "\t" + std::to_string(line.status) + "\t" +
           codes + "\n";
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
    Text table = SummaryHeader;
    std::optional<Grade> highest;
    const std::size_t slash = options.summaryName->rfind('/');
    std::optional<FolderHost> folder;
    if (slash != Text::npos) folder.emplace(host, options.summaryName->substr(0, slash + 1));
    Host& from = folder ? static_cast<Host&>(*folder) : host;
    for (const ListedSet& set : sets) {
        const CheckReport report = checkDataSet(from, set.results, set.calibration, settings);
        lines.push_back(summaryLine(report));
        table += summaryRow(lines.back(), codesCell(report));
        const std::optional<Grade> grade = lines.back().grade;
        if (grade && (!highest || *grade > *highest)) highest = grade;
    }
    result.status = gradeStatus(highest, options.failOn);
    if (options.format == ReportFormat::Json) {
        result.output = summaryJson(lines, highest, result.status, settings);
    } else {
        result.output = table;
        result.errors = "torvel-check: " + countText(static_cast<int>(lines.size()), "data set", "data sets") +
                        ", highest grade " + (highest ? gradeName(*highest) : "none") +
                        "; status " + std::to_string(result.status) + "\n";
    }
    return result;
}

}  // namespace torvel
