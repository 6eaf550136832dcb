#include "report/table_writer.h"

#include "measurement/tables.h"
#include "run/words.h"
#include "textio/number_format.h"

namespace torvel {

Int16 isSample(Int16 recordType) { return recordType == SampleRecord ? 1 : 0; }

void writeConcentrationTable(TextWriter& writer, const Text& columnSeparator) {
    writer.writeText("realtimeTSECS");
    for (int i = 0; i < channelCount; ++i) {
        writer.writeText(columnSeparator);
        writer.writeText("realtime" + trimText(channelName(i)));
    }
    writer.endLine();

    // Every channel's cell comes from the same record index, whatever that record is.
    for (int j = 0; j < recordCount[0]; ++j) {
        const Measurement& first = measurementTable[0][j];
        if (isSample(first.recordType) != 1) continue;
        writer.writeText(formatLong(first.timeSec));
        for (int i = 0; i < channelCount; ++i) {
            writer.writeText(columnSeparator);
            writer.writeText(formatSingle(measurementTable[i][j].concentration));
        }
        writer.endLine();
    }
}

}  // namespace torvel
