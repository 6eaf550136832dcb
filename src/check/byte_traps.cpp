#include "check/byte_traps.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "check/check_text.h"
#include "textio/text_reader.h"

namespace torvel {

std::vector<std::size_t> loneLineFeeds(const SourceFile& file) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < file.bytes.size() && file.bytes[i] != EndOfDataByte; ++i)
        if (isLoneLineFeed(file.bytes, i)) at.push_back(i);
    return at;
}

void lintResultsLineFeeds(Examination& ex) {
    const std::vector<std::size_t> at = loneLineFeeds(ex.data.results);
    if (at.empty()) return;
    Text text =
        "the line ends with LF alone, which ends no line and no field for torvel, so it runs "
        "into the next one";
    if (at.size() > 1)
        text +=
            "; " +
            countText(static_cast<long long>(at.size()) - 1, "more line ends", "more lines end") +
            " so";
    ex.add(Grade::Warning, "lf-line-end", FindingFile::Results, ex.data.results.lineOf(at[0]), 0,
           text + ".");
}

void lintCalibrationLineFeeds(Examination& ex) {
    const DataSet& data = ex.data;
    const std::vector<std::size_t> at = loneLineFeeds(data.calibration);
    std::set<int> reported;
    for (std::size_t offset : at) {
        // The entries stand in file order: the one that holds the offset is the last that
        // begins at or before it.
        const auto after =
            std::upper_bound(data.entries.begin(), data.entries.end(), offset,
                             [](std::size_t o, const EntryRead& entry) { return o < entry.start; });
        const EntryRead* holder = nullptr;
        if (after != data.entries.begin() && offset < std::prev(after)->end)
            holder = &*std::prev(after);
        const int line = data.calibration.lineOf(offset);
        if (holder != nullptr) {
            if (!reported.insert(holder->number).second) continue;
            const int first = data.calibration.lineOf(holder->start);
            const int last = data.calibration.lineOf(holder->end - 1);
            ex.add(Grade::Warning, "lf-line-end", FindingFile::Calibration, line, 0,
                   "the line ends with LF alone, which ends no entry, so lines " +
                       std::to_string(first) + " to " + std::to_string(last) +
                       " are read as the one entry " + quotedText(holder->item) + ".");
        } else if (reported.insert(-1).second) {
            ex.add(Grade::Warning, "lf-line-end", FindingFile::Calibration, line, 0,
                   "the line ends with LF alone, which ends no entry, so it runs into the next "
                   "line.");
        }
    }
}

void lintCtrlZ(Examination& ex, const SourceFile& file, FindingFile which) {
    const std::size_t at = file.bytes.find(EndOfDataByte);
    if (at == Text::npos || at + 1 == file.bytes.size()) return;
    ex.add(Grade::Warning, "ctrl-z", which, file.lineOf(at), 0,
           "a Ctrl-Z ends the data for torvel, so the " +
               countText(static_cast<long long>(file.bytes.size() - at - 1), "byte", "bytes") +
               " after it are never read.");
}

std::vector<SourceLine> linesOf(const SourceFile& file) {
    std::vector<SourceLine> lines;
    const Text& b = file.bytes;
    for (std::size_t k = 0; k < file.lineStarts.size(); ++k) {
        const std::size_t start = file.lineStarts[k];
        if (start >= b.size()) break;
        const std::size_t end = k + 1 < file.lineStarts.size() ? file.lineStarts[k + 1] : b.size();
        std::size_t contentEnd = end;
        while (contentEnd > start && (b[contentEnd - 1] == '\r' || b[contentEnd - 1] == '\n'))
            --contentEnd;
        const bool lone = end - contentEnd == 1 && b[contentEnd] == '\n';
        lines.push_back({start, contentEnd, end, lone});
    }
    return lines;
}

bool allBlank(const Text& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < b.size(); ++i)
        if (b[i] != ' ') return false;
    return true;
}

EmptyLines lintEmptyLines(Examination& ex) {
    const DataSet& data = ex.data;
    const Text& b = data.results.bytes;
    const std::size_t from = data.results.headerEnd;
    const std::size_t dataEnd = std::min(b.find(EndOfDataByte), b.size());
    // Behind the last byte that is no blank and no line end, only empty lines follow.
    std::size_t lastContent = dataEnd;
    while (lastContent > from &&
           (b[lastContent - 1] == ' ' || b[lastContent - 1] == '\r' || b[lastContent - 1] == '\n'))
        --lastContent;
    std::vector<const SourceLine*> among;
    const SourceLine* trailing = nullptr;
    const std::vector<SourceLine> lines = linesOf(data.results);
    for (const SourceLine& line : lines) {
        if (line.start < from || line.start >= dataEnd || line.loneLineFeed) continue;
        if (!allBlank(b, line.start, line.contentEnd)) continue;
        if (line.start >= lastContent) {
            if (trailing == nullptr) trailing = &line;
        } else {
            among.push_back(&line);
        }
    }
    EmptyLines found;
    if (trailing != nullptr) found.trailingLine = data.results.lineOf(trailing->start);
    if (among.empty()) return found;
    const int line = data.results.lineOf(among[0]->start);
    const auto first =
        std::lower_bound(data.reads.begin(), data.reads.end(), among[0]->start,
                         [](const RecordRead& read, std::size_t o) { return read.start < o; });
    const int number =
        first != data.reads.end() ? first->number : static_cast<int>(data.reads.size()) + 1;
    found.shift = {number, line};
    Text text =
        "an empty line among the records is read as a field of value 0, so every later "
        "field of the file shifts by one place";
    if (among.size() > 1)
        text += "; " + countText(static_cast<long long>(among.size()) - 1,
                                 "more empty line follows", "more empty lines follow");
    ex.add(Grade::Warning, "empty-line", FindingFile::Results, line, 0, text + ".");
    return found;
}

void lintTabs(Examination& ex) {
    const Text& b = ex.data.results.bytes;
    std::vector<int> lines;
    const auto separates = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    for (std::size_t i = ex.data.results.headerEnd; i < b.size() && b[i] != EndOfDataByte; ++i) {
        if (b[i] != '\t') continue;
        std::size_t last = i;
        while (last + 1 < b.size() && b[last + 1] == '\t') ++last;
        const bool startOfField = i == 0 || separates(b[i - 1]);
        const bool endOfField = last + 1 == b.size() || separates(b[last + 1]);
        const bool nextToBlank =
            (i > 0 && b[i - 1] == ' ') || (last + 1 < b.size() && b[last + 1] == ' ');
        if (nextToBlank || (!startOfField && !endOfField)) {
            const int line = ex.data.results.lineOf(i);
            if (lines.empty() || lines.back() != line) lines.push_back(line);
        }
        i = last;
    }
    if (lines.empty()) return;
    Text text =
        "a TAB separates no fields for torvel, so the fields of this line are not read as "
        "they look and the later fields shift";
    if (lines.size() > 1)
        text += "; " +
                countText(static_cast<long long>(lines.size()) - 1, "more line holds",
                          "more lines hold") +
                " such a TAB";
    ex.add(Grade::Warning, "tab-in-record", FindingFile::Results, lines[0], 0, text + ".");
}

int trailingBlanksLine(const SourceFile& calibration) {
    const std::vector<SourceLine> lines = linesOf(calibration);
    if (lines.empty()) return 0;
    const SourceLine& last = lines.back();
    const bool blanks = last.end == last.contentEnd && last.contentEnd > last.start &&
                        allBlank(calibration.bytes, last.start, last.contentEnd);
    return blanks ? calibration.lineOf(last.start) : 0;
}

}  // namespace torvel
