/*
 * Checks the limits of a Run through its own methods: the zero starting state, the capacities,
 * reads past the records and the fixed-width names. runErrorOf turns a raised error into its
 * number, 0 standing for none, so a refusal can be compared like a value. Each test builds its own
 * Run or Channel.
 */
#include "measurement/run.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "base/run_error_testing.h"
#include "host/memory_host.h"

namespace torvel {
namespace {

TEST(RunValue, StartsEmpty) {
    MemoryHost host;
    const torvel::Run run;
    EXPECT_EQ(run.channelCount, 0);
    EXPECT_EQ(run.referenceDay, 0);
    EXPECT_FALSE(run.correctionSwitch);
    for (const Channel& channel : run.channels) {
        EXPECT_EQ(channel.storedName(), Text(ChannelNameWidth, '\0'));
        EXPECT_EQ(channel.referenceConcentration, 0.0f);
        EXPECT_TRUE(channel.records.empty());
    }
}

TEST(RunValue, HoldsSixChannelsOf201RecordsAndRefusesMore) {
    MemoryHost host;
    torvel::Run run;
    for (int i = 0; i < MaxChannels; ++i) EXPECT_EQ(runErrorOf([&] { run.addChannel(); }), 0);
    EXPECT_EQ(runErrorOf([&] { run.addChannel(); }), ErrSubscriptOutOfRange);
    // The refused seventh call must not have been counted.
    EXPECT_EQ(run.channelCount, MaxChannels);

    for (int j = 0; j < MaxRecordsPerChannel; ++j) {
        // addRecord tests against the table's size, not channelCount, so index 5 would work even
        // with no channel added.
        const RecordPlace place = run.addRecord(5);
        EXPECT_EQ(place.channel, 5);
        EXPECT_EQ(place.index, j);
    }
    EXPECT_EQ(runErrorOf([&] { run.addRecord(5); }), ErrSubscriptOutOfRange);
    EXPECT_EQ(run.recordCount(5), MaxRecordsPerChannel);
    // As unsigned, -1 is larger than 6, so one comparison refuses it together with the indexes
    // past the table.
    for (int channel : {-1, MaxChannels, 32767})
        EXPECT_EQ(runErrorOf([&] { run.addRecord(channel); }), ErrSubscriptOutOfRange) << channel;
}

TEST(RunValue, ASlotPastAChannelsRecordsReadsAsAnEmptyRecord) {
    MemoryHost host;
    torvel::Run run;
    run.record(run.addRecord(0)).concentration = 5;
    EXPECT_EQ(run.recordAt(0, 0).concentration, 5.0f);
    EXPECT_EQ(run.recordAt(0, 1).concentration, 0.0f);
    EXPECT_EQ(run.recordAt(1, 0).recordType, 0);
    EXPECT_EQ(run.recordAt(1, 200).timeSec, 0);
}

TEST(Channel, StoresNamesCutOrFilledToEighteen) {
    Channel channel;
    channel.storeName("CO2");
    EXPECT_EQ(channel.storedName(), "CO2               ");
    // Twenty letters: S and T are dropped.
    channel.storeName("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(channel.storedName(), "ABCDEFGHIJKLMNOPQR");
    // An empty name overwrites all 18 bytes, leaving nothing of the one before.
    channel.storeName("");
    EXPECT_EQ(channel.storedName(), Text(ChannelNameWidth, ' '));
}

}  // namespace
}  // namespace torvel
