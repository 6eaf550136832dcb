#include "measurement/results_reader.h"

#include <cstddef>
#include <string_view>
#include <utility>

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

constexpr TextReader::NumberKind kindOf(FieldForm form) {
    switch (form) {
        case FieldForm::Integer16:
            return TextReader::NumberKind::Integer16;
        case FieldForm::Integer32:
            return TextReader::NumberKind::Integer32;
        default:
            return TextReader::NumberKind::Single;
    }
}

// The fields that the record keeps.
struct RecordValues {
    Int16 channelNumber;
    float signal;
    Int16 recordType;
    Int32 seconds;
    Int16 day;
    float celsius;
    float pressure;
};

// The common record, one line of plain numbers in the read block, read at once.
template <std::size_t... Index>
[[gnu::always_inline]] inline bool readPlainRecord(TextReader& reader, RecordValues& values,
                                                   std::index_sequence<Index...>) {
    TextReader::PlainNumber f[RecordFields];
    if (!reader.readPlainLine<kindOf(RecordFieldTable[Index].form)...>(f)) return false;
    static_assert(
        recordField(3).form == FieldForm::Integer16 && recordField(8).form == FieldForm::Single &&
        recordField(10).form == FieldForm::Integer16 &&
        recordField(11).form == FieldForm::Integer32 &&
        recordField(12).form == FieldForm::Integer16 && recordField(15).form == FieldForm::Single &&
        recordField(16).form == FieldForm::Single);
    values = {TextReader::plainInt16(f[2]),  TextReader::plainSingle(f[7]),
              TextReader::plainInt16(f[9]),  TextReader::plainInt32(f[10]),
              TextReader::plainInt16(f[11]), TextReader::plainSingle(f[14]),
              TextReader::plainSingle(f[15])};
    return true;
}

// Any other record, one field at a time, so that a failure meets the field it is in.
[[gnu::noinline]] RecordValues readRecordByField(TextReader& reader) {
    RecordValues v;
    readField<1>(reader);
    readField<2>(reader);
    v.channelNumber = readField<3>(reader);
    readField<4>(reader);
    readField<5>(reader);
    readField<6>(reader);
    readField<7>(reader);
    v.signal = readField<8>(reader);
    readField<9>(reader);
    v.recordType = readField<10>(reader);
    v.seconds = readField<11>(reader);
    v.day = readField<12>(reader);
    readField<13>(reader);
    readField<14>(reader);
    v.celsius = readField<15>(reader);
    v.pressure = readField<16>(reader);
    static_assert(RecordFields == 16, "every field of a record is read, in order");
    return v;
}

}  // namespace

RecordPlace readResultsRecord(Run& run, TextReader& reader) {
    RecordValues v;
    if (!readPlainRecord(reader, v, std::make_index_sequence<RecordFields>())) [[unlikely]]
        v = readRecordByField(reader);
    const Int16 day = v.day;

    const RecordPlace place = run.addRecord(v.channelNumber - 1);
    const float temperatureK =
        storeSingle(static_cast<Extended>(v.celsius) + static_cast<Extended>(KelvinOffset));

    if (place.index == 0) run.referenceDay = day;
    // The day difference wraps at 16 bits, the product and sum at 32 bits, as stored tables
    // have them.
    const Int16 days = static_cast<Int16>(day - run.referenceDay);
    const auto timeSec = static_cast<Int32>(static_cast<std::uint32_t>(Int32{days}) *
                                                static_cast<std::uint32_t>(SecondsPerDay) +
                                            static_cast<std::uint32_t>(v.seconds));

    Measurement& m = run.record(place);
    m.signal = v.signal;
    m.recordType = v.recordType;
    m.temperatureK = temperatureK;
    m.pressure = v.pressure;
    m.timeSec = timeSec;
    return place;
}

}  // namespace torvel
