#include "calibration/calibration_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "host/memory_host.h"

namespace torvel {
namespace {

const std::string CalibrationPath = "/home/user/cal.dat";

class CalibrationReaderTest : public testing::Test {
protected:
    void SetUp() override { run = std::make_unique<torvel::Run>(); }

    // The channels as the results file's header would leave them: upper case, blank-filled.
    void nameChannels(const std::vector<Text>& names) {
        for (const Text& name : names) run->addChannel().storeName(name);
    }

    // Reads the whole file as a run does; the number of the RunError that ends it, or 0.
    int readCalibration(const std::string& bytes, std::size_t textLimit = MaxTextLength) {
        reader_.reset();
        entries.clear();
        host_.addFile(CalibrationPath, bytes);
        FileHandle handle;
        EXPECT_EQ(host_.openForReading(CalibrationPath, handle), HostFault::None);
        reader_ = std::make_unique<TextReader>(host_, handle, false, true, textLimit);
        try {
            while (!reader_->atEnd()) entries.push_back(readCalibrationEntry(*run, *reader_));
        } catch (const RunError& error) {
            return error.number();
        }
        return 0;
    }

    std::vector<float> concentrations() const {
        std::vector<float> values;
        for (const Channel& channel : run->channels)
            values.push_back(channel.referenceConcentration);
        return values;
    }

