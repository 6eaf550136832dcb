// The concentration table: a header line, then one row for each sample record of the first
// channel, with its time and the concentration of every channel at the same record index.
#pragma once

#include "textio/text.h"
#include "textio/text_writer.h"

namespace torvel {

// 1 for a sample record type, 0 for every other value.
Int16 isSample(Int16 recordType);

void writeConcentrationTable(TextWriter& writer, const Text& columnSeparator);

}  // namespace torvel
