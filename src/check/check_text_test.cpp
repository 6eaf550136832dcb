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

}  // namespace
}  // namespace torvel
