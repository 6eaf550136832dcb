/*
 * Sends the table to a TextWriter field by field, with the separator written before each channel's
 * field so that none trails a line. The first channel alone decides which rows exist and what
 * their times are. The writer is left open for the caller to close.
 */
#include "report/table_writer.h"

#include "measurement/record_type.h"
#include "textio/number_format.h"
#include "textio/words.h"

namespace torvel {

Text columnName(const Channel& channel) { return "realtime" + trimText(channel.storedName()); }

void writeConcentrationTable(const Run& run, TextWriter& writer, const Text& columnSeparator) {
    writer.writeText(TimeColumnName);
    for (int i = 0; i < run.channelCount; ++i) {
        writer.writeText(columnSeparator);
        writer.writeText(columnName(run.channels[static_cast<std::size_t>(i)]));
    }
    writer.endLine();

    // Every channel's cell comes from the same record index, whatever that record is.
    for (int j = 0; j < run.recordCount(0); ++j) {
        const Measurement& first = run.recordAt(0, j);
        if (isSample(first.recordType) != 1) continue;
        writer.writeText(formatLong(first.timeSec));
        for (int i = 0; i < run.channelCount; ++i) {
            writer.writeText(columnSeparator);
            // A channel shorter than the first shows 0 here, from the empty record that recordAt
            // returns.
            writer.writeText(formatSingle(run.recordAt(i, j).concentration));
        }
        writer.endLine();
    }
}

}  // namespace torvel
