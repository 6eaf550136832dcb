/*
 * Searches the raw bytes of the results and calibration files for what torvel reads otherwise than
 * an editor shows it. The lint functions take the loaded files, records and entries from the
 * Examination and add their warnings to it. nextLoneLineFeed drives both LF checks, while the walk
 * over SourceLines and allBlank find the empty lines. The LF, TAB and empty-line searches stop at
 * a Ctrl-Z, where the data end for torvel. Trailing empty or blank lines are handed back to the
 * caller without a warning.
 */
#include "check/byte_traps.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

#include "check/check_text.h"
#include "textio/text_reader.h"

namespace torvel {

// Checks for a Ctrl-Z just in the stretch since the last LF, so one before from goes unseen:
// callers start at 0 and go on at the last result plus 1. In "a\n\x1A\n" the first call gives 1;
// the next, from 2, meets the Ctrl-Z before the LF at 3 and gives npos.
std::size_t nextLoneLineFeed(const SourceFile& file, std::size_t from) {
    const Text& b = file.bytes;
    // The data end at a Ctrl-Z: none may stand between from and the LF.
    const std::string_view view(b);
    for (std::size_t at = b.find('\n', from);; at = b.find('\n', at + 1)) {
        const std::size_t end = std::min(at, b.size());
        if (from < end && view.substr(from, end - from).find(EndOfDataByte) != Text::npos)
            return Text::npos;
        if (at == Text::npos) return Text::npos;
        if (isLoneLineFeed(b, at)) return at;
        from = at + 1;
    }
}

void lintResultsLineFeeds(Examination& ex) {
    const SourceFile& file = ex.data.results;
    const std::size_t first = nextLoneLineFeed(file, 0);
    if (first == Text::npos) return;
    long long more = 0;
    for (std::size_t at = first; (at = nextLoneLineFeed(file, at + 1)) != Text::npos;) ++more;
    Text text =
        "the line ends with LF alone, which ends no line and no field for torvel, so it runs "
        "into the next one";
    if (more > 0) text += "; " + countText(more, "more line ends", "more lines end") + " so";
    ex.add(Grade::Warning, "lf-line-end", FindingFile::Results, file.lineOf(first), 0, text + ".");
}

// Walks the LFs and the entries side by side, both forward. An entry gets one warning however many
// LFs it holds.
void lintCalibrationLineFeeds(Examination& ex) {
    const DataSet& data = ex.data;
    std::set<int> reported;
    // The entries stand in file order, as the LFs do: the one that holds an LF is the last that
    // begins at or before it.
    auto next = data.entries.begin();
    // ahead is fetched but not yet reached; begun is the last entry that starts at or before the
    // LF. With entries at 0, 20 and 40, an LF at 25 leaves 20 in begun and 40 in ahead.
    std::optional<EntryRead> ahead, begun;
    for (std::size_t offset = nextLoneLineFeed(data.calibration, 0); offset != Text::npos;
         offset = nextLoneLineFeed(data.calibration, offset + 1)) {
        for (;;) {
            if (!ahead && next != data.entries.end()) {
                ahead = *next;
                ++next;
            }
            if (!ahead || ahead->start > offset) break;
            begun = std::move(ahead);
            // A moved-from optional still holds a value; without the reset no further entry would
            // be fetched.
            ahead.reset();
        }
        const EntryRead* holder = begun && offset < begun->end ? &*begun : nullptr;
        // The key -1 stands for the LFs outside an entry, which share one warning.
        if (!reported.insert(holder != nullptr ? holder->number : -1).second) continue;
        const int line = data.calibration.lineOf(offset);
        if (holder != nullptr) {
            const int first = data.calibration.lineOf(holder->start);
            const int last = data.calibration.lineOf(holder->end - 1);
            ex.add(Grade::Warning, "lf-line-end", FindingFile::Calibration, line, 0,
                   "the line ends with LF alone, which ends no entry, so lines " +
                       std::to_string(first) + " to " + std::to_string(last) +
                       " are read as the one entry " + quotedText(holder->item) + ".");
        } else {
            ex.add(Grade::Warning, "lf-line-end", FindingFile::Calibration, line, 0,
                   "the line ends with LF alone, which ends no entry, so it runs into the next "
                   "line.");
        }
    }
}

// A Ctrl-Z as the last byte cuts nothing off and is passed over. At offset 6 of 10 bytes it hides
// 3.
void lintCtrlZ(Examination& ex, const SourceFile& file, FindingFile which) {
    const std::size_t at = file.bytes.find(EndOfDataByte);
    if (at == Text::npos || at + 1 == file.bytes.size()) return;
    ex.add(Grade::Warning, "ctrl-z", which, file.lineOf(at), 0,
           "a Ctrl-Z ends the data for torvel, so the " +
               countText(static_cast<long long>(file.bytes.size() - at - 1), "byte", "bytes") +
               " after it are never read.");
}

// Steps back from the next line start over CRs and LFs: "ab\r\n" gives contentEnd 2 and end 4;
// "ab\n" gives 2 and 3, a lone LF.
SourceLine SourceLines::Iterator::operator*() const {
    const Text& b = file_->bytes;
    const std::size_t end = file_->lineStarts.after(start_);
    std::size_t contentEnd = end;
    while (contentEnd > start_ && (b[contentEnd - 1] == '\r' || b[contentEnd - 1] == '\n'))
        --contentEnd;
    // The length test comes first: without a line end contentEnd equals end, and b[contentEnd] is
    // no byte of this line.
    const bool lone = end - contentEnd == 1 && b[contentEnd] == '\n';
    return {start_, contentEnd, end, lone};
}

// An empty range counts as blank, so a line without content is an empty line. A TAB is no blank
// here.
bool allBlank(const Text& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < b.size(); ++i)
        if (b[i] != ' ') return false;
    return true;
}

