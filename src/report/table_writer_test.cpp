/*
 * Writes tables from runs built by hand into an in-memory file and compares the whole content with
 * the expected bytes. The fixture supplies a new Run and an existing output file; name() and
 * record() fill the run, then table() opens the file, writes, closes the writer and reads the
 * content back. A last test pins down which record type counts as a sample.
 */
#include "report/table_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/memory_host.h"
#include "measurement/record_type.h"

namespace torvel {
namespace {

class TableWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<torvel::Run>();
        // The expected texts contain none of this, so the comparisons also show that the old bytes
        // are gone.
        host.addFile(path, "old content");
    }

    // Goes straight to the table without addChannel, so each test sets channelCount itself.
    void name(int channel, const Text& text) { run->channels[channel].storeName(text); }

    void record(int channel, Int16 type, Int32 time, float concentration) {
        Measurement& m = run->record(run->addRecord(channel));
        m.recordType = type;
        m.timeSec = time;
        m.concentration = concentration;
    }

    Text table() {
        FileHandle handle;
        EXPECT_EQ(host.openForWriting(path, handle), HostFault::None);
        TextWriter writer(host, handle, false);
        writeConcentrationTable(*run, writer, "\t");
        writer.close();
        return host.contentOf(path);
    }

    MemoryHost host;
    std::unique_ptr<torvel::Run> run;
    const std::string path = "/home/user/out.txt";
};

TEST_F(TableWriterTest, RowsFollowTheFirstChannelsSampleRecords) {
    run->channelCount = 2;
    name(0, "CO2");
    name(1, " CH4");
    record(0, ReferenceRecord, 0, 0);
    record(0, SampleRecord, 60, 400.5f);
    record(0, 0, 90, 1);  // neither type: no row
    record(0, SampleRecord, 86460, -0.5f);
    record(1, SampleRecord, 30, 1.5f);  // other channels' times and types play no part
    record(1, ReferenceRecord, 70, 2);
    // The rows come from record indexes 1 and 3 of the first channel. CH4 has 2 at index 1, though
    // that record is a reference, and nothing at index 3, hence 0.
    EXPECT_EQ(table(),
              "realtimeTSECS\trealtimeCO2\trealtimeCH4\r\n"
              "60\t400.5\t2\r\n"
              "86460\t-.5\t0\r\n");
}

TEST_F(TableWriterTest, EdgesOfChannelsAndNames) {
    struct Case {
        const char* what;
        Int16 channels;
        bool firstHasSamples;
        const char* expected;
    } const cases[] = {
        {"no channels: the time alone", 0, true, "realtimeTSECS\r\n-5\r\n"},
        {"no sample records: header only", 2, false, "realtimeTSECS\trealtimeA\trealtime\r\n"},
        {"blank name, index past the count", 2, true,
         "realtimeTSECS\trealtimeA\trealtime\r\n-5\t0\t0\r\n"},
    };
    for (const Case& c : cases) {
        // Starts each case with a new Run; otherwise the records of earlier cases would pile up in
        // channel 0.
        SetUp();
        run->channelCount = c.channels;
        name(0, "  A  ");
        // An empty name is stored as blanks and trimmed away again, so the column is headed by the
        // bare prefix.
        name(1, "");
        record(0, c.firstHasSamples ? SampleRecord : ReferenceRecord, -5, 0);
        EXPECT_EQ(table(), c.expected) << c.what;
    }
}

TEST(IsSample, OnlyTypeTwo) {
    EXPECT_EQ(isSample(2), 1);
    for (Int16 type : {0, 1, 3, -1, -2, 32767}) EXPECT_EQ(isSample(type), 0) << type;
}

}  // namespace
}  // namespace torvel
