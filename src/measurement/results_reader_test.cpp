/*
 * Drives the results reader with whole files given as byte strings and compares the tables it
 * fills with values worked out by hand. A test puts its bytes into the memory host, reads the two
 * header lines and then records until the reader is at its end. Host, run and reader are shared
 * through one fixture, and channels and records pile up in the run, so a test that reads several
 * files starts over before each. A failure comes back as the number of its RunError, 0 standing
 * for none, so the same tests can look at what was stored before it.
 */
#include "measurement/results_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/run_error_testing.h"
#include "host/memory_host.h"

namespace torvel {
namespace {

// The path is known only to the memory host; the tests touch no file on disk.
const std::string ResultsPath = "/home/user/results.dat";
// Two names and a line to be ignored: both lines must stand before the first record, because the
// header read takes them unconditionally.
const std::string Header = "co2;ch4\r\nsecond line\r\n";

// A name as it stands in its 18-character field.
Text field(const Text& name) {
    // The name must already be cut to the width: the subtraction is unsigned, so a longer name
    // would ask for a huge run of blanks.
    return name + Text(ChannelNameWidth - name.size(), ' ');
}

// One results record on one line. Unused fields hold their own number, so that a field read in
// the wrong place shows.
std::string record(int channel, int type, long seconds, int day, const std::string& signal = "100",
                   const std::string& celsius = "20", const std::string& pressure = "1000") {
    // Signal, temperature and pressure are passed as text, so that a test can also give a
    // malformed number such as 1.5% or one too large such as 1E39.
    return "1,2," + std::to_string(channel) + ",4,5,6,7," + signal + ",9," + std::to_string(type) +
           "," + std::to_string(seconds) + "," + std::to_string(day) + ",13,14," + celsius + "," +
           pressure + "\r\n";
}

// The single nearest to hundredths / 100 for a value in [256, 512), where singles are the
// multiples of 2^-15: worked out in integers, ties to even.
float nearestSingleInUpperOctave(long long hundredths) {
    // Example: 29315 becomes 960593920, which is 9605939 units and a rest of 20; that is under
    // half, so the units stay.
    const long long scaled = hundredths << 15;
    long long units = scaled / 100;
    const long long rest = scaled % 100;
    // A rest of exactly 50 goes up only from an odd count, which makes it even.
    if (rest * 2 > 100 || (rest * 2 == 100 && units % 2 != 0)) ++units;
    // In this octave the units lie from 2^23 to 2^24, so the conversion to float is exact and
    // ldexp moves only the exponent: the value is not rounded a second time.
    return std::ldexp(static_cast<float>(units), -15);
}

// The fixture of the header and the record tests, which use it under two aliases so that their
// names group apart.
class ResultsReaderTest : public testing::Test {
protected:
    // The run is written torvel::Run because testing::Test has a member named Run, which would
    // hide the type inside this class.
    void SetUp() override { run_ = std::make_unique<torvel::Run>(); }

    // A fresh run in the same test.
    void startOver() {
        // The reader goes before the host is replaced, so that none is left over the files it was
        // opened on.
        reader_.reset();
        run_.reset();
        host_ = MemoryHost();
        // The framework calls SetUp once per test; here it is called by hand to give the next case
        // an empty run.
        SetUp();
    }

    // The fixture owns the reader, so the reference holds only until the next open or startOver.
    // The check inside is an EXPECT because an ASSERT needs a function that returns void.
    TextReader& open(const std::string& bytes) {
        reader_.reset();
        host_.addFile(ResultsPath, bytes);
        FileHandle handle;
        EXPECT_EQ(host_.openForReading(ResultsPath, handle), HostFault::None);
        reader_ = std::make_unique<TextReader>(host_, handle, false);
        return *reader_;
    }

    // Reads the file as a run does; the number of the RunError that ends it, or 0.
    int readResults(const std::string& bytes) {
        TextReader& reader = open(bytes);
        return runErrorOf([&] {
            // The header is read inside the guarded call too, so its errors are also returned. The
            // end is tested only between records: whatever is left after a full record starts
            // another one.
            readChannelHeader(*run_, reader);
            while (!reader.atEnd()) readResultsRecord(*run_, reader);
        });
    }