// lastContent parts two cases: empty lines before it shift later fields and are warned of, the
// first one at or behind it becomes trailingLine. With nothing but blanks and line ends behind the
// header, lastContent falls back to from, so an empty line there is trailing. Lines that end with
// LF alone are skipped, as torvel sees no line end there.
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
    std::size_t firstAmong = Text::npos;
    long long among = 0;
    std::size_t trailing = Text::npos;
    for (const SourceLine& line : linesOf(data.results)) {
        if (line.start >= dataEnd) break;
        if (line.start < from || line.loneLineFeed) continue;
        if (!allBlank(b, line.start, line.contentEnd)) continue;
        if (line.start >= lastContent) {
            trailing = line.start;
            break;
        }
        if (among++ == 0) firstAmong = line.start;
    }
    EmptyLines found;
    if (trailing != Text::npos) found.trailingLine = data.results.lineOf(trailing);
    if (among == 0) return found;
    const int line = data.results.lineOf(firstAmong);
    // The search needs reads in ascending order of start. An empty line that opens record 5 gives
    // 5; if 12 records were read and none starts that late, the number is 13.
    const auto first =
        std::lower_bound(data.reads.begin(), data.reads.end(), firstAmong,
                         [](const RecordRead& read, std::size_t o) { return read.start < o; });
    const int number =
        first != data.reads.end() ? first->number : static_cast<int>(data.reads.size()) + 1;
    found.shift = {number, line};
    Text text =
        "an empty line among the records is read as a field of value 0, so every later "
        "field of the file shifts by one place";
    if (among > 1)
        text += "; " + countText(among - 1, "more empty line follows", "more empty lines follow");
    ex.add(Grade::Warning, "empty-line", FindingFile::Results, line, 0, text + ".");
    return found;
}

// Judges a run of TABs as one, by its neighbours: "5\t7" and "5 \t,7" are reported, "5\t,7" is
// not, since the run ends its field with no blank beside it.
void lintTabs(Examination& ex) {
    const Text& b = ex.data.results.bytes;
    int firstLine = 0, lastLine = 0;
    long long lines = 0;
    const auto separates = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    const std::size_t dataEnd =
        std::min(b.find(EndOfDataByte, ex.data.results.headerEnd), b.size());
    for (std::size_t i = b.find('\t', ex.data.results.headerEnd); i < dataEnd;
         i = b.find('\t', i + 1)) {
        std::size_t last = i;
        while (last + 1 < b.size() && b[last + 1] == '\t') ++last;
        const bool startOfField = i == 0 || separates(b[i - 1]);
        const bool endOfField = last + 1 == b.size() || separates(b[last + 1]);
        const bool nextToBlank =
            (i > 0 && b[i - 1] == ' ') || (last + 1 < b.size() && b[last + 1] == ' ');
        if (nextToBlank || (!startOfField && !endOfField)) {
            const int line = ex.data.results.lineOf(i);
            // Offsets rise, so comparing with the last line counted is enough to count a line
            // once.
            if (lines == 0 || lastLine != line) {
                if (lines++ == 0) firstLine = line;
                lastLine = line;
            }
        }
        i = last;
    }
    if (lines == 0) return;
    Text text =
        "a TAB separates no fields for torvel, so the fields of this line are not read as "
        "they look and the later fields shift";
    if (lines > 1)
        text += "; " + countText(lines - 1, "more line holds", "more lines hold") + " such a TAB";
    ex.add(Grade::Warning, "tab-in-record", FindingFile::Results, firstLine, 0, text + ".");
}

int trailingBlanksLine(const SourceFile& calibration) {
    const Text& b = calibration.bytes;
    if (b.empty()) return 0;
    // The last line, when no line end closes it.
    const std::size_t lastStart = calibration.lineStarts.back();
    if (lastStart >= b.size()) return 0;
    return allBlank(b, lastStart, b.size()) ? calibration.lineOf(lastStart) : 0;
}

}  // namespace torvel
