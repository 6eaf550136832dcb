#include "check/data_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "check/check_testing.h"
#include "check/check_text.h"
#include "check/findings.h"
#include "run/run_sequence.h"

namespace torvel {
namespace {

TEST(DataSet, LinesAsAnEditorShowsThem) {
    const DataSet data = readTexts("ab\r\ncd\nef\rgh", "");
    const SourceFile& read = data.results;
    const std::pair<std::size_t, int> cases[] = {{0, 1}, {3, 1},  {4, 2}, {6, 2},
                                                 {7, 3}, {10, 4}, {12, 4}};
    for (const auto& [offset, line] : cases) EXPECT_EQ(read.lineOf(offset), line) << offset;
}

// The line starts against a plain list of them, on files whose lines cross the index's words of
// 64 bytes and its counts every 512: each line end, and a CR LF split by a word's end.
TEST(DataSet, LineStartsAreTheStartsOfAPlainList) {
    const auto plainStarts = [](const Text& b) {
        std::vector<std::size_t> starts = {0};
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
            if (b[i] == '\r' || b[i] == '\n') starts.push_back(i + 1);
        }
        return starts;
    };
    const Text files[] = {
        "",
        "\r\n",
        Text(63, 'a') + "\r\n" + Text(1000, '\n') + "b",
        Text(1200, '\r') + "\r",
        Text(127, ' ') + "\r\n\r" + Text(600, 'x') + "\n\r\r\n" + Text(511, 'y') + "\r",
        Text(5000, 'z'),
    };
    for (const Text& bytes : files) {
        const std::vector<std::size_t> starts = plainStarts(bytes);
        const LineStarts index(bytes);
        ASSERT_EQ(index.size(), starts.size()) << bytes.size();
        for (std::size_t k = 0; k < starts.size(); ++k) {
            EXPECT_EQ(index[k], starts[k]) << bytes.size() << " " << k;
            const std::size_t next = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
            EXPECT_EQ(index.after(starts[k]), next) << bytes.size() << " " << k;
        }
        for (std::size_t offset = 0; offset <= bytes.size() + 2; ++offset) {
            const auto through = static_cast<std::size_t>(
                std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin());
            EXPECT_EQ(index.through(offset), through) << bytes.size() << " " << offset;
        }
    }
}

// The entries come back as they went in, by index and in order, whether their short form holds
// them (small and large places, items, values and channels) or they are kept whole (an entry
// whose words are not its item's, a place behind the one before); across many cursors too.
TEST(DataSet, EntriesComeBackAsTheyWereRead) {
    const auto entry = [](Text item, Int16 words, Text name, Text value, float number,
                          std::vector<int> matched, std::size_t start, std::size_t end) {
        EntryRead e;
        e.item = std::move(item);
        e.wordCount = words;
        e.name = std::move(name);
        e.valueText = std::move(value);
        e.hasValue = words >= 2;
        e.value = number;
        e.matched = std::move(matched);
        e.start = start;
        e.end = end;
        return e;
    };
    const EntryRead kinds[] = {
        entry("", 0, "", "", 0, {}, 0, 1),
        entry("# cylinder 4711", 0, "", "", 0, {}, 3, 20),
        entry("CO2 400.12", 2, "CO2", "400.12", 400.12f, {0}, 0, 12),
        entry("co2  1e3 x", 3, "co2", "1e3", 1000, {0, 2, 5}, 200000, 200011),
        entry("CH4", 1, "CH4", "", 0, {}, 1, 5),
        entry(Text(300, 'n'), 1, Text(300, 'n'), "", 0, {}, 70000000, 70000301),
        entry("X 1", 2, "Y", "1", 1, {}, 0, 4),  // words that are not the item's
        entry("N2O 0.3", 2, "N2O", "0.3", 0.3f, {}, 0, 9),
    };
    EntryReads list;
    std::vector<EntryRead> plain;
    std::size_t end = 0;
    for (int k = 0; k < 300; ++k) {
        EntryRead e = kinds[static_cast<std::size_t>(k * 7) % std::size(kinds)];
        e.number = k + 1;
        const std::size_t length = e.end - e.start;
        e.start += end;
        e.end = e.start + length;
        if (k % 11 == 5) e.start -= 1;  // behind the end of the one before
        end = e.end;
        list.push_back(e);
        plain.push_back(e);
    }
    const auto same = [](const EntryRead& a, const EntryRead& b) {
        return a.item == b.item && a.wordCount == b.wordCount && a.name == b.name &&
               a.valueText == b.valueText && a.hasValue == b.hasValue && a.value == b.value &&
               a.matched == b.matched && a.number == b.number && a.start == b.start &&
               a.end == b.end;
    };
    ASSERT_EQ(list.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_TRUE(same(list[k], plain[k])) << k;
    std::size_t k = 0;
    for (const EntryRead& e : list) EXPECT_TRUE(same(e, plain[k++])) << k;
    EXPECT_EQ(k, plain.size());
}

TEST(DataSet, RecordsAndEntriesWhereTheyStand) {
    MemoryHost host =
        hostWith({{"r.dat", fixture("clean.dat")}, {"c.dat", fixture("clean-cal.dat")}});
    const DataSet data = readDataSet(host, "r.dat", "c.dat");
    ASSERT_FALSE(data.failure);
    ASSERT_EQ(data.reads.size(), 14u);
    for (const RecordRead& read : data.reads) {
        EXPECT_EQ(data.results.lineOf(read.start), read.number + 2);
        EXPECT_EQ(read.channel, (read.number - 1) % 2);
        EXPECT_EQ(read.index, (read.number - 1) / 2);
        EXPECT_EQ(data.results.lineOf(read.end), read.number + 3);
    }
    ASSERT_EQ(data.entries.size(), 2u);
    EXPECT_EQ(data.entries[1].item, "CH4 1.9021   # cylinder 4711");
    EXPECT_EQ(data.calibration.lineOf(data.entries[1].start), 2);
    EXPECT_EQ(data.entries[1].matched, std::vector<int>{1});
    EXPECT_EQ(data.entries[1].value, 1.9021f);
    EXPECT_EQ(data.referenceConcentration(1), 1.9021f);
}

// The entries as the check sees them must have done what the real reader did to the channels.
TEST(DataSet, EntriesMatchWhatTheRealReaderSet) {
    const Text results =
        resultsText({recordLine(1, 1, "400", 0), recordLine(2, 1, "2", 30)}, "co2;CH4;co2");
    const Text calibrations[] = {
        "co2 400.5\r\n",         "CO2\t400.5\r\nCH4 2\r\n",  "CO2, 400\r\nch4  2.5 x\r\n",
        "CO2 1\r\nCO2 2\r\n",    "# CO2 1\r\n\r\nCH4 7\r\n", "CO2 400\nCH4 2\n",
        "CH4 1e3,CO2 5 # c\r\n",
    };
    for (const Text& calibration : calibrations) {
        const DataSet data = readTexts(results, calibration);
        ASSERT_FALSE(data.failure) << calibration;
        float expected[3] = {0, 0, 0};
        for (const EntryRead& entry : data.entries)
            for (int ch : entry.matched) expected[ch] = entry.value;
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(data.referenceConcentration(ch), expected[ch]) << calibration << ch;
    }
}

TEST(DataSet, OpensFilesByTheNameRulesOfTorvel) {
    MemoryHost host = hostWith(
        {{"Results.Dat", fixture("clean.dat")}, {"calconc.dat", fixture("clean-cal.dat")}});
    const DataSet found = readDataSet(host, "RESULTS.DAT", "calconc.dat");
    EXPECT_FALSE(found.failure);
    EXPECT_EQ(found.reads.size(), 14u);
    // A device is read once, as torvel reads it, so it can be checked as well as a file.
    host.standardInputBytes = fixture("clean.dat");
    const DataSet device = readDataSet(host, "kybd:", "calconc.dat");
    EXPECT_FALSE(device.failure);
    EXPECT_EQ(device.reads.size(), 14u);
    EXPECT_EQ(device.results.bytes, fixture("clean.dat"));
}

struct FailureCase {
    const char* what;
    Text results;
    Text calibration;
    RunPhase phase;
    int number;
    int line;  // of the reading position, 0 for none
    int begunLine;
};

// Each failure as the check records it, and the same failure in a torvel run: the report line
// that torvel writes on its console must be the one the check quotes.
TEST(DataSet, FailuresStopWhereTorvelStops) {
    const Text twoRecords = resultsText({recordLine(1, 1, "400", 0), recordLine(2, 1, "2", 30)});
    const FailureCase cases[] = {
        {"a header without its second line", "CO2;CH4\r\n", "", RunPhase::Header, ErrInputPastEnd,
         0, 1},
        {"a record cut short", twoRecords + "7,1,1,3,0.0\r\n", "", RunPhase::Records,
         ErrInputPastEnd, 0, 5},
        {"a day number out of range", resultsText({recordLine(1, 1, "400", 0, 40000)}), "",
         RunPhase::Records, ErrOverflow, 3, 3},
        {"blanks behind the last line end", twoRecords, "CO2 400\r\n   ", RunPhase::Calibration,
         ErrInputPastEnd, 0, 2},
        {"two references at one time",
         resultsText(
             {recordLine(1, 1, "400", 0), recordLine(1, 2, "410", 0), recordLine(1, 1, "400", 0)}),
         "CO2 400\r\n", RunPhase::Compute, ErrOverflow, 0, 0},
    };
    for (const FailureCase& c : cases) {
        const DataSet data = readTexts(c.results, c.calibration);
        ASSERT_TRUE(data.failure) << c.what;
        const ReadFailure& failure = *data.failure;
        EXPECT_EQ(failure.phase, c.phase) << c.what;
        EXPECT_EQ(failure.error.number(), c.number) << c.what;
        const SourceFile& file = c.phase == RunPhase::Calibration ? data.calibration : data.results;
        if (c.line == 0 && c.phase != RunPhase::Compute) {
            EXPECT_EQ(failure.offset, file.bytes.size()) << c.what;
        }
        if (c.line != 0) {
            EXPECT_EQ(file.lineOf(failure.offset), c.line) << c.what;
        }
        if (c.begunLine != 0) {
            EXPECT_EQ(file.lineOf(failure.begun), c.begunLine) << c.what;
        }
        EXPECT_EQ(torvelConsole(c.results, c.calibration),
                  "\r\n" + torvelErrorLine(failure.error) + "\r\n")
            << c.what;
    }
}

TEST(DataSet, OpeningFailuresAreTorvels) {
    MemoryHost host = hostWith({{"r.dat", "CO2\r\nx\r\n"}});
    const DataSet noResults = readDataSet(host, "missing.dat", "r.dat");
    ASSERT_TRUE(noResults.failure);
    EXPECT_EQ(noResults.failure->phase, RunPhase::OpenResults);
    EXPECT_EQ(noResults.failure->error.number(), ErrFileNotFound);
    const DataSet noCalibration = readDataSet(host, "r.dat", "nodir\\c.dat");
    ASSERT_TRUE(noCalibration.failure);
    EXPECT_EQ(noCalibration.failure->phase, RunPhase::OpenCalibration);
    EXPECT_EQ(noCalibration.failure->error.number(), ErrPathNotFound);
}

// A file that the system refuses to read: torvel's error, and no look at bytes never read.
TEST(DataSet, ReadFaultIsTorvels) {
    MemoryHost host = hostWith(
        {{"results.dat", fixture("clean.dat")}, {"calconc.dat", fixture("clean-cal.dat")}});
    host.readFaults[std::string(FakeDirectory) + "/results.dat"] = HostFault::Io;
    const DataSet data = readDataSet(host, "results.dat", "calconc.dat");
    ASSERT_TRUE(data.failure);
    EXPECT_EQ(data.failure->phase, RunPhase::Header);
    EXPECT_FALSE(data.results.loaded);
    const Findings findings = examine(data);
    ASSERT_EQ(findings.list.size(), 1u);
    EXPECT_EQ(findings.list[0].code, Text("stops-in-header"));
    runSequence(host, {"results.dat", "calconc.dat", "table.txt"});
    EXPECT_EQ(host.console, "\r\n" + torvelErrorLine(data.failure->error) + "\r\n");
}

// A failing computation names the record it failed on: the first in the order of the walk that
// fails alone, whichever of the causes it meets.
TEST(DataSet, ComputeFailureNamesItsRecord) {
    const Text results = resultsText({
        recordLine(1, 1, "400", 0),
        recordLine(2, 1, "2", 30),
        recordLine(1, 2, "410", 60),
        recordLine(2, 2, "2.1", 90, 200, "22.0", "0"),
        recordLine(1, 2, "411", 120, 200, "22.0", "0"),
        recordLine(2, 1, "2", 150),
        recordLine(1, 1, "400", 180),
        recordLine(2, 2, "2.1", 210),
    });
    const DataSet data = readTexts(results, "CO2 400\r\nCH4 2\r\n");
    ASSERT_TRUE(data.failure);
    const ReadFailure& failure = *data.failure;
    EXPECT_EQ(failure.error.number(), ErrDivisionByZero);
    EXPECT_EQ(failure.channel, 0);
    EXPECT_EQ(failure.index, 2);
    EXPECT_EQ(failure.previous, 0);
    EXPECT_EQ(failure.next, 3);
    EXPECT_EQ(data.records(failure.channel)[failure.index].pressure, 0.0f);
}

}  // namespace
}  // namespace torvel
