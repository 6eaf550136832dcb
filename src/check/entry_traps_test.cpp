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

// Entries in a row that name no channel are one note at the first of them; blank and comment
// lines keep the row, any other entry with a name ends it, and a name with a TAB in it is a note
// of its own. Lines and words by hand; a comma ends an entry.
TEST(EntryTraps, UnmatchedEntriesInARowAreOneNote) {
    const Text none = " names no channel of results.dat";
    const Text sets = ", so its value sets nothing.";
    const Text several = " entries name no channel of results.dat (";
    const Text theirs = "), so their values set nothing.";
    const struct {
        const char* what;
        Text calibration;
        Explained explained;
        std::vector<std::pair<int, Text>> notes;  // line, words
    } cases[] = {
        {"one", "CO2 400\r\nCH4 1.9\r\nN2O 0.33\r\n", {}, {{3, "\"N2O\"" + none + sets}}},
        {"three, a blank and a comment line between",
         "CO2 400\r\nN2O 0.33\r\n\r\nSF6 0.01\r\n# lab-wide\r\nCO 0.2\r\nCH4 1.9\r\n",
         {},
         {{2, "3" + several + "lines 2 to 6: \"N2O\", \"SF6\" and \"CO\"" + theirs}}},
        {"five, two on a line",
         "N2O 0.33, SF6 0.01\r\nCO 0.2\r\nH2 0.5\r\nXE 1\r\nCO2 400\r\nCH4 1.9\r\n",
         {},
         {{1, "5" + several + "lines 1 to 4: \"N2O\", \"SF6\", \"CO\" and 2 more" + theirs}}},
        {"two on one line",
         "CO2 400\r\nCH4 1.9\r\nN2O 0.33, SF6 0.01\r\n",
         {},
         {{3, "2" + several + "line 3: \"N2O\" and \"SF6\"" + theirs}}},
        {"runs split by entries that name a channel",
         "N2O 0.33\r\nSF6 0.01\r\nCO2 400\r\nCO 0.2\r\nCH4 1.9\r\nH2 0.5\r\n",
         {},
         {{1, "2" + several + "lines 1 to 2: \"N2O\" and \"SF6\"" + theirs},
          {4, "\"CO\"" + none + sets},
          {6, "\"H2\"" + none + sets}}},
        {"a TAB in a name",
         "N2O 0.33\r\nS\tF6 0.01\r\nCO 0.2\r\nH2 0.5\r\nCO2 400\r\nCH4 1.9\r\n",
         {},
         {{1, "\"N2O\"" + none + sets},
          {2, "\"S\\tF6\"" + none + " (a TAB in it separates nothing)" + sets},
          {3, "2" + several + "lines 3 to 4: \"CO\" and \"H2\"" + theirs}}},
        {"an entry without a value between",
         "N2O 0.33\r\nSF6\r\nCO 0.2\r\nCO2 400\r\nCH4 1.9\r\n",
         {},
         {{1, "\"N2O\"" + none + sets}, {3, "\"CO\"" + none + sets}}},
        {"a decimal comma in the row",
         "N2O 0,33\r\nSF6 0.01\r\nCO2 400\r\nCH4 1.9\r\n",
         {},
         {{1, "2" + several + "lines 1 to 2: \"N2O\" and \"SF6\"" + theirs}}},
        {"an entry the header's findings tell between",
         "N2O 0.33\r\nSF6 0.01\r\nCO 0.2\r\nCO2 400\r\nCH4 1.9\r\n",
         {{2}, {}},
         {{1, "\"N2O\"" + none + sets}, {3, "\"CO\"" + none + sets}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Examined examined(resultsText(twoChannelCycles()), c.calibration);
        examineEntries(examined.ex, c.explained);
        std::vector<std::pair<int, Text>> notes;
        for (const Finding& f : examined.list) {
            if (Text(f.code) != "unmatched-entry") continue;
            EXPECT_EQ(f.grade, Grade::Note);
            EXPECT_EQ(f.file, FindingFile::Calibration);
            EXPECT_EQ(f.record, 0);
            EXPECT_TRUE(f.channels.empty());
            notes.emplace_back(f.line, f.text);
        }
        EXPECT_EQ(notes, c.notes);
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