    // Declared first and so destroyed last, after the reader that was made on it.
    MemoryHost host_;
    std::unique_ptr<torvel::Run> run_;
    std::unique_ptr<TextReader> reader_;
};

using ResultsReaderHeader = ResultsReaderTest;
using ResultsReaderRecords = ResultsReaderTest;

struct HeaderCase {
    std::string line;
    std::vector<Text> names;  // as stored, before the filling blanks
};

TEST_F(ResultsReaderHeader, NamesTheChannelsBetweenSeparators) {
    // The 19 bytes of a blank and a to r show both rules. In the middle the blank is kept, so the
    // cut at 18 loses the r; as the last name it loses the blank and all 18 letters fit. Only
    // blanks are dropped, not tabs, and bytes outside a to z stay as they are.
    const HeaderCase cases[] = {
        {"co2;ch4;h2o", {"CO2", "CH4", "H2O"}},
        {"a; b; c", {"A", " B", "C"}},
        {"x; abcdefghijklmnopqr;y", {"X", " ABCDEFGHIJKLMNOPQ", "Y"}},
        {"x; abcdefghijklmnopqr", {"X", "ABCDEFGHIJKLMNOPQR"}},
        {"abcdefghijklmnopqrst", {"ABCDEFGHIJKLMNOPQR"}},
        {"co2 dry;ch4", {"CO2 DRY", "CH4"}},
        {"n2o#1;co2", {"N2O#1", "CO2"}},
        {"a   ;b   ", {"A", "B"}},
        {"\tx;\ty", {"\tX", "\tY"}},
        {"\xe4z{;\x80", {"\xe4Z{", "\x80"}},
        {"", {""}},
        {"    ", {""}},
        {"a;;b", {"A", "", "B"}},
        {"a;b;", {"A", "B", ""}},
        {";", {"", ""}},
        {"a;b;c;d;e;f", {"A", "B", "C", "D", "E", "F"}},
    };
    for (const HeaderCase& c : cases) {
        startOver();
        ASSERT_EQ(readResults(c.line + "\r\nignored\r\n"), 0) << c.line;
        // An ASSERT, since the loops below take the expected count for the number of channels in
        // use.
        ASSERT_EQ(run_->channelCount, static_cast<Int16>(c.names.size())) << c.line;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(run_->channels[i].storedName(), field(c.names[i])) << c.line << " " << i;
        // A channel without a name holds zero bytes, whereas an empty name is stored as 18 blanks,
        // so the two can be told apart.
        for (std::size_t i = c.names.size(); i < MaxChannels; ++i)
            EXPECT_EQ(run_->channels[i].storedName(), Text(ChannelNameWidth, '\0')) << c.line;
    }
}

// The names before they are upper-cased and cut, for a caller that tells what the cut lost.
TEST(ResultsReaderHeaderNames, AreTheTextsBetweenSeparators) {
    // The middle name keeps the blanks on both sides, the last loses its two leading ones, and the
    // 21 letters come back uncut.
    const std::pair<Text, std::vector<Text>> cases[] = {
        {"co2; ch4 ;  h2o", {"co2", " ch4 ", "h2o"}},
        {"x;abcdefghijklmnopqrstu", {"x", "abcdefghijklmnopqrstu"}},
        {"", {""}},
        {"a;;", {"a", "", ""}},
    };
    for (const auto& [line, names] : cases) EXPECT_EQ(splitChannelHeader(line), names) << line;
}

TEST_F(ResultsReaderHeader, SecondLineIsReadAndIgnored) {
    // The second line holds separators, an unclosed quote and a number. Were any of it left for
    // the record loop, a record would be begun and the result would not be 0.
    ASSERT_EQ(readResults("a;b\r\nx;y;z,\"1,2\r\n"), 0);
    EXPECT_EQ(run_->channelCount, 2);
    EXPECT_EQ(run_->channels[1].storedName(), field("B"));
    EXPECT_TRUE(reader_->atEnd());
    for (const Channel& channel : run_->channels) EXPECT_TRUE(channel.records.empty());
}

TEST_F(ResultsReaderHeader, SixOrMoreSeparatorsEndTheRunRightAfterLineOne) {
    // The second line has six separators and nothing after the last, yet the empty text there
    // counts as a seventh name.
    for (const std::string line : {"a;b;c;d;e;f;g", "a;b;c;d;e;f;", "a;b;c;d;e;f;g;h"}) {
        startOver();
        TextReader& reader = open(line + "\r\nline two\r\n");
        EXPECT_EQ(runErrorOf([&] { readChannelHeader(*run_, reader); }), ErrSubscriptOutOfRange)
            << line;
        EXPECT_EQ(run_->channelCount, MaxChannels) << "six names, and no seventh: " << line;
        EXPECT_EQ(reader.readLine(), "line two") << line;
    }
}

TEST_F(ResultsReaderHeader, AFileEndingBeforeLineTwoIsPastItsEnd) {
    for (const std::string bytes : {"", "a;b", "a;b\r\n"}) {
        startOver();
        EXPECT_EQ(readResults(bytes), ErrInputPastEnd) << bytes;
    }
}

TEST_F(ResultsReaderRecords, AppendsEachChannelsRecordsInFileOrder) {
    ASSERT_EQ(readResults(Header + record(1, 1, 10, 7, "1.5", "20", "990") +
                          record(2, 2, 20, 7, "2.5", "0", "980") + record(1, 2, 30, 7, "3.5") +
                          record(2, 1, 40, 7, "4.5") + record(1, 1, 50, 7, "5.5", "20", "970")),
              0);
    // Tables count channels from 0, so channel number 1 of the file is index 0 here. The records
    // of the two channels alternate in the file, and each channel must keep its own order.
    ASSERT_EQ(run_->recordCount(0), 3);
    ASSERT_EQ(run_->recordCount(1), 2);
    for (int ch = 2; ch < MaxChannels; ++ch) EXPECT_EQ(run_->recordCount(ch), 0);

    const struct {
        int ch, j;
        float signal;
        Int16 type;
        Int32 timeSec;
        float pressure;
    } expected[] = {
        {0, 0, 1.5f, 1, 10, 990.0f}, {0, 1, 3.5f, 2, 30, 1000.0f}, {0, 2, 5.5f, 1, 50, 970.0f},
        {1, 0, 2.5f, 2, 20, 980.0f}, {1, 1, 4.5f, 1, 40, 1000.0f},
    };
    for (const auto& e : expected) {
        const Measurement& m = run_->recordAt(e.ch, e.j);
        EXPECT_EQ(m.signal, e.signal) << e.ch << "," << e.j;
        EXPECT_EQ(m.recordType, e.type) << e.ch << "," << e.j;
        EXPECT_EQ(m.timeSec, e.timeSec) << e.ch << "," << e.j;
        EXPECT_EQ(m.pressure, e.pressure) << e.ch << "," << e.j;
        // The reader sets none of these four; they must still be zero as the run was made.
        EXPECT_EQ(m.concentration, 0.0f);
        EXPECT_EQ(m.refSignal, 0.0f);
        EXPECT_EQ(m.refPressure, 0.0f);
        EXPECT_EQ(m.refTemperatureK, 0.0f);
    }
    EXPECT_EQ(run_->recordAt(1, 0).temperatureK, nearestSingleInUpperOctave(27315));
    // The slot behind the last record can be read and is still zero, so nothing was written past
    // the count.
    EXPECT_EQ(run_->recordAt(0, 3).signal, 0.0f);
    EXPECT_EQ(run_->recordAt(0, 3).timeSec, 0);
}

TEST_F(ResultsReaderRecords, StoresAChannelBeyondTheHeaderAndAnyRecordType) {
    ASSERT_EQ(readResults("a;b;c\r\n\r\n" + record(4, 0, 1, 0) + record(4, 3, 2, 0) +
                          record(6, -1, 3, 0)),
              0);
    // Only header names count as channels: records for channels 4 and 6 are stored without raising
    // the count or giving channel 4 a name.
    EXPECT_EQ(run_->channelCount, 3);
    ASSERT_EQ(run_->recordCount(3), 2);
    ASSERT_EQ(run_->recordCount(5), 1);
    EXPECT_EQ(run_->recordAt(3, 0).recordType, 0);
    EXPECT_EQ(run_->recordAt(3, 1).recordType, 3);
    EXPECT_EQ(run_->recordAt(5, 0).recordType, -1);
    EXPECT_EQ(run_->channels[3].storedName(), Text(ChannelNameWidth, '\0'));
}

// One record of a time case: the day and seconds that go into the file, and the stored time
// expected for them.
struct Stamp {
    int channel;
    int day;
    long seconds;
    Int32 timeSec;
};

// Each case is a file of records; every record's expected time is beside it.
TEST_F(ResultsReaderRecords, TimeIsSecondsFromTheSharedReferenceDayInWrappingWidths) {
    // The first record of any channel sets the one reference day of the run. In the first case
    // that is day 100, so day 101 with 60 seconds gives 1 * 86400 + 60 = 86460, and day 99 gives
    // -86400.
    const std::vector<std::vector<Stamp>> cases = {
        {{1, 100, 3600, 3600}, {1, 101, 60, 86460}, {1, 99, 0, -86400}},
        // The first record of channel 2 moves the reference day for channel 1 too.
        {{1, 100, 0, 0}, {2, 101, 120, 120}, {1, 101, 180, 180}, {2, 100, 0, -86400}},
        {{1, 5, -10, -10}, {1, 5, 2147483647, 2147483647}},
        // 24856 * 86400 = 2147558400 keeps its low 32 bits: 2147558400 - 2^32.
        {{1, 0, 0, 0}, {1, 24856, 0, -2147408896}},
        // 30000 - (-30000) = 60000 is -5536 in 16 bits; -5536 * 86400 = -478310400.
        {{1, -30000, 0, 0}, {1, 30000, 0, -478310400}},
        // 24855 * 86400 + 100000 = 2147572000, the sum wraps: 2147572000 - 2^32.
        {{1, 0, 0, 0}, {1, 24855, 100000, -2147395296}},
        // -32768 - 1 wraps to 32767 in 16 bits: 32767 * 86400 = 2831068800 - 2^32.
        {{1, 1, 0, 0}, {1, -32768, 0, -1463898496}},
    };
    for (const std::vector<Stamp>& stamps : cases) {
        startOver();
        std::string bytes = Header;
        for (const Stamp& s : stamps) bytes += record(s.channel, 2, s.seconds, s.day);
        ASSERT_EQ(readResults(bytes), 0);
        // The next record index of each channel: the stamps are in file order, but the table is
        // indexed within a channel.
        int seen[MaxChannels] = {};
        for (const Stamp& s : stamps) {
            const int ch = s.channel - 1;
            EXPECT_EQ(run_->recordAt(ch, seen[ch]++).timeSec, s.timeSec)
                << "day " << s.day << " seconds " << s.seconds;
        }
    }
}

TEST_F(ResultsReaderRecords, TemperatureIsKelvinRoundedOnceToSingle) {
    // The last two are the extremes: 1E-30 vanishes in the rounded sum, and 3.4E38 is so large
    // that adding the offset leaves it unchanged and does not overflow.
    const struct {
        const char* celsius;
        float kelvin;
    } cases[] = {
        {"20", nearestSingleInUpperOctave(29315)},
        {"0", nearestSingleInUpperOctave(27315)},
        {"-273.15", 0.0f},  // the single nearest to -273.15 is exactly -KelvinOffset
        {"1E-30", nearestSingleInUpperOctave(27315)},
        {"3.4E38", 3.4e38f},
    };
    for (const auto& c : cases) {
        startOver();
        ASSERT_EQ(readResults(Header + record(1, 2, 0, 0, "1", c.celsius)), 0) << c.celsius;
        EXPECT_EQ(run_->recordAt(0, 0).temperatureK, c.kelvin) << c.celsius;
    }
    // Checks the integer helper against a plain literal, so that the expected values do not rest
    // on the helper alone.
    EXPECT_EQ(nearestSingleInUpperOctave(29315), 293.15f);
}

TEST_F(ResultsReaderRecords, ARecordIsSixteenFieldsWhereverTheLinesBreak) {
    // Record A: 1 2 1 4 5 6 7 11 9 1 10 0 13 14 20 1000; record B the same with 22, type 2, 20 s.
    ASSERT_EQ(readResults(Header + "1,2,1,4,5,6,7,11\r\n"
                                   "9,1,10,0\r\n"
                                   "13 14 20 1000 1 2\r\n"
                                   "1,4,5,6,7,22,9,2,20,0,13,14,20\r\n"
                                   "1000\r\n"),
              0);
    // Record A ends within the third line and B begins there, so the reader must not take itself
    // to be at the end in mid-line.
    ASSERT_EQ(run_->recordCount(0), 2);
    EXPECT_EQ(run_->recordAt(0, 0).signal, 11.0f);
    EXPECT_EQ(run_->recordAt(0, 0).recordType, 1);
    EXPECT_EQ(run_->recordAt(0, 0).timeSec, 10);
    EXPECT_EQ(run_->recordAt(0, 1).signal, 22.0f);
    EXPECT_EQ(run_->recordAt(0, 1).recordType, 2);
    EXPECT_EQ(run_->recordAt(0, 1).timeSec, 20);
    EXPECT_EQ(run_->recordAt(0, 1).pressure, 1000.0f);
}

// The empty line is a field of its own: signal, type, seconds, day, temperature and pressure all
// come from one place further on, and the last field of the file begins a record it cannot end.
TEST_F(ResultsReaderRecords, AnEmptyLineShiftsEveryLaterField) {
    EXPECT_EQ(readResults(Header + "1,2,1,4\r\n"
                                   "\r\n"
                                   "5,6,7,55,9,2,30,0,13,14,20,1000\r\n"),
              ErrInputPastEnd);
    // With the empty line as field 5, the 7 lands in field 8, 9 in 10, 2 in 11, 30 in 12, 14 in 15
    // and 20 in 16. The 1000 is left over. The time is just the 2 seconds, because this first
    // record makes its own day the reference.
    ASSERT_EQ(run_->recordCount(0), 1);
    const Measurement& m = run_->recordAt(0, 0);
    EXPECT_EQ(m.signal, 7.0f);
    EXPECT_EQ(m.recordType, 9);
    EXPECT_EQ(m.timeSec, 2);
    EXPECT_EQ(m.temperatureK, nearestSingleInUpperOctave(28715));  // 14 + 273.15
    EXPECT_EQ(m.pressure, 20.0f);
    EXPECT_EQ(run_->referenceDay, 30);
}

TEST_F(ResultsReaderRecords, TheLineEndAfterTheLastRecordEndsTheFile) {
    EXPECT_EQ(readResults(Header + record(1, 2, 0, 0)), 0);
    EXPECT_EQ(run_->recordCount(0), 1);

    startOver();
    // The second line end makes an empty line, which is taken as the first field of another
    // record.
    EXPECT_EQ(readResults(Header + record(1, 2, 0, 0) + "\r\n"), ErrInputPastEnd);
    EXPECT_EQ(run_->recordCount(0), 1);
}

// The field table says what each field is to the run: a field it gives a meaning changes
// exactly that part of the run when its value changes, and a field it gives none changes nothing.
TEST_F(ResultsReaderRecords, TheFieldTableNamesWhatEachFieldSets) {
    struct Kept {
        const char* part;
        bool differs;
    };
    // What a run holds after one record in which field `changed` (0 for none) is one more.
    const auto readWith = [&](int changed) {
        std::string line;
        for (int field = 1; field <= RecordFields; ++field) {
            // The channel number 1 and the record type 1, the others their own field number.
            const int value = (field == 3 || field == 10 ? 1 : field) + (field == changed ? 1 : 0);
            line += std::to_string(value) + (field < RecordFields ? "," : "\r\n");
        }
        startOver();
        EXPECT_EQ(readResults(Header + line), 0) << line;
        // Raising field 3 sends the record to channel 2, so the channel that holds it is found by
        // its count.
        const int channel = run_->recordCount(0) == 1 ? 0 : 1;
        // The record is returned as a copy, because the next call destroys the run it came from.
        return std::pair{channel, run_->recordAt(channel, 0)};
    };
    const auto [channel, m] = readWith(0);
    for (int field = 1; field <= RecordFields; ++field) {
        SCOPED_TRACE(field);
        const auto [otherChannel, o] = readWith(field);
        // The day shows only in the reference day, which is 12 unless field 12 was raised to 13: a
        // first record is 0 days from itself, so its time is the seconds alone. The reference day
        // is read from the run of the latest readWith.
        const Kept parts[] = {
            {"the channel number", otherChannel != channel},
            {"the signal", o.signal != m.signal},
            {"the record type", o.recordType != m.recordType},
            {"the seconds", o.timeSec != m.timeSec},
            {"the day number", run_->referenceDay != 12},
            {"the temperature", o.temperatureK != m.temperatureK},
            {"the pressure", o.pressure != m.pressure},
        };
        const char* meaning = recordField(field).meaning;
        for (const Kept& part : parts)
            EXPECT_EQ(part.differs, meaning != nullptr && Text(meaning) == part.part) << part.part;
    }
}

// What the tables cannot hold ends the run after the record's 16 fields, with nothing stored;
// the numbers the reader read whole tell where a failure met the record (0: all 16 were read).
TEST_F(ResultsReaderRecords, ARecordThatFailsStoresNothing) {
    // The field is the one in which reading failed: in 1,2,70000 two numbers are read whole and
    // the third does not fit 16 bits, so it is 3.
    const struct {
        std::string record;
        int error;
        int field;
    } cases[] = {
        {record(0, 2, 5, 9), ErrSubscriptOutOfRange, 0},
        {record(7, 2, 5, 9), ErrSubscriptOutOfRange, 0},
        {record(-1, 2, 5, 9), ErrSubscriptOutOfRange, 0},
        {record(32767, 2, 5, 9), ErrSubscriptOutOfRange, 0},
        {"1,2,1,4,5,6,7,8,9,2,5,9,13,14,20\r\n", ErrInputPastEnd, 16},
        {"1,2,1,4,5,6,7,8,9,2,5,9,13,14,20,", ErrInputPastEnd, 16},
        {record(1, 2, 5, 9, "1", "20", "1E39"), ErrOverflow, 16},
        {record(1, 2, 5, 40000), ErrOverflow, 12},
        {record(1, 2, 5, 9, "1.5%"), ErrTypeMismatch, 8},
        {"1,2,70000", ErrOverflow, 3},
    };
    for (const auto& c : cases) {
        startOver();
        // A good record of channel 2 on day 3 comes first. The failing ones carry another day, so
        // a reference day still at 3 shows that they did not touch it.
        TextReader& reader = open(Header + record(2, 1, 0, 3) + c.record);
        // Kept outside the guarded call to outlive the error; it ends up as the count at the start
        // of the record that failed.
        std::size_t before = 0;
        const int error = runErrorOf([&] {
            readChannelHeader(*run_, reader);
            while (!reader.atEnd()) {
                before = reader.numbersRead();
                readResultsRecord(*run_, reader);
            }
        });
        const std::size_t read = reader.numbersRead() - before;
        const int field = read == RecordFields ? 0 : static_cast<int>(read) + 1;
        EXPECT_EQ(error, c.error) << c.record;
        EXPECT_EQ(field, c.field) << c.record;
        EXPECT_EQ(run_->recordCount(0), 0) << c.record;
        EXPECT_EQ(run_->recordCount(1), 1) << c.record;
        EXPECT_EQ(run_->referenceDay, 3) << c.record;
        EXPECT_EQ(run_->recordAt(0, 0).timeSec, 0) << c.record;
        EXPECT_EQ(run_->recordAt(0, 0).signal, 0.0f) << c.record;
        if (c.error == ErrSubscriptOutOfRange) {
            EXPECT_TRUE(reader_->atEnd()) << "all 16 fields read first: " << c.record;
        }
    }
}

TEST_F(ResultsReaderRecords, TheTwoHundredAndSecondRecordOfAChannelIsOutOfRange) {
    std::string bytes = Header;
    for (int j = 0; j < MaxRecordsPerChannel; ++j) bytes += record(2, 2, j, 0, std::to_string(j));
    // Channel 2 is full by now, and channel 1 still takes a record: the limit holds for each
    // channel by itself.
    bytes += record(1, 2, 0, 0);
    ASSERT_EQ(readResults(bytes), 0);
    ASSERT_EQ(run_->recordCount(1), MaxRecordsPerChannel);
    EXPECT_EQ(run_->recordAt(1, 200).signal, 200.0f);
    EXPECT_EQ(run_->recordAt(1, 200).timeSec, 200);

    startOver();
    // The signal 999 occurs nowhere else, so it would show if the extra record replaced the last
    // one or spilled into the next channel.
    EXPECT_EQ(readResults(bytes + record(2, 2, 999, 0, "999")), ErrSubscriptOutOfRange);
    EXPECT_EQ(run_->recordCount(1), MaxRecordsPerChannel);
    EXPECT_EQ(run_->recordCount(0), 1);
    EXPECT_EQ(run_->recordAt(1, 200).signal, 200.0f);
    EXPECT_EQ(run_->recordAt(2, 0).signal, 0.0f);  // the slot right behind channel 2's last
}

}  // namespace
}  // namespace torvel