    MemoryHost host_;
    std::unique_ptr<torvel::Run> run;
    std::unique_ptr<TextReader> reader_;
    std::vector<CalibrationEntry> entries;
};

using CalibrationReaderEntries = CalibrationReaderTest;

struct EntryCase {
    std::string file;
    std::vector<float> expected;  // referenceConcentration of channels CO2, CH4, H2O
};

TEST_F(CalibrationReaderEntries, GiveTheValueToTheChannelsOfThatName) {
    const EntryCase cases[] = {
        {"co2     400.5   \r\n", {400.5f, 0, 0}},
        {"  Co2 400.5\r\nch4 1.8\r\nH2o 2\r\n", {400.5f, 1.8f, 2}},
        {"CO2 400 # remark\r\n", {400, 0, 0}},
        {"CO2 400#remark\r\n", {400, 0, 0}},
        {"CO2 400 third\r\n", {400, 0, 0}},
        {"CO2 1\r\nCO2 2\r\n", {2, 0, 0}},
        {"CO2 1, CH4 2\r\n", {1, 2, 0}},
        {"\"CH4 7\"\r\n", {0, 7, 0}},
        {"CO2 400ppm\r\n", {400, 0, 0}},
        {"CO2 -5\r\n", {-5, 0, 0}},
        {"CO2 5\r\nCO2 #\r\n", {0, 0, 0}},    // a '#' behind a blank is an empty second word
        {"CO2 5\r\nCO2 abc\r\n", {0, 0, 0}},  // not a number: 0, and it is stored
        {"N2O 5\r\n", {0, 0, 0}},
        {"CO2\t5 6\r\n", {0, 0, 0}},  // the name 'CO2<TAB>5' matches nothing
        {"", {0, 0, 0}},
        // Lines ended by LF alone run together: 'CO2 4d2o 1' gives CO2 4E2, the exponent made of
        // the next line's name.
        {"CO2 4\nd2o 1\n", {400, 0, 0}},
        {"CO2 400\nCH4 2\n", {400, 0, 0}},
        {"CO2 400\rCH4 2\r", {400, 2, 0}},
    };
    for (const EntryCase& c : cases) {
        SetUp();
        nameChannels({"CO2", "CH4", "H2O"});
        ASSERT_EQ(readCalibration(c.file), 0) << c.file;
        std::vector<float> expected = c.expected;
        expected.resize(MaxChannels, 0.0f);
        EXPECT_EQ(concentrations(), expected) << c.file;
    }
}

TEST_F(CalibrationReaderEntries, SetEveryChannelOfTheNameAndNoneBeyondTheCount) {
    nameChannels({"CO2", "CH4", "CO2"});
    run->channels[3].storeName("CO2");  // not a channel of the header: channelCount is 3
    ASSERT_EQ(readCalibration("co2 400\r\n"), 0);
    EXPECT_EQ(concentrations(), (std::vector<float>{400, 0, 400, 0, 0, 0}));
}

TEST_F(CalibrationReaderEntries, MatchTheStoredNameCutToEighteenAndTrimmed) {
    nameChannels({"ABCDEFGHIJKLMNOPQR", " LEAD", "\xe4Z", "\tT"});
    ASSERT_EQ(readCalibration("abcdefghijklmnopqrst 1\r\n"
                              "lead 2\r\n"
                              "\xc4z 3\r\n"
                              "t 4\r\n"),
              0);
    EXPECT_EQ(concentrations(), (std::vector<float>{0, 2, 0, 0, 0, 0}));
    // Unquoted, a leading TAB is lost from the text value; quoted, it stays.
    ASSERT_EQ(readCalibration("abcdefghijklmnopqr 5\r\n\xe4z 6\r\n\"\tt 7\"\r\n"), 0);
    EXPECT_EQ(concentrations(), (std::vector<float>{5, 2, 6, 7, 0, 0}));
}

// Such an entry would otherwise take its value from a word that an earlier split left behind:
// the second word of the command line, or of the latest entry that had one.
TEST_F(CalibrationReaderEntries, WithFewerThanTwoWordsChangeNothing) {
    const std::string items[] = {
        "CO2\r\n", "\r\n", "   \r\n", "# CO2 5\r\n", "CO2#5\r\n", "CO2\t5\r\n", "CO2,5\r\n",
    };
    for (const std::string& entry : items) {
        SetUp();
        nameChannels({"CO2", "CH4", "CO2\t5"});
        ASSERT_EQ(readCalibration(entry + "CH4 7 x\r\n" + entry), 0) << entry;
        EXPECT_EQ(concentrations(), (std::vector<float>{0, 7, 0, 0, 0, 0})) << entry;
    }
}

TEST_F(CalibrationReaderEntries, AChannelWithABlankNameTakesNoEntry) {
    nameChannels({"", "CO2"});
    ASSERT_EQ(readCalibration("CO2 2\r\n\r\n# x\r\n"), 0);
    EXPECT_EQ(concentrations(), (std::vector<float>{0, 2, 0, 0, 0, 0}));
}

TEST_F(CalibrationReaderEntries, FailWhereTheReadOrTheValueFails) {
    const struct {
        std::string file;
        int error;
        float co2;  // what CO2 holds when the run ends
    } cases[] = {
        {"CO2 400\r\n   ", ErrInputPastEnd, 400}, {"CO2 400\r\n \x1a", ErrInputPastEnd, 400},
        {"CO2 1E39\r\n", ErrOverflow, 0},         {"N2O 1E39\r\n", ErrOverflow, 0},
        {"N2O 1E400\r\n", ErrOverflow, 0},        {"CO2 1\r\nN2O 1.5%\r\n", ErrTypeMismatch, 1},
        {"CO2 40000%\r\n", ErrTypeMismatch, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        nameChannels({"CO2"});
        EXPECT_EQ(readCalibration(c.file), c.error) << c.file;
        EXPECT_EQ(run->channels[0].referenceConcentration, c.co2) << c.file;
    }
}

// With a text limit of 16 bytes: an entry may read 16 bytes less those of the file before it, the
// bytes that ended the entries before it included. So entries without end, even empty ones, end
// with 14 as a line without end does, and every file of at most the limit reads as before.
TEST_F(CalibrationReaderEntries, CountTogetherTowardTheTextLimit) {
    const struct {
        std::string file;
        int error;
        std::size_t entries;  // read whole
        float co2;
    } cases[] = {
        {std::string(16, '\r'), 0, 16, 0},
        {std::string(17, '\r'), 0, 17, 0},  // the 17th starts at 16 bytes and reads none
        {std::string(18, '\r'), ErrOutOfStringSpace, 17, 0},
        {std::string(18, ','), ErrOutOfStringSpace, 17, 0},
        {"\r,\r,\r,\r,\r,\r,\r,\r,\r,", ErrOutOfStringSpace, 17, 0},
        {std::string(40, '\r'), ErrOutOfStringSpace, 17, 0},
        {"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 0, 9, 0},
        {"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", ErrOutOfStringSpace, 9, 0},
        {"# one\r\n# two\r\n# three\r\n", ErrOutOfStringSpace, 2, 0},
        {"CO2 4\r\nCO2 5\r\n", 0, 2, 5},
        {"CO2 4\r\nCO2 5\r\nCO2 6\r\n", ErrOutOfStringSpace, 2, 5},  // 14 + 5 bytes
        {"CO2 4\r\nCO2 5\r\nC\r\n", 0, 3, 5},                        // 14 + 1
        {"CO2            4\r\n", 0, 1, 4},                           // 16 bytes, as before
        {"CO2             4\r\n", ErrOutOfStringSpace, 0, 0},        // 17 bytes, as before
        {"\rCO2            4\r\n", ErrOutOfStringSpace, 1, 0},       // 1 + 16 bytes
        {"CO2            4\r\n\r", ErrOutOfStringSpace, 1, 4},       // 18 before the second
    };
    for (const auto& c : cases) {
        SetUp();
        nameChannels({"CO2"});
        EXPECT_EQ(readCalibration(c.file, 16), c.error) << testing::PrintToString(c.file);
        EXPECT_EQ(entries.size(), c.entries) << testing::PrintToString(c.file);
        EXPECT_EQ(run->channels[0].referenceConcentration, c.co2) << testing::PrintToString(c.file);
    }
}

TEST_F(CalibrationReaderEntries, RoundTheValueOnceToTheNearestSingle) {
    nameChannels({"A", "B", "C"});
    ASSERT_EQ(readCalibration("A 0.1\r\nB 16777217\r\nC 3.4028235E38\r\n"), 0);
    EXPECT_EQ(run->channels[0].referenceConcentration, 0.1f);
    EXPECT_EQ(run->channels[1].referenceConcentration, 16777216.0f);  // the tie goes to even 2^24
    EXPECT_EQ(run->channels[2].referenceConcentration, 3.4028235e38f);
}

// What each entry read and did, as the caller learns it.
TEST_F(CalibrationReaderEntries, TellWhatTheyReadAndSet) {
    nameChannels({"CO2", "CH4", "co2 "});
    ASSERT_EQ(readCalibration("  co2  400.5 x\r\nCH4\t1\r\nN2O 3\r\n"), 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].item, "co2  400.5 x");
    EXPECT_EQ(entries[0].wordCount, 3);
    EXPECT_EQ(entries[0].name, "co2");
    EXPECT_EQ(entries[0].valueText, "400.5");
    EXPECT_TRUE(entries[0].hasValue);
    EXPECT_EQ(entries[0].value, 400.5f);
    EXPECT_EQ(entries[0].matched, (std::vector<int>{0, 2}));
    EXPECT_EQ(entries[1].wordCount, 1);  // a TAB separates no words
    EXPECT_EQ(entries[1].name, "CH4\t1");
    EXPECT_FALSE(entries[1].hasValue);
    EXPECT_TRUE(entries[1].matched.empty());
    EXPECT_TRUE(entries[2].hasValue);
    EXPECT_EQ(entries[2].value, 3.0f);
    EXPECT_TRUE(entries[2].matched.empty());
}

}  // namespace
}  // namespace torvel
