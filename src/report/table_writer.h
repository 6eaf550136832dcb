// The concentration table: a header line, then one row for each sample record of the first
// channel, with its time and the concentration of every channel at the same record index.
#pragma once

#include "measurement/run.h"
#include "base/text.h"
#include "textio/text_writer.h"

namespace torvel {

// The header's name of the time column.
inline constexpr const char* TimeColumnName = "realtimeTSECS";
// The header's name of a channel's column: 'realtime' and the channel's trimmed name.
Text columnName(const Channel& channel);

void writeConcentrationTable(const Run& run, TextWriter& writer, const Text& columnSeparator);

}  // namespace torvel
