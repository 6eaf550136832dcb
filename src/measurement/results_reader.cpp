#include "measurement/results_reader.h"

#include "arith/float_faults.h"
#include "base/run_error.h"
#include "textio/words.h"

namespace torvel {

std::vector<Text> splitChannelHeader(const Text& line) {
    std::vector<Text> names;
    Text rest = line;
    for (;;) {
        const Int16 p = findChar(rest, 1, ";");
        if (p == -1) {
            // Only the last name loses its leading blanks; the others keep them.
            const std::size_t first = rest.find_first_not_of(' ');
            names.push_back(first == Text::npos ? Text() : rest.substr(first));
            return names;
        }
        names.push_back(rest.substr(0, static_cast<std::size_t>(p - 1)));
        rest.erase(0, static_cast<std::size_t>(p));
    }
}

Text readChannelHeader(Run& run, TextReader& reader) {
    const Text header = reader.readLine();
    for (const Text& name : splitChannelHeader(header)) run.addChannel().storeName(upperText(name));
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
