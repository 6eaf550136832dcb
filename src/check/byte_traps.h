// The raw bytes: what torvel's readers pass over without a trace (LF line ends, empty lines, TABs,
// a Ctrl-Z), and the lines of a file as an editor shows them.
#pragma once

#include <cstddef>
#include <vector>

#include "check/examination.h"

namespace torvel {

// A line as an editor shows it: its bytes, and its line end from contentEnd to end.
struct SourceLine {
    std::size_t start;
    std::size_t contentEnd;
    std::size_t end;
    bool loneLineFeed;  // it ends with an LF alone
};

// The lines of a file, each found as the walk reaches it: a file of many lines needs no list.
class SourceLines {
public:
    explicit SourceLines(const SourceFile& file) : file_(file) {}

    class Iterator {
    public:
        Iterator(const SourceFile& file, std::size_t start) : file_(&file), start_(start) {}
        SourceLine operator*() const;
        Iterator& operator++() {
            start_ = file_->lineStarts.after(start_);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return start_ != other.start_; }

    private:
        const SourceFile* file_;
        std::size_t start_;
    };
    Iterator begin() const { return {file_, 0}; }
    Iterator end() const { return {file_, file_.bytes.size()}; }

private:
    const SourceFile& file_;
};
inline SourceLines linesOf(const SourceFile& file) {
    return SourceLines(file);
}

// Whether the bytes from from to to (or to the end of b) are all blanks.
bool allBlank(const Text& b, std::size_t from, std::size_t to);

// The offset of the first LF from from on, before the end of data, that ends nothing for torvel;
// npos when there is none.
std::size_t nextLoneLineFeed(const SourceFile& file, std::size_t from);

void lintResultsLineFeeds(Examination& ex);
void lintCalibrationLineFeeds(Examination& ex);
void lintCtrlZ(Examination& ex, const SourceFile& file, FindingFile which);
void lintTabs(Examination& ex);

// What the empty lines of the results file make of it.
struct EmptyLines {
    Shift shift;           // from an empty line among the records, which is told
    int trailingLine = 0;  // an empty line after the last record, or 0; it always makes torvel
                           // fail, and the run-time error names it as its cause
    bool operator==(const EmptyLines&) const = default;
};
EmptyLines lintEmptyLines(Examination& ex);

// The line of blanks behind the calibration file's last line end, or 0: it always makes torvel
// fail, and the run-time error names it as its cause.
int trailingBlanksLine(const SourceFile& calibration);

}  // namespace torvel
