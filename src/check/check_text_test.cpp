/*
 * Checks the small functions that turn numbers, bytes and row lists into the words of a report,
 * mainly by tables of inputs with their expected texts. The two number formats, nine significant
 * digits and signed differences of four, are also held against snprintf over the values of
 * hardDoubles, so that agreement does not rest on a few chosen cases.
 */
#include "check/check_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace torvel {
namespace {

// Days are floored, so that the clock part stays within 00:00:00 to 23:59:59: -600 is 85800 s into
// the day before, which gives 23:50:00-1d.
TEST(CheckText, ClockTimesAcrossMidnight) {
    const std::pair<Int32, const char*> cases[] = {
        {0, "00:00:00"},         {36000, "10:00:00"},
        {86399, "23:59:59"},     {86400 + 630, "00:10:30+1d"},
        {-600, "23:50:00-1d"},   {3 * 86400, "00:00:00+3d"},
        {-86400, "00:00:00-1d"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clockText(seconds), text) << seconds;
}

// Unlike a clock time, a negative duration is the text of its positive value behind a minus.
// Minutes take two digits once hours stand before them, seconds do not, and zero seconds are left
// out unless the whole duration is 0.
TEST(CheckText, Durations) {
    const std::pair<Int32, const char*> cases[] = {
        {0, "0 s"},           {45, "45 s"},         {720, "12 min"},          {750, "12 min 30 s"},
        {3600, "1 h 00 min"}, {7500, "2 h 05 min"}, {7505, "2 h 05 min 5 s"}, {-90, "-1 min 30 s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(durationText(seconds), text) << seconds;
}

// The length 3 is given for z, 1Ah and NUL because a literal alone would end at its NUL.
TEST(CheckText, QuotedTextShowsEveryByte) {
    const std::pair<Text, const char*> cases[] = {
        {"CO2 400", "\"CO2 400\""},       {"CH4\t1.9", "\"CH4\\t1.9\""},
        {"a\nb\r", "\"a\\nb\\r\""},       {Text("z\x1A\0", 3), "\"z\\x1A\\x00\""},
        {"\xE9t\xE9", "\"\\xE9t\\xE9\""}, {"say \"x\\y\"", "\"say \\\"x\\\\y\\\"\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quotedText(text), quoted);
}

// Backslash and quotes pass unchanged here and none are put around the text, unlike in quotedText.
TEST(CheckText, ShownTextEscapesControlBytesOnly) {
    EXPECT_EQ(shownText(Text("CH\t4 N2\nO a\\b \"q\"")), "CH\\t4 N2\\nO a\\b \"q\"");
}

// Three or more rows in sequence become a span, while two are listed singly: "5 to 9", but "2, 3".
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

// Four significant digits decide the decimals: -7.0810318e-05 needs 8 of them, 1234.5678 none.
// Zero stands without a sign.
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

// Values where rounding is hard: exact ties of the binary value (to even), carries into a new
// digit, the edges of fixed and exponent form, powers of ten and their neighbours, subnormals,
// the largest doubles, and random bit patterns. The C library's printf rounds exactly: it is the
// reference.
std::vector<double> hardDoubles() {
    // At nine digits 123456789.5 goes up to 123456790 and 123456788.5 down to 123456788, both to
    // the even digit, while 999999999.5 carries into 1e+09.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  123456789.5,
                                  123456788.5,
                                  0.25,
                                  0.125,
                                  2.5,
                                  1234567.125,
                                  999999999.5,
                                  999999999.49,
                                  9.999999995,
                                  0.00099999999951,
                                  1e-5,
                                  0.0001,
                                  99999.99995,
                                  4.9e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  1e9,
                                  1e-14,
                                  1e22,
                                  0.1};
    for (int p = -30; p <= 30; ++p) {
        // In nine digits the factor 9.9999999995 rounds up to the next power of ten, while
        // 1.0000000005 falls back to 1.
        const double ten = std::pow(10.0, p);
        values.insert(values.end(), {ten, std::nextafter(ten, 0.0), std::nextafter(ten, 1e300),
                                     -ten, 1.0000000005 * ten, 9.9999999995 * ten});
    }
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(21);
    for (int k = 0; k < 20000; ++k) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) values.push_back(value);
        // Differences of singles near a reference, as the leave-one-out gives them.
        const float a = 400.0f + static_cast<float>(random() % 100000) / 1000.0f;
        values.push_back(static_cast<double>(a) - 400.5);
        // A whole number from -1e6 to 1e6 over 2^20: an exact binary fraction of size below 1.
        values.push_back(std::ldexp(static_cast<double>(random() % 2000001) - 1e6, -20));
    }
    return values;
}

TEST(CheckText, NineDigitsAndDifferencesAsPrintfWritesThem) {
    for (const double value : hardDoubles()) {
        char expected[64];
        char written[64];
        std::snprintf(expected, sizeof expected, "%.9g", value);
        // The returned length bounds the text, so the test does not count on a closing NUL.
        EXPECT_EQ(Text(written, writeNineDigits(value, written)), expected) << expected;
        // Zero has no finite logarithm, and its difference text is a bare 0, which %+ would not
        // give.
        if (value == 0 || !std::isfinite(value)) continue;
        // The exponent is taken before rounding: 12.0 has 1 and so gets 2 decimals, +12.00. The
        // limit of 15 decimals leaves very small values with fewer than four digits.
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        // Cut as the text of a difference is, at 47 bytes.
        char cut[48];
        std::snprintf(cut, sizeof cut, "%+.*f", std::clamp(3 - magnitude, 0, 15), value);
        EXPECT_EQ(differenceText(value), cut) << cut;
    }
}

}  // namespace
}  // namespace torvel
