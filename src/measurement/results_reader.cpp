#include "measurement/results_reader.h"

#include "arith/float_faults.h"
#include "textio/run_error.h"
#include "textio/words.h"

namespace torvel {

Text readChannelHeader(Run& run, TextReader& reader) {
    const Text header = reader.readLine();
    Text line = header;
    for (;;) {
        Channel& channel = run.addChannel();
        const Int16 p = findChar(line, 1, ";");
        if (p == -1) {
            // Only the last name loses its leading blanks; the others keep them.
            const std::size_t first = line.find_first_not_of(' ');
            channel.storeName(upperText(first == Text::npos ? Text() : line.substr(first)));
            break;
        }
        channel.storeName(upperText(line.substr(0, static_cast<std::size_t>(p - 1))));
        line.erase(0, static_cast<std::size_t>(p));
    }
    reader.readLine();
    return header;
}

RecordPlace readResultsRecord(Run& run, TextReader& reader) {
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

    const RecordPlace place = run.addRecord(channelNumber - 1);
    const float temperatureK =
        storeSingle(static_cast<Extended>(celsius) + static_cast<Extended>(KelvinOffset));

    if (place.index == 0) run.referenceDay = day;
    // The day difference wraps at 16 bits, the product and sum at 32 bits, as stored tables
    // have them.
    const Int16 days = static_cast<Int16>(day - run.referenceDay);
    const auto timeSec = static_cast<Int32>(static_cast<std::uint32_t>(Int32{days}) *
                                                static_cast<std::uint32_t>(SecondsPerDay) +
                                            static_cast<std::uint32_t>(seconds));

    Measurement& m = run.record(place);
    m.signal = signal;
    m.recordType = recordType;
    m.temperatureK = temperatureK;
    m.pressure = pressure;
    m.timeSec = timeSec;
    return place;
}

}  // namespace torvel
