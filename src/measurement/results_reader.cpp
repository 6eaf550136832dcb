#include "measurement/results_reader.h"

#include <string_view>

#include "arith/float_faults.h"
#include "base/run_error.h"
#include "textio/words.h"

namespace torvel {

namespace {

// Hands each name of line 1 to take, in order, as a view into the line: the line may be as long
// as the text limit, and only the first bytes of a name are stored.
template <class Take>
void forEachChannelName(std::string_view rest, Take&& take) {
    for (;;) {
        // A separator is looked for only as far as a 16-bit position reaches.
        const std::size_t p = rest.substr(0, MaxTextPosition).find(';');
        if (p == std::string_view::npos) {
            // Only the last name loses its leading blanks; the others keep them.
            const std::size_t first = rest.find_first_not_of(' ');
            take(first == std::string_view::npos ? std::string_view() : rest.substr(first));
            return;
        }
        take(rest.substr(0, p));
        rest.remove_prefix(p + 1);
    }
}

}  // namespace

std::vector<Text> splitChannelHeader(const Text& line) {
    std::vector<Text> names;
    forEachChannelName(line, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

Text readChannelHeader(Run& run, TextReader& reader) {
    Text header = reader.readLine();
    forEachChannelName(header, [&](std::string_view name) {
        run.addChannel().storeName(upperText(Text(name.substr(0, ChannelNameWidth))));
    });
    reader.skipLine();
    return header;
}

namespace {

// Reads field Field of a record in the form the table gives it; inline, as the reads are.
template <int Field>
[[gnu::always_inline]] inline auto readField(TextReader& reader) {
    constexpr FieldForm form = recordField(Field).form;
    if constexpr (form == FieldForm::Integer16)
        return reader.readInt16();
    else if constexpr (form == FieldForm::Integer32)
        return reader.readInt32();
    else
        return reader.readSingle();
}

}  // namespace

RecordPlace readResultsRecord(Run& run, TextReader& reader) {
    readField<1>(reader);
    readField<2>(reader);
    const auto channelNumber = readField<3>(reader);
    readField<4>(reader);
    readField<5>(reader);
    readField<6>(reader);
    readField<7>(reader);
    const auto signal = readField<8>(reader);
    readField<9>(reader);
    const auto recordType = readField<10>(reader);
    const auto seconds = readField<11>(reader);
    const auto day = readField<12>(reader);
    readField<13>(reader);
    readField<14>(reader);
    const auto celsius = readField<15>(reader);
    const auto pressure = readField<16>(reader);
    static_assert(RecordFields == 16, "every field of a record is read, in order");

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
