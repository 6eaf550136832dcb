/*
 * Pins down what number texts give as a double, and what such a double gives when rounded to an
 * int16, an int32 or a single. Table rows go through parseNumber inside runErrorOf, which yields
 * the number of the raised RunError or 0, so one row can state either a value or a failure.
 * Doubles and singles are compared by their bits, because a plain comparison would accept -0 where
 * +0 is due. Two loops with fixed seeds add what tables cannot cover: agreement with strtod over a
 * wide range of exponents, and arbitrary bytes. The conversion tests take texts first and then
 * doubles directly, to reach values no short text spells out.
 */
#include "textio/number_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "base/run_error_testing.h"

namespace torvel {
namespace {

using namespace std::literals;

// Hexadecimal form, because it shows the exact bits: two doubles that differ only in the last
// place still print differently. The longest finite form, such as -0x1.fffffffffffffp+1023, takes
// 24 characters, well within the buffer.
std::string hex(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// Bit for bit, so that -0 differs from +0.
testing::AssertionResult sameDouble(double actual, double expected) {
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << hex(actual) << " instead of " << hex(expected);
}

// The single counterpart of sameDouble. The bits must be compared before any widening to double,
// while the message may widen, since each finite single is exact as a double.
testing::AssertionResult sameSingle(float actual, float expected) {
    if (std::bit_cast<std::uint32_t>(actual) == std::bit_cast<std::uint32_t>(expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << hex(actual) << " instead of " << hex(expected);
}

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

struct ValueCase {
    // A view with its own length, so that a row can hold a NUL byte; rows written as ordinary
    // literals end at their first NUL.
    std::string_view text;
    double value;
};

struct ErrorCase {
    std::string_view text;
    int error;
};

void expectValues(std::initializer_list<ValueCase> cases) {
    for (const ValueCase& c : cases) {
        double value = -1.0;
        const int error = runErrorOf([&] { value = parseNumber(c.text); });
        EXPECT_EQ(error, 0) << "'" << c.text << "'";
        // After an error the variable still holds its starting -1, so comparing it would only add
        // a second, misleading failure.
        if (error == 0) {
            EXPECT_TRUE(sameDouble(value, c.value)) << "'" << c.text << "'";
        }
    }
}

void expectErrors(std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(runErrorOf([&] { parseNumber(c.text); }), c.error) << "'" << c.text << "'";
    }
}

TEST(NumberScan, DecimalForms) {
    // A number ends at the first byte that cannot continue it: the second point in 1.5.2, or the
    // second sign in +-5, which leaves no digit and so gives 0. An exponent letter without digits
    // counts as exponent 0, so 1E+-3 is 1. The last row is three bytes long, 1, NUL and 2; its
    // literal is split because \02 would be read as a single octal escape.
    expectValues({
        {"12abc,", 12.0},
        {"abc,", 0.0},
        {"", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1.5.2", 1.5},
        {"+7", 7.0},
        {"-7", -7.0},
        {"-", 0.0},
        {"+-5", 0.0},
        {"\"12\"", 0.0},
        {"1E3", 1000.0},
        {"1e3", 1000.0},
        {"1D3", 1000.0},
        {"1d3", 1000.0},
        {"1E+3", 1000.0},
        {"25E-2", 0.25},
        {"1E", 1.0},
        {"1E-", 1.0},
        {"1E+-3", 1.0},
        {"E5", 0.0},
        {".E5", 0.0},
        {"1.5-3", 1.5},
        {"1.5+3", 1.5},
        {"0.000125", 0.000125},
        {"007.50", 7.5},
        {"400.5ppm", 400.5},
        {"12\x80", 12.0},
        {"1\0"
         "2"sv,
         1.0},
    });
}

TEST(NumberScan, ZeroIsAlwaysPositive) {
    // The sign is dropped when the digits are all zero, and a huge exponent on a zero is no
    // overflow: 0E999999 stays 0.
    expectValues({
        {"-0", 0.0},
        {"-0.000", 0.0},
        {"-0E5", 0.0},
        {"0E999999", 0.0},
        {"-.", 0.0},
        {"-E", 0.0},
    });
}

TEST(NumberScan, BlanksTabsCrsAndLfsAreIgnoredInsideADecimal) {
    // A CR is not among the bytes skipped before a number, yet the decimal reading ignores it, so
    // a CR followed by 5 still gives 5. Blanks may separate any two parts: 1 . 5 E - 1 is 15 with
    // two decimal places taken off, 0.15.
    expectValues({
        {" 12.5 ", 12.5},
        {"1 000", 1000.0},
        {"- 5", -5.0},
        {"12\t34", 1234.0},
        {"12\n34", 1234.0},
        {"12\r34", 1234.0},
        {"\t\n 12", 12.0},
        {"\t", 0.0},
        {"1 . 5 E - 1", 0.15},
        {"\r5", 5.0},
    });
}

TEST(NumberScan, KeepsEighteenSignificantDigitsByTruncation) {
    // With 20 digits before the point, the first 18 are kept and the two dropped ones still count
    // as a factor of 100: 123456789012345678 * 10^2.
    expectValues({
        {"1.2345678901234567891", 1.23456789012345678},
        // 1 + 2^-53 = 1.00000000000000011102... lies halfway between 1 and the next double: the
        // 18 kept digits stay below it even where the whole text lies above.
        {"1.000000000000000112", 1.0},
        {"1.00000000000000011999", 1.0},
        {"1.00000000000000012", 1.0 + 0x1p-52},
        // Dropped digits before the point still count for the magnitude.
        {"12345678901234567891", 12345678901234567800.0},
        {"1234567890123456789123.9", 1.23456789012345678e21},
        // Leading zeros are not significant, zeros after the first digit are.
        {"0000.000000012345678901234567891", 1.23456789012345678e-8},
        {"1.00000000000000000000000000009", 1.0},
    });
}

TEST(NumberScan, DoubleOverflowAndUnderflowEdges) {
    // The largest double is 1.7976931348623157081e308; values from halfway to the next power of
    // two, 2^1024 - 2^970 = 1.797693134862315807937...e308, round to infinity.
    expectValues({
        {"1.79769313486231570E308", std::numeric_limits<double>::max()},
        {"1.79769313486231580E308", std::numeric_limits<double>::max()},
        {"-1.79769313486231580E308", -std::numeric_limits<double>::max()},
        {"1.797693134862315809E308", std::numeric_limits<double>::max()},
        {"1E308", 1E308},
        {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
        // 2^-1075 = 2.4703282292062327208...e-324 is halfway between 0 and the least subnormal.
        {"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328E-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327E-324", 0.0},
        {"1E-400", 0.0},
        {"-1E-400", 0.0},
        {"1E-99999999999999999999999", 0.0},
        {"0.0000000000000000000000000000000001E-300", 0.0},
    });
    expectErrors({
        {"1.79769313486231581E308", ErrOverflow},
        {"-1.79769313486231581E308", ErrOverflow},
        {"1E309", ErrOverflow},
        {"1E400", ErrOverflow},
        {"-1E400", ErrOverflow},
        {"1E99999999999999999999999", ErrOverflow},
        {"100000000000000000000E300", ErrOverflow},
    });
}

TEST(NumberScan, RadixNumbers) {
    // Up to 16 bits are read as a signed 16-bit integer, more as a signed 32-bit one, hence &HFFFF
    // is -1 and &H10000 is 65536. A minus negates the 32-bit pattern before the width is judged:
    // &H-FFFF becomes FFFF0001, which needs 32 bits and is -65535, and &H-FFFFFFFF wraps to 1.
    // Leading zeros use up no bits. Unlike in a decimal, a blank ends the number, so &H 1F has no
    // digits and gives 0.
    expectValues({
        {"&H1F", 31.0},
        {"&h1f", 31.0},
        {"&HaBc", 2748.0},
        {"&O17", 15.0},
        {"&o17", 15.0},
        {"&17", 15.0},
        {"&-17", -15.0},
        {"&HFFFF", -1.0},
        {"&H8000", -32768.0},
        {"&H7FFF", 32767.0},
        {"&H10000", 65536.0},
        {"&HFFFFFFFF", -1.0},
        {"&H80000000", -2147483648.0},
        {"&O177777", -1.0},
        {"&H-10", -16.0},
        {"&H+1F", 31.0},
        {"&H-FFFF", -65535.0},
        {"&H-80000000", -2147483648.0},
        {"&H-FFFFFFFF", 1.0},
        {"&H", 0.0},
        {"&", 0.0},
        {"&H-", 0.0},
        {"&8", 0.0},
        {"&O8", 0.0},
        {"&H1G", 1.0},
        {"&O78", 7.0},
        {"  \t\n&H1F", 31.0},
        {"&H 1F", 0.0},
        {"&H1 F", 1.0},
        {"& 17", 0.0},
        {"&H000000000FFFFFFFF", -1.0},
        {"&O37777777777", -1.0},
    });
}

TEST(NumberScan, RadixNumberOverThirtyTwoBitsIsOverflow) {
    // Octal 40000000000 is 4 * 8^10 = 2^32, the first value that no longer fits; a minus does not
    // bring a larger one back into range.
    expectErrors({
        {"&H100000000", ErrOverflow},
        {"&H-100000000", ErrOverflow},
        {"&HFFFFFFFFF", ErrOverflow},
        {"&O40000000000", ErrOverflow},
        {"&40000000000", ErrOverflow},
    });
}

TEST(NumberScan, TypeLetters) {
    // For a decimal, % and & only check the value, while ! and # demand nothing. Behind a radix
    // number & also selects the 32-bit reading, so &HFFFF& is 65535 where &HFFFF% is -1.
    expectValues({
        {"12%", 12.0},          {"0%", 0.0},           {"-32768%", -32768.0},
        {"32767%", 32767.0},    {"12 %", 12.0},        {"12\r\n%", 12.0},
        {"12%abc", 12.0},       {"40000&", 40000.0},   {"-2147483648&", -2147483648.0},
        {"2.5#", 2.5},          {"2.5!", 2.5},         {"1E3!", 1000.0},
        {"&HFFFF%", -1.0},      {"&HFFFF&", 65535.0},  {"&HFFFF!", -1.0},
        {"&HFFFF#", -1.0},      {"&H-10%", -16.0},     {"&HFFFF %", -1.0},
        {"&O177777&", 65535.0}, {"&HFFFFFFFF&", -1.0},
    });
    // The integer letters want plain digits, not just a whole value: 1E2% fails although it is
    // 100, and 5.% fails for its point alone. A letter without any digit before it fails too,
    // which is why && is an error while a lone & gives 0.
    expectErrors({
        {"1.5%", ErrTypeMismatch},
        {"5.%", ErrTypeMismatch},
        {"40000%", ErrTypeMismatch},
        {"32768%", ErrTypeMismatch},
        {"-32769%", ErrTypeMismatch},
        {"1E2%", ErrTypeMismatch},
        {"1E%", ErrTypeMismatch},
        {"%", ErrTypeMismatch},
        {"-%", ErrTypeMismatch},
        {"1.5&", ErrTypeMismatch},
        {"2147483648&", ErrTypeMismatch},
        {"-2147483649&", ErrTypeMismatch},
        {"&H10000%", ErrTypeMismatch},
        {"&H%", ErrTypeMismatch},
        {"&H&", ErrTypeMismatch},
        {"&&", ErrTypeMismatch},
        // The number overflows before its type letter is looked at.
        {"1E400%", ErrOverflow},
    });
}

TEST(NumberScan, LooksAtNoMoreThan255Bytes) {
    // Pairs of a text and a plain number that must give the same double. Most come as neighbours
    // one byte apart: with 254 zeros in front the 5 is byte 255 and counts, with 255 zeros it is
    // out of reach and the value is 0. A type letter past the limit is not seen either, so 1.5
    // with 252 blanks and a % passes.
    const std::string cases[][2] = {
        // Decimal: counted from the first byte behind the leading blanks, TABs and LFs.
        {repeated(254, '0') + "5", "5"},
        {repeated(255, '0') + "5", "0"},
        {"  \t\n" + repeated(254, '0') + "5", "5"},
        {"1" + repeated(254, '0'), "1E254"},
        {"1" + repeated(300, '0'), "1E254"},
        {"-" + repeated(253, ' ') + "7", "-7"},
        {"-" + repeated(254, ' ') + "7", "0"},
        {"1.5" + repeated(252, ' ') + "%", "1.5"},
        // Radix: counted from the byte behind the prefix.
        {"&H" + repeated(254, '0') + "F", "15"},
        {"&H" + repeated(255, '0') + "F", "0"},
        {"&" + repeated(254, '0') + "7", "7"},
        {"&" + repeated(255, '0') + "7", "0"},
        {"&H" + repeated(250, '0') + "10000%", "65536"},
    };
    for (const auto& [text, expected] : cases) {
        double value = 0.0;
        EXPECT_EQ(runErrorOf([&] { value = parseNumber(text); }), 0) << text;
        EXPECT_TRUE(sameDouble(value, std::stod(expected))) << text;
    }
    // One padding byte fewer than in the two matching rows above puts the % at byte 255, where it
    // is seen and rejects the number.
    EXPECT_EQ(runErrorOf([] { parseNumber("1.5" + repeated(251, ' ') + "%"); }), ErrTypeMismatch);
    EXPECT_EQ(runErrorOf([] { parseNumber("&H" + repeated(249, '0') + "10000%"); }),
              ErrTypeMismatch);
}

// Texts without blanks or an exponent letter other than E, checked against the C library's
// correctly rounded reading (the tests run in the C locale).
TEST(NumberScan, AgreesWithCorrectlyRoundedReadingUpTo18Digits) {
    // The standard fixes the output of this generator, and taking remainders instead of using a
    // distribution keeps the texts the same with any library, so a failing text can be reproduced.
    std::mt19937_64 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        // From 0 to digits, counted in random digits before the point. With the digits 123 and two
        // leading zeros, 1 gives 001.23, 3 gives 00123. and 0 gives .00123, since the point is
        // then written before the zeros.
        const int pointAt = static_cast<int>(random() % (digits + 1));
        const int leadingZeros = static_cast<int>(random() % 4);
        if (pointAt == 0) text += ".";
        text += repeated(static_cast<std::size_t>(leadingZeros), '0');
        for (int i = 0; i < digits; ++i) {
            // The first digit is never 0, so there are at most 18 significant digits and nothing
            // is truncated; otherwise strtod, which uses all digits, could rightly differ.
            text += static_cast<char>('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
            if (i + 1 == pointAt) text += ".";
        }
        // Exponents from -360 to 339 reach past both ends of the double range, so underflow,
        // subnormals and overflow all come up. The cast comes before the subtraction because the
        // generator's type is unsigned and would wrap below zero.
        text += "E" + std::to_string(static_cast<int>(random() % 700) - 360);

        const double expected = std::strtod(text.c_str(), nullptr);
        double value = 0.0;
        const int error = runErrorOf([&] { value = parseNumber(text); });
        // On overflow strtod returns an infinity, where parseNumber raises instead.
        if (std::isinf(expected)) {
            EXPECT_EQ(error, ErrOverflow) << text;
        } else {
            EXPECT_EQ(error, 0) << text;
            // For a negative text that underflows strtod gives -0, so a zero is replaced by +0
            // before the bits are compared.
            EXPECT_TRUE(sameDouble(value, expected == 0.0 ? 0.0 : expected)) << text;
        }
    }
}

TEST(NumberScan, AnyBytesAreSafe) {
    constexpr std::string_view likely = "0123456789&HhOo+-.EeDd%&!# \t\r\n";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        // Lengths from 0 to 299 include the empty text and some beyond the scan limit.
        std::string text(random() % 300, '\0');
        for (char& c : text) {
            // About half the bytes come from those that mean something in a number, so that signs,
            // exponents, prefixes and type letters often meet; purely random bytes would mostly
            // end the number at once.
            c = random() % 2 ? likely[random() % likely.size()] : static_cast<char>(random());
        }
        double value = 0.0;
        const int error = runErrorOf([&] { value = parseNumber(text); });
        if (error != 0) {
            EXPECT_TRUE(error == ErrOverflow || error == ErrTypeMismatch) << error;
        } else {
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_FALSE(value == 0.0 && std::signbit(value));
        }
    }
}

// The numeric field reads: scanning and then the conversion to the field's type.
TEST(NumberConversion, Int16Fields) {
    // A tie goes to the even neighbour before the range is checked, so the two ends differ:
    // -32768.5 becomes -32768 and fits, 32767.5 becomes 32768 and overflows. &HFFFF& scans without
    // error as 65535 and fails only in the conversion.
    const struct {
        std::string_view text;
        Int16 value;
        int error;
    } cases[] = {
        {"2.5", 2, 0},
        {"3.5", 4, 0},
        {"-2.5", -2, 0},
        {"-3.5", -4, 0},
        {"2.51", 3, 0},
        {"0.5", 0, 0},
        {"-32768", -32768, 0},
        {"32767", 32767, 0},
        {"32767.4", 32767, 0},
        {"-32768.5", -32768, 0},
        {"&HFFFF", -1, 0},
        {"abc", 0, 0},
        {"32767.5", 0, ErrOverflow},
        {"40000", 0, ErrOverflow},
        {"1E5", 0, ErrOverflow},
        {"-32768.6", 0, ErrOverflow},
        {"&HFFFF&", 0, ErrOverflow},
    };
    for (const auto& c : cases) {
        Int16 value = 0;
        EXPECT_EQ(runErrorOf([&] { value = roundToInt16(parseNumber(c.text)); }), c.error)
            << c.text;
        // Checked in the error rows as well: the exception leaves before the assignment, so the
        // value is still the 0 those rows state.
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberConversion, Int32Fields) {
    // The same asymmetry as for int16: 2147483646.5 goes down to an even number, 2147483647.5 up
    // to 2^31, which no longer fits. The least value is written as a difference because 2147483648
    // is itself too large for a 32-bit int.
    const struct {
        std::string_view text;
        Int32 value;
        int error;
    } cases[] = {
        {"86400", 86400, 0},
        {"1E9", 1000000000, 0},
        {"2147483647", 2147483647, 0},
        {"2147483646.5", 2147483646, 0},
        {"-2147483648", -2147483647 - 1, 0},
        {"-2147483648.5", -2147483647 - 1, 0},
        {"&HFFFF", -1, 0},
        {"&HFFFF&", 65535, 0},
        {"40000&", 40000, 0},
        {"2147483648", 0, ErrOverflow},
        {"2147483647.5", 0, ErrOverflow},
        {"-2147483649", 0, ErrOverflow},
        {"1E300", 0, ErrOverflow},
    };
    for (const auto& c : cases) {
        Int32 value = 0;
        EXPECT_EQ(runErrorOf([&] { value = roundToInt32(parseNumber(c.text)); }), c.error)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberConversion, SingleFields) {
    // Halfway between the largest single (3.4028234663852886e38) and 2^128 lies
    // 3.4028235677973366e38.
    const struct {
        // 1E-45 is less than the least subnormal, about 1.4e-45, but more than half of it, so it
        // rounds up to it; 1E-50 rounds to zero, and the negative one must lose its sign. 1E400
        // already fails in parseNumber, before roundToSingle is reached.
        std::string_view text;
        float value;
        int error;
    } cases[] = {
        {"0.1", 0.1f, 0},
        {"400.5", 400.5f, 0},
        {"&HFFFF", -1.0f, 0},
        {"3.4028235E38", std::numeric_limits<float>::max(), 0},
        {"-3.4028235E38", -std::numeric_limits<float>::max(), 0},
        {"1E-45", std::numeric_limits<float>::denorm_min(), 0},
        {"1E-50", 0.0f, 0},
        {"-1E-50", 0.0f, 0},
        // Read first as the double 1 + 2^-24, halfway between two singles, so it goes to the
        // even one, 1, although the decimal itself lies above halfway.
        {"1.00000005960464478", 1.0f, 0},
        {"3.4028236E38", 0.0f, ErrOverflow},
        {"3.5E38", 0.0f, ErrOverflow},
        {"-3.5E38", 0.0f, ErrOverflow},
        {"1E400", 0.0f, ErrOverflow},
    };
    for (const auto& c : cases) {
        float value = 0.0f;
        EXPECT_EQ(runErrorOf([&] { value = roundToSingle(parseNumber(c.text)); }), c.error)
            << c.text;
        EXPECT_TRUE(sameSingle(value, c.value)) << c.text;
    }
}

TEST(NumberConversion, IntegerRoundingTiesToEven) {
    const struct {
        double value;
        Int32 rounded;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.51, 3},
        {-2.51, -3},
        {0.49999999999999994, 0},  // where adding one half and truncating goes wrong
        {2.4999999999999996, 2},
        {1e-300, 0},
        {-0.0, 0},
        {4503599.5, 4503600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToInt32(c.value), c.rounded) << hex(c.value);
        // The table is shared by both conversions; a row whose result exceeds the 16-bit range,
        // such as 4503600, is checked for int32 only.
        if (c.rounded >= -32768 && c.rounded <= 32767) {
            EXPECT_EQ(roundToInt16(c.value), c.rounded) << hex(c.value);
        }
    }
}

TEST(NumberConversion, IntegerOutOfRangeIsOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The negative bound needs .51, because -32768.5 would still round to the even -32768 and fit,
    // while the tie at 32767.5 already leaves the range.
    for (double value : {32767.5, -32768.51, 65536.0, 1e300, inf, -inf, nan}) {
        EXPECT_EQ(runErrorOf([&] { roundToInt16(value); }), ErrOverflow) << hex(value);
    }
    for (double value : {2147483647.5, -2147483648.51, 4294967296.0, 1e300, inf, -inf, nan}) {
        EXPECT_EQ(runErrorOf([&] { roundToInt32(value); }), ErrOverflow) << hex(value);
    }
}

TEST(NumberConversion, SingleRoundingEdges) {
    const float denormMin = std::numeric_limits<float>::denorm_min();
    const float max = std::numeric_limits<float>::max();
    const struct {
        // Singles just above 1 are 2^-23 apart, so 1 + 3 * 2^-24 lies midway between one and two
        // steps and goes to two, the even one. Likewise 0x1.8p-149 is one and a half least
        // subnormals and becomes two. The nextafter rows sit one double away from a halfway point,
        // where rounding must already go to the nearer side.
        double value;
        float rounded;
    } cases[] = {
        {1.0 + 0x1p-24, 1.0f},                 // halfway, to the even 1
        {1.0 + 3 * 0x1p-24, 1.0f + 0x1p-22f},  // halfway, to the even neighbour above
        {1.0 + 0x1p-24 + 0x1p-52, 1.0f + 0x1p-23f},
        {0x1.fffffep127, max},
        {std::nextafter(0x1.ffffffp127, 0.0), max},
        {-std::nextafter(0x1.ffffffp127, 0.0), -max},
        {0x1p-150, 0.0f},  // halfway between 0 and the least subnormal
        {-0x1p-150, 0.0f},
        {std::nextafter(0x1p-150, 1.0), denormMin},
        {0x1.8p-149, 2 * denormMin},
        {1e-300, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameSingle(roundToSingle(c.value), c.rounded)) << hex(c.value);
    }
    const double inf = std::numeric_limits<double>::infinity();
    // The halfway value itself overflows, since the range check in roundToSingle is strict. That
    // check is written as a negated conjunction, so a NaN, for which both comparisons are false,
    // is rejected as well.
    for (double value : {0x1.ffffffp127, -0x1.ffffffp127, 0x1p128, 1e300, inf, -inf,
                         std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(runErrorOf([&] { roundToSingle(value); }), ErrOverflow) << hex(value);
    }
}

}  // namespace
}  // namespace torvel
