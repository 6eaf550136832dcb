#include "report/table_values.h"

#include <gtest/gtest.h>

#include "measurement/record_type.h"

namespace torvel {
namespace {

// A channel's records: a reference, samples, a reference; a second channel with one sample
// before its first reference. The table text is written by hand as torvel writes it.
Run twoChannels() {
    Run run;
    run.channelCount = 2;
    run.channels[0].storeName("CO2");
    run.channels[1].storeName(" CH4");
    const Int16 types[2][4] = {{ReferenceRecord, SampleRecord, SampleRecord, ReferenceRecord},
                               {SampleRecord, ReferenceRecord, SampleRecord, ReferenceRecord}};
    for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < 4; ++j) {
            Measurement& m = run.record(run.addRecord(c));
            m.recordType = types[c][j];
            m.timeSec = 10 * j;
        }
    }
    return run;
}

TEST(TableValues, NumbersAsTheTableShowsThemAndTheCellsTheRunComputed) {
    const torvel::Run run = twoChannels();
    const TableValues values = readTableValues(
        "realtimeTSECS\trealtimeCO2\trealtimeCH4\r\n"
        "10\t418.7842\t0\r\n"
        "20\t0\t1.945184\r\n",
        run);
    EXPECT_EQ(values.names, (std::vector<Text>{"CO2", "CH4"}));
    EXPECT_EQ(values.times, (std::vector<long long>{10, 20}));
    EXPECT_EQ(values.values, (std::vector<double>{418.7842, 0, 0, 1.945184}));
    // Row 1: CH4's record 1 is a reference; row 2: CO2 computed a 0, which is a concentration.
    EXPECT_EQ(values.held, (std::vector<bool>{true, false, true, true}));
}

TEST(TableValues, NoTableAndAHeaderAlone) {
    const torvel::Run run = twoChannels();
    const TableValues none = readTableValues("", run);
    EXPECT_TRUE(none.names.empty() && none.times.empty() && none.held.empty());
    torvel::Run empty;
    empty.channelCount = 1;
    empty.channels[0].storeName("CO2");
    const TableValues header = readTableValues("realtimeTSECS\trealtimeCO2\r\n", empty);
    EXPECT_EQ(header.names, (std::vector<Text>{"CO2"}));
    EXPECT_TRUE(header.times.empty() && header.values.empty() && header.held.empty());
}

}  // namespace
}  // namespace torvel
