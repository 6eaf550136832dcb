#include "measurement/results_reader.h"

#include "measurement/tables.h"
#include "run/words.h"
#include "textio/float_faults.h"
#include "textio/run_error.h"

namespace torvel {

Int16 referenceDay;

void readChannelHeader(TextReader& reader) {
    Text line = reader.readLine();
    for (Int16 i = 0;; ++i) {
        if (i == MaxChannels) raiseRunError(ErrSubscriptOutOfRange);  // a seventh name
        const Int16 p = findChar(line, 1, ";");
        if (p == -1) {
            // Only the last name loses its leading blanks; the others keep them.
            const std::size_t first = line.find_first_not_of(' ');
            storeChannelName(i, upperText(first == Text::npos ? Text() : line.substr(first)));
            channelCount = static_cast<Int16>(i + 1);
            break;
        }
        storeChannelName(i, upperText(line.substr(0, static_cast<std::size_t>(p - 1))));
        line.erase(0, static_cast<std::size_t>(p));
    }
    reader.readLine();
}

void readResultsRecord(TextReader& reader) {
    reader.readInt16();
    reader.readInt16();
    const Int16 channelNumber = reader.readInt16();
    reader.readInt16();
    reader.readSingle();
    reader.readSingle();
    reader.readSingle();
    const float signal = reader.readSingle();
    reader.readSingle();
    const Int16 recordType = reader.readInt16();
    const Int32 seconds = reader.readInt32();
    const Int16 day = reader.readInt16();
    reader.readInt16();
    reader.readInt16();
    const float celsius = reader.readSingle();
    const float pressure = reader.readSingle();

    const int ch = channelNumber - 1;
    if (ch < 0 || ch >= MaxChannels) raiseRunError(ErrSubscriptOutOfRange);
    const Int16 j = recordCount[ch];
    if (j >= MaxRecordsPerChannel) raiseRunError(ErrSubscriptOutOfRange);
    const float temperatureK =
        storeSingle(static_cast<Extended>(celsius) + static_cast<Extended>(KelvinOffset));

    if (j == 0) referenceDay = day;
    // The day difference wraps at 16 bits, the product and sum at 32 bits, as the old tool's did.
    const Int16 days = static_cast<Int16>(day - referenceDay);
    const auto timeSec = static_cast<Int32>(static_cast<std::uint32_t>(Int32{days}) *
                                                static_cast<std::uint32_t>(SecondsPerDay) +
                                            static_cast<std::uint32_t>(seconds));

    Measurement& m = measurementTable[ch][j];
    m.signal = signal;
    m.recordType = recordType;
    m.temperatureK = temperatureK;
    m.pressure = pressure;
    m.timeSec = timeSec;
    recordCount[ch] = static_cast<Int16>(j + 1);
}

void resetResultsReader() { referenceDay = 0; }

}  // namespace torvel
