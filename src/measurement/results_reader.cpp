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

RecordPlace readResultsRecord(Run& run, TextReader& reader, int* field) {
    int unused = 0;
    int& at = field != nullptr ? *field : unused;
    at = 1;
    reader.readInt16();
    at = 2;
    reader.readInt16();
    at = 3;
    const Int16 channelNumber = reader.readInt16();
    at = 4;
    reader.readInt16();
    at = 5;
    reader.readSingle();
    at = 6;
    reader.readSingle();
    at = 7;
    reader.readSingle();
    at = 8;
    const float signal = reader.readSingle();
    at = 9;
    reader.readSingle();
    at = 10;
    const Int16 recordType = reader.readInt16();
    at = 11;
    const Int32 seconds = reader.readInt32();
    at = 12;
    const Int16 day = reader.readInt16();
    at = 13;
    reader.readInt16();
    at = 14;
    reader.readInt16();
    at = 15;
    const float celsius = reader.readSingle();
    at = 16;
    const float pressure = reader.readSingle();
    at = 0;  // all 16 read: what fails from here on is the storing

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
