// The report of torvel-check: plain text, short enough to read at a glance.
#pragma once

#include "check/data_set.h"
#include "check/findings.h"

namespace torvel {

inline constexpr std::size_t ReportWidth = 100;

Text checkReport(const DataSet& data, const Findings& findings);

// The line of torvel's own report of a run-time error, without its line ends.
Text torvelErrorLine(const RunError& error);

// Where reading stood: 'line 12, byte offset 345', or at the end of the file 'the end of the
// file, after line 43, byte offset 2101'.
Text positionText(const SourceFile& file, std::size_t offset);

// Breaks text into lines of at most width characters at blanks; later lines get the indent.
Text wrapText(const Text& text, std::size_t width, const Text& indent);

}  // namespace torvel
