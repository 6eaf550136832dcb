#include "check/check_text.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

TEST(CheckText, ClockTimesAcrossMidnight) {
    const std::pair<Int32, const char*> cases[] = {
        {0, "00:00:00"},         {36000, "10:00:00"},
        {86399, "23:59:59"},     {86400 + 630, "00:10:30+1d"},
        {-600, "23:50:00-1d"},   {3 * 86400, "00:00:00+3d"},
        {-86400, "00:00:00-1d"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(CheckText, Durations) {
    const std::pair<Int32, const char*> cases[] = {
        {0, "0 s"},           {45, "45 s"},         {720, "12 min"},          {750, "12 min 30 s"},
        {3600, "1 h 00 min"}, {7500, "2 h 05 min"}, {7505, "2 h 05 min 5 s"}, {-90, "-1 min 30 s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(durationText(seconds), text) << seconds;
}

TEST(CheckText, QuotedTextShowsEveryByte) {
    const std::pair<Text, const char*> cases[] = {
        {"CO2 400", "\"CO2 400\""},       {"CH4\t1.9", "\"CH4\\t1.9\""},
        {"a\nb\r", "\"a\\nb\\r\""},       {Text("z\x1A\0", 3), "\"z\\x1A\\x00\""},
        {"\xE9t\xE9", "\"\\xE9t\\xE9\""}, {"say \"x\\y\"", "\"say \\\"x\\\\y\\\"\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quotedText(text), quoted);
}

TEST(CheckText, ShownTextEscapesControlBytesOnly) {
    EXPECT_EQ(shownText(Text("CH\t4 N2\nO a\\b \"q\"")), "CH\\t4 N2\\nO a\\b \"q\"");
}

TEST(CheckText, RowsAsSpans) {
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{4}, "row 4"},
        {{3, 4, 5}, "rows 3 to 5"},
        {{1, 3, 5, 6, 7, 8, 9}, "rows 1, 3 and 5 to 9"},
        {{2, 3, 7}, "rows 2, 3 and 7"},
        {{1, 2}, "rows 1 and 2"},
    };
    for (const auto& [rows, text] : cases) EXPECT_EQ(rowsText(rows), text);
}

TEST(CheckText, DifferencesInFourDigitsFixed) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {0.0278320312, "+0.02783"},
        {-7.0810318e-05, "-0.00007081"},
        {1234.5678, "+1235"},
        {-0.5, "-0.5000"},
        {12.0, "+12.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(differenceText(value), text) << value;
}

}  // namespace
}  // namespace torvel
