#include "check/pairing.h"

#include <gtest/gtest.h>

#include "check/check_testing.h"

namespace torvel {
namespace {

const Finding* findingOf(const Findings& findings, const Text& code) {
    for (const Finding& f : findings.list)
        if (f.code == code) return &f;
    return nullptr;
}

std::vector<int> span(int from, int to) {
    std::vector<int> rows;
    for (int row = from; row <= to; ++row) rows.push_back(row);
    return rows;
}

// The table rows whose cell of a channel bears a mark, from 1.
std::vector<int> markedRows(const Findings& findings, std::size_t channel, unsigned mark) {
    std::vector<int> rows;
    for (std::size_t r = 0; r < findings.marks.size(); ++r)
        if ((findings.marks[r][channel] & mark) != 0) rows.push_back(static_cast<int>(r) + 1);
    return rows;
}

// The example's records, CO2 every 150 s and CH4 75 s after it in each of 23 cycles, cycle c's
// CO2 record on line 2c + 1 and its CH4 record on line 2c + 2; references in CO2's cycles 3, 9,
// 15 and 21 and CH4's 4, 10, 16 and 22. Each fixture changes it (see testdata):
// - pairing-day-start: every time 39 min later, so CO2's first record is on day 123 at 86370 s
//   and CH4's on day 124 at 45 s: torvel counts CO2's later times from day 124, but each row
//   still pairs the two records of one cycle.
// - pairing-first-lost: without CO2's record of cycle 1 (line 3): CO2's index k is cycle k + 2,
//   CH4's cycle k + 1, in each of CO2's 22 records; its 18 samples make rows 1 to 18. The lag of
//   the first records (CH4 75 s before CO2) is itself of mispaired records; the last records give
//   75 s after.
// - pairing-block-lost: without CH4's records of cycles 1 to 16: its 7 records are of cycles 17
//   to 23, the first on line 20, and CO2's first 7 records, whose samples make rows 1 to 6, pair
//   with them; the CO2 record of cycle 17 (line 19) fits CH4's first.
// - pairing-time-back: CO2's time of cycle 6 (line 13, row 5) 600 s early: only row 5 pairs
//   records of times apart, with the CH4 record of cycle 2 (line 6) nearer to it; from cycle 7
//   (CH4 on line 16) on the records pair again.
// - pairing-end-back: CO2's time of cycle 23 (line 47, row 19) 600 s early: it lies nearest to
//   CH4's record of cycle 19 (line 40), 4 records back, which the counts of 23 and 23 do not show.
TEST(Pairing, FixturesNameTheRowsTheyMispairWithTheirCounts) {
    const struct {
        const char* results;
        bool unequal;
        int line;  // of the mispaired finding, 0 for none
        std::vector<int> rows;
        const char* text;
    } cases[] = {
        {"pairing-day-start.dat", false, 0, {}, nullptr},
        {"pairing-first-lost.dat", true, 3, span(1, 18),
         "this one lies 1 min 15 s before the CO2 record of the same index (line 4), but CH4 lies "
         "1 "
         "min 15 s after CO2 in their last records and 1 min 15 s before it in their first, and "
         "the nearer of the two lags counts (of two as near, CH4 after CO2), so the CH4 record on "
         "line 5 fits that CO2 record better. CH4 has 1 record too many before here, or CO2 1 too "
         "few, so rows 1 to 18 (18 rows) pair measurements of different moments."},
        {"pairing-block-lost.dat", true, 20, span(1, 6),
         "this one lies 41 min 15 s after the CO2 record of the same index (line 3), but CH4 lies "
         "1 min 15 s after CO2 in their first records, so this one fits the CO2 record on line 19 "
         "better. CH4 has 16 records too few before here, or CO2 16 too many, so rows 1 to 6 (6 "
         "rows) pair"},
        {"pairing-time-back.dat",
         false,
         14,
         {5},
         "this CH4 record is paired with a record of another moment: this one lies 11 min 15 s "
         "after the CO2 record of the same index (line 13), but CH4 lies 1 min 15 s after CO2 in "
         "their first records, so the CH4 record on line 6 fits that CO2 record better. From line "
         "16 on the records pair again, so no record is missing or extra in between: times here "
         "are off, or as many records are missing as are extra. By their times, row 5 pairs "
         "measurements of different moments."},
        {"pairing-end-back.dat",
         false,
         48,
         {19},
         "so the CH4 record on line 40 fits that CO2 record better. Yet CH4 holds 23 records and "
         "CO2 23, which shows no such shift: times here are off, or as many records are missing as "
         "are extra. By their times, row 19 pairs measurements of different moments."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        const Findings findings =
            examine(readTexts(fixture(c.results), fixture("examples/calconc.dat")));
        EXPECT_EQ(findingOf(findings, "unequal-records") != nullptr, c.unequal);
        EXPECT_EQ(markedRows(findings, 1, Mispaired), c.rows);
        EXPECT_TRUE(markedRows(findings, 0, Mispaired).empty());
        const Finding* f = findingOf(findings, "mispaired");
        if (c.line == 0) {
            EXPECT_EQ(f, nullptr) << f->text;
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->line, c.line);
        EXPECT_EQ(f->rows, c.rows);
        EXPECT_EQ(f->channels, (std::vector<int>{0, 1}));
        EXPECT_NE(f->text.find(c.text), Text::npos) << f->text;
    }
}

// Two channels in cycles of a minute, CO2 at 60 c s and CH4 lag s from it, references in cycles
// 0, 3, 6 and 9: CO2's samples of cycles 1, 2, 4, 5, 7 and 8 make rows 1 to 6. A record lost at
// either end of either channel: lost at the start of CO2, every CO2 record of index k is of cycle
// k + 1 and pairs CH4's of cycle k; lost at the start of CH4, the other way round; lost at an end,
// no pairing moves. Of the lags of the first and the last records, the one nearer to none counts,
// so CH4 10 s ahead of CO2 or 10 s behind it are told alike; at half a cycle, the lag behind.
TEST(Pairing, ARecordLostAtEitherEndOfEitherChannel) {
    enum Lost { None, Co2First, Co2Last, Ch4First, Ch4Last };
    const auto results = [](long lag, Lost lost) {
        std::vector<Text> lines;
        for (int c = 0; c < 10; ++c) {
            const int type = c % 3 == 0 ? 1 : 2;
            const bool co2 = !(lost == Co2First && c == 0) && !(lost == Co2Last && c == 9);
            const bool ch4 = !(lost == Ch4First && c == 0) && !(lost == Ch4Last && c == 9);
            const Text co2Line = recordLine(1, type, type == 1 ? "400" : "410", 600 + 60L * c);
            const Text ch4Line =
                recordLine(2, type, type == 1 ? "1.9" : "1.95", 600 + 60L * c + lag);
            if (lag < 0 && ch4) lines.push_back(ch4Line);
            if (co2) lines.push_back(co2Line);
            if (lag >= 0 && ch4) lines.push_back(ch4Line);
        }
        return resultsText(lines);
    };
    const Text tooMany = "CH4 has 1 record too many before here, or CO2 1 too few";
    const Text tooFew = "CH4 has 1 record too few before here, or CO2 1 too many";
    const struct {
        long lag;
        Lost lost;
        const char* count;  // nullptr: no row is mispaired
    } cases[] = {
        {10, None, nullptr},
        {-10, None, nullptr},
        {30, None, nullptr},
        {10, Co2First, tooMany.c_str()},
        {-10, Co2First, tooMany.c_str()},
        {30, Co2First, tooMany.c_str()},
        {10, Co2Last, nullptr},
        {-10, Co2Last, nullptr},
        {30, Co2Last, nullptr},
        {10, Ch4First, tooFew.c_str()},
        {-10, Ch4First, tooFew.c_str()},
        {30, Ch4First, tooFew.c_str()},
        {10, Ch4Last, nullptr},
        {-10, Ch4Last, nullptr},
        {30, Ch4Last, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("lag " + std::to_string(c.lag) + ", lost " + std::to_string(c.lost));
        const Findings findings =
            examine(readTexts(results(c.lag, c.lost), "CO2 400\r\nCH4 1.9\r\n"));
        const Finding* f = findingOf(findings, "mispaired");
        EXPECT_EQ(findingOf(findings, "unequal-records") != nullptr, c.lost != None);
        if (c.count == nullptr) {
            EXPECT_EQ(f, nullptr) << f->text;
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rows, span(1, 6));
        EXPECT_NE(f->text.find(c.count), Text::npos) << f->text;
    }
}

}  // namespace
}  // namespace torvel
