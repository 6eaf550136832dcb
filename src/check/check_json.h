// The report of torvel-check as one JSON document, for programs; docs/torvel-check.schema.json
// is its schema, and the manual describes every member.
//
// Texts of the files are bytes without a code page: a byte from 80h on stands for the character
// of the same code, as in the SVG plot, so that every document is valid UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "check/check_report.h"

namespace torvel {

// The version of the document's shape; a change that drops or alters a member raises it.
inline constexpr int JsonVersion = 1;

Text jsonString(const Text& text);
// The shortest decimal that reads back as the same single.
Text jsonNumber(float value);

// Where a document goes as it is made: its bytes in order, a piece at a time, each about
// JsonPieceSize bytes, so that a large document need not be held whole.
using JsonSink = std::function<void(std::string_view)>;
inline constexpr std::size_t JsonPieceSize = 64 * 1024;

// The report of one data set, whole or to a sink: the same bytes either way.
Text checkJson(const CheckReport& report);
void checkJson(const CheckReport& report, const JsonSink& sink);

// One line of a summary.
struct SummaryLine {
    Text results;
    Text calibration;
    std::optional<Grade> grade;
    int counts[GradeCount] = {0, 0, 0};
    int torvelStatus = 0;
    int status = 0;
};

Text summaryJson(const std::vector<SummaryLine>& lines, std::optional<Grade> grade, int status,
                 const CheckSettings& settings = {});

}  // namespace torvel
