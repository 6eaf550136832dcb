// The concentration table: a header line, then one row for each sample record of the first
// channel, with its time and the concentration of every channel at the same record index.
#pragma once

#include "measurement/run.h"
#include "textio/text.h"
#include "textio/text_writer.h"

namespace torvel {

void writeConcentrationTable(const Run& run, TextWriter& writer, const Text& columnSeparator);

}  // namespace torvel
