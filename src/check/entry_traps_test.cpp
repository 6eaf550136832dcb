#include "check/entry_traps.h"

#include <gtest/gtest.h>

#include "check/check_testing.h"
#include "check/examination_testing.h"

namespace torvel {
namespace {

// A line of n comma-separated fields.
Text fieldsLine(int n) {
    Text line = "1";
    for (int k = 2; k <= n; ++k) {
        line += ',';
        line += std::to_string(k);
    }
    return line + "\r\n";
}

// Swapped files: the first holds no record, and a line of the second holds a record's 16 fields.
TEST(EntryTraps, FilesLookSwappedWhenTheSecondHoldsRecordLines) {
    const Text noRecords = "CO2;CH4\r\ncolumns\r\n";
    const Text records = resultsText(twoChannelCycles());
    const struct {
        const char* what;
        Text results;
        Text calibration;
        bool swapped;
    } cases[] = {
        {"as named", records, TwoChannelCalibration, false},
        {"swapped", TwoChannelCalibration, records, true},
        {"16 fields a line", noRecords, "CO2 400\r\n" + fieldsLine(16), true},
        {"15 fields a line", noRecords, "CO2 400\r\n" + fieldsLine(15), false},
        {"records read", records, fieldsLine(16), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(c.results, c.calibration);
        EXPECT_EQ(lookForSwappedFiles(examined.ex), c.swapped);
        EXPECT_EQ(examined.codes(),
                  c.swapped ? std::vector<Text>{"files-swapped"} : std::vector<Text>{});
    }
}

// The entry that gives each channel its value, entries counted from 1 by hand (a comma ends an
// entry); what the header's findings explain is not told again.
TEST(EntryTraps, EntriesGiveEachChannelTheEntryThatCalibratesIt) {
    const struct {
        Text calibration;
        Explained explained;
        std::vector<int> calibratedBy;
        std::vector<Text> codes;
    } cases[] = {
        {TwoChannelCalibration, {}, {1, 2}, {}},
        {TwoChannelCalibration + "co2 401\r\n", {}, {3, 2}, {"named-again"}},
        {"CH4 1.9\r\n", {}, {0, 1}, {"uncalibrated-channel"}},
        {"CO2 400\r\nCH4 1,9021\r\n", {}, {1, 2}, {"decimal-comma"}},
        {"CO2, 400\r\nCH4 1.9\r\n", {}, {0, 3}, {"comma-separator", "uncalibrated-channel"}},
        {"CO2 0\r\nCH4 1.9\r\n", {}, {1, 2}, {"zero-value"}},
        {"CO2 400\r\nN2O 1\r\n", {}, {1, 0}, {"unmatched-entry", "uncalibrated-channel"}},
        {"CO2 400\r\nN2O 1\r\n", {{2}, {}}, {1, 0}, {"uncalibrated-channel"}},
        {"CO2 400\r\nN2O 1\r\n", {{2}, {1}}, {1, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shownText(c.calibration));
        Examined examined(resultsText(twoChannelCycles()), c.calibration);
        EXPECT_EQ(examineEntries(examined.ex, c.explained), c.calibratedBy);
        EXPECT_EQ(examined.codes(), c.codes);
    }
}

// The value that a decimal comma cut is told as it was meant, its control bytes escaped as
// everywhere else in the text, whether the entry names a channel or none.
TEST(EntryTraps, DecimalCommaShowsTheMeantValueEscaped) {
    const struct {
        Text calibration;
        const char* meant;
    } cases[] = {
        {"CO2 400\r\nCH4 1.9\x0C"
         "0,5\r\n",
         "not 1.9\\x0C0.5."},
        {"CO2 400\r\nCH4 1.9\r\nN2O 0.3\x07"
         "3,1\r\n",
         "not 0.3\\x073.1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shownText(c.calibration));
        Examined examined(resultsText(twoChannelCycles()), c.calibration);
        examineEntries(examined.ex, {});
        const Finding* found = nullptr;
        for (const Finding& f : examined.list)
            if (Text(f.code) == "decimal-comma") found = &f;
        ASSERT_NE(found, nullptr);
        EXPECT_NE(found->text.find(c.meant), Text::npos) << found->text;
        EXPECT_FALSE(holdsRawControl(found->text)) << found->text;
    }
}

// A channel that only entries without a value name is told so, with their lines, not as one
// that no entry names: torvel takes a value only from an entry of two words or more. The channel
// section's reason says the same. Lines counted by hand; a comma ends an entry.
TEST(EntryTraps, AChannelNamedOnlyWithoutAValueIsToldSo) {
    const Text zero = ", so its reference concentration is 0 and every CO2 concentration is 0.";
    const struct {
        Text calibration;
        Text told;  // the uncalibrated-channel finding, or "" for none
        Text co2, ch4;
    } cases[] = {
        {fixture("words-no-value-cal.dat"),
         "CO2 is named in calconc.dat only by an entry without a value (line 1), and an entry "
         "without a value sets nothing" +
             zero,
         "the only entry that names it (line 1) has no value", "no entry names it"},
        {"co2 \r\n# CO2 400\r\nCH4 1.9\r\nCO2\r\n",
         "CO2 is named in calconc.dat only by entries without a value (lines 1 and 4), and an "
         "entry without a value sets nothing" +
             zero,
         "the entries that name it (lines 1 and 4) have no value", "no entry names it"},
        {"CO2, 400\r\nCH4\r\n",
         "CO2 and CH4 are named in calconc.dat only by entries without a value (lines 1 and 2), "
         "and an entry without a value sets nothing, so their reference concentrations are 0 and "
         "so are all their concentrations.",
         "the only entry that names it (line 1) has no value",
         "the only entry that names it (line 2) has no value"},
        {"N2O\r\nCH4 1.9\r\n", "no entry of calconc.dat names CO2" + zero, "no entry names it",
         "no entry names it"},
        {"CO2\r\nCO2 400\r\nCH4 1.9\r\n", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shownText(c.calibration));
        Examined examined(resultsText(twoChannelCycles()), c.calibration);
        const std::vector<int> calibratedBy = examineEntries(examined.ex, {});
        Text told;
        for (const Finding& f : examined.list)
            if (Text(f.code) == "uncalibrated-channel") told = f.text;
        EXPECT_EQ(told, c.told);
        const Text why[] = {c.co2, c.ch4};
        for (int ch = 0; ch < 2; ++ch) {
            if (calibratedBy[static_cast<std::size_t>(ch)] != 0) continue;
            EXPECT_EQ(whyUncalibrated(examined.data, ch), why[ch]) << "channel " << ch + 1;
        }
    }
}

}  // namespace
}  // namespace torvel
