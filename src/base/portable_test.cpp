#include "base/portable.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <source_location>
#include <string>
#include <vector>

namespace torvel {
namespace {

// The stand-ins against the standard facilities that the native build uses: the WebAssembly
// build of the page runs the stand-ins, and must give the same bytes.

struct Places {
    std::source_location standard;
    fallback::SourceLocation standIn;
};

Places placeOfCall(std::source_location standard = std::source_location::current(),
                   fallback::SourceLocation standIn = fallback::SourceLocation::current()) {
    return {standard, standIn};
}

TEST(PortableSourceLocation, NamesTheCallSiteAsTheStandardDoes) {
    const Places first = placeOfCall();
    // A statement over two lines: both name the line of the call, not of the statement.
    // clang-format off
    const Places second =
        placeOfCall();
    // clang-format on
    for (const Places& places : {first, second}) {
        EXPECT_STREQ(places.standIn.file_name(), places.standard.file_name());
        EXPECT_EQ(places.standIn.line(), places.standard.line());
    }
    EXPECT_EQ(second.standIn.line(), first.standIn.line() + 4);
}

TEST(PortableBitCast, GivesTheStandardBits) {
    for (const float value : {0.0f, -0.0f, 1.0f, -2.5f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max()}) {
        EXPECT_EQ(fallback::bitCast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(value));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(
                      fallback::bitCast<float>(std::bit_cast<std::uint32_t>(value))),
                  std::bit_cast<std::uint32_t>(value));
    }
}

// Compares the stand-in with std::from_chars on one text: error, end and the bits of the value,
// and that a failed scan leaves the value alone.
testing::AssertionResult scansAsStandard(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    double standard = -1.5;
    double standIn = -1.5;
    const auto want = std::from_chars(first, last, standard);
    const auto got = fallback::fromChars(first, last, standIn);
    if (got.ec != want.ec || got.ptr != want.ptr ||
        std::bit_cast<std::uint64_t>(standIn) != std::bit_cast<std::uint64_t>(standard)) {
        char values[96];
        std::snprintf(values, sizeof values, "%a instead of %a", standIn, standard);
        return testing::AssertionFailure()
               << '"' << text << "\": " << values << ", error " << static_cast<int>(got.ec)
               << " instead of " << static_cast<int>(want.ec) << ", end " << (got.ptr - first)
               << " instead of " << (want.ptr - first);
    }
    return testing::AssertionSuccess();
}

TEST(PortableFromChars, EdgesOfTheRangeAndOfRounding) {
    const std::vector<std::string> texts = {
        "1e0", "0e0", "0e999", "000e-999", "5e-1", "123456789012345678e0",
        // Halfway between two doubles, and just beside it.
        "9007199254740993e0", "9007199254740993000e-3", "9007199254740992999e-3",
        "9007199254740993001e-3",
        // The largest double, and the first text that rounds beyond it.
        "17976931348623157e292", "17976931348623158e292", "17976931348623159e292", "1e309", "1e400",
        // Subnormals, the smallest one and the texts around half of it, and underflow to zero.
        "1e-310", "22250738585072011e-324", "22250738585072014e-324", "4940656458412465e-339",
        "24703282292062327e-340", "24703282292062328e-340", "2e-324", "1e-400",
        "123456789012345678e-400",
        // Forms the callers never give but a from_chars caller could.
        "1.5", "-2.5e3", ".5", "1e", "12abc"};
    for (const std::string& text : texts) EXPECT_TRUE(scansAsStandard(text));
}

// The texts that decimal scaling gives it: up to 18 digits, 'e' and an exponent, over the whole
// range of double and past both ends.
TEST(PortableFromChars, AgreesOnManyScaledDecimals) {
    std::mt19937_64 random(20240501);
    std::uniform_int_distribution<int> digitCount(1, 18);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-380, 330);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        std::string text(1, static_cast<char>('1' + digit(random) % 9));
        for (int n = digitCount(random); n > 1; --n) text += static_cast<char>('0' + digit(random));
        text += 'e' + std::to_string(exponent(random));
        if (!scansAsStandard(text)) {
            ADD_FAILURE() << scansAsStandard(text).message();
            ++failures;
        }
    }
}

testing::AssertionResult printsAsStandard(float value) {
    char standard[64];
    char standIn[64];
    const auto want = std::to_chars(standard, standard + sizeof standard, value);
    const auto got = fallback::toChars(standIn, standIn + sizeof standIn, value);
    const std::string wanted(standard, want.ptr);
    const std::string given(standIn, got.ptr);
    if (wanted == given && got.ec == std::errc()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << std::hexfloat << value << ": \"" << given << "\" instead of \"" << wanted << '"';
}

// Both forms and their switch, the ends of the range, every power of two (where the interval
// around a single is lopsided), and random singles of every magnitude.
TEST(PortableToChars, GivesTheStandardsShortestText) {
    for (float value :
         {0.0f, -0.0f, 1.0f, 400.12f, 1.9021f, 0.1f, 1e5f, 1e6f, 123456.0f, 1e-5f, 1e-4f,
          16777216.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, -2.5f, 100.0f, 1e7f, 1.5e10f})
        EXPECT_TRUE(printsAsStandard(value));
    for (int exponent = -149; exponent <= 127; ++exponent) {
        EXPECT_TRUE(printsAsStandard(std::ldexp(1.0f, exponent)));
        EXPECT_TRUE(printsAsStandard(std::nextafter(std::ldexp(1.0f, exponent), 0.0f)));
    }
    std::uint32_t state = 2463534242u;
    int failures = 0;
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float value = std::bit_cast<float>(state & 0xFF7FFFFFu);  // no infinity or NaN
        if (!printsAsStandard(value)) {
            ++failures;
            ADD_FAILURE() << printsAsStandard(value).message();
        }
    }
}

// The fixed form of a double: the settings of torvel-check as they are typed, and random doubles
// of the magnitudes a tolerance may have.
TEST(PortableToCharsFixed, GivesTheStandardsShortestFixedText) {
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::vector<double> values = {0.0,        -0.0,   1.0,     -50.0,   60.0,     0.05,
                                  5.0,        0.0005, 0.01,    14400.0, 0.1,      1e-7,
                                  123456.789, 1e20,   -273.15, 0.3,     2.0 / 3.0};
    for (int i = 0; i < 20000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 == 0 ? value : -value);
    }
    int failures = 0;
    for (const double value : values) {
        char standard[400];
        char standIn[400];
        const auto want =
            std::to_chars(standard, standard + sizeof standard, value, std::chars_format::fixed);
        const auto got = fallback::toCharsFixed(standIn, standIn + sizeof standIn, value);
        const std::string wanted(standard, want.ptr);
        const std::string given(standIn, got.ptr);
        if (wanted != given && ++failures <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": \"" << given << "\" instead of \""
                          << wanted << '"';
    }
}

}  // namespace
}  // namespace torvel
