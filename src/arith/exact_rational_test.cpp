// The oracle of the arithmetic fuzz target on values derived by hand: if it rounded wrongly, the
// target would hold the arithmetic to a wrong standard.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "arith/exact_rational_testing.h"

namespace torvel::exact {
namespace {

// Nothing rounds here: the division only cross-multiplies big integers, and the power of two goes
// straight into the exponent, which reaches 2^-16446, far below any double. The denominator must
// not be 0.
Rational fraction(std::int64_t numerator, std::int64_t denominator, int exponent = 0) {
    Rational r = fromInteger(numerator) / fromInteger(denominator);
    r.exponent += exponent;
    return r;
}

// Exact only for a value already rounded to SingleFormat, since then the cast does not round
// again. Comparing bits tells -0 from +0, which == on floats would not.
std::uint32_t singleBits(const Rounded& rounded) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(toDouble(rounded.value)));
}

TEST(ExactRationalTest, NaturalsCalculate) {
    EXPECT_EQ(Natural(1).shiftedLeft(100).decimal(), "1267650600228229401496703205376");
    EXPECT_EQ(Natural::powerOf(5, 30).decimal(), "931322574615478515625");
    EXPECT_EQ((Natural::powerOf(10, 30) - Natural(1)).decimal(), std::string(30, '9'));
    Natural quotient, remainder;
    Natural::divide(Natural::powerOf(10, 25), Natural(7), quotient, remainder);
    EXPECT_EQ(quotient.decimal(), "1428571428571428571428571");
    // Powers of 10 modulo 7 repeat every six steps, so 10^25 leaves what 10^1 does.
    EXPECT_EQ(remainder.decimal(), "3");
    EXPECT_EQ(Natural(0xFFFFFFFFFFFFFFFFu).shiftedRight(60).low64(), 15u);
}

TEST(ExactRationalTest, RoundsToSingleToNearestTiesToEven) {
    // The last case is 2^128 - 3 * 2^102, one 2^102 below the midpoint 2^128 - 2 * 2^102, so it
    // must still round down.
    struct Case {
        const char* what;
        Rational value;
        std::uint32_t bits;
    } cases[] = {
        {"1/3: 0.0101..., up", fraction(1, 3), 0x3EAAAAAB},
        {"-2/3", fraction(-2, 3), 0xBF2AAAAB},
        {"1 + 2^-24, a tie, to even below", fraction((1 << 24) + 1, 1, -24), 0x3F800000},
        {"1 + 3 2^-24, a tie, to even above", fraction((1 << 24) + 3, 1, -24), 0x3F800002},
        {"2^-150, a tie with zero", fraction(1, 1, -150), 0x00000000},
        {"-2^-150 keeps its sign", fraction(-1, 1, -150), 0x80000000},
        {"3 2^-150, a tie, to two places", fraction(3, 1, -150), 0x00000002},
        {"just above 2^-150", fraction((1 << 20) + 1, 1, -170), 0x00000001},
        {"the largest single", fraction((1 << 24) - 1, 1, 104), 0x7F7FFFFF},
        {"just below the midpoint to 2^128", fraction((1 << 26) - 3, 1, 102), 0x7F7FFFFF},
    };
    for (const Case& c : cases) {
        const Rounded rounded = roundTo(c.value, SingleFormat);
        // An overflow comes back with a default +0 as its value, so the bits alone could pass for
        // a rounding to zero.
        EXPECT_FALSE(rounded.overflow) << c.what;
        EXPECT_EQ(singleBits(rounded), c.bits) << c.what;
    }
    // The value is (2^24 - 1/2) * 2^104: the odd quotient 2^24 - 1 ties up to 2^24, which makes
    // 2^128.
    EXPECT_TRUE(roundTo(fraction((1 << 25) - 1, 1, 103), SingleFormat).overflow)
        << "the midpoint to 2^128 rounds up, out of range";
    EXPECT_TRUE(roundTo(fraction(-1, 1, 128), SingleFormat).overflow);
}

TEST(ExactRationalTest, RoundsToTheOtherFormats) {
    // 2/3 to 64 bits: 0.AAAA...AB in hexadecimal, as the x87 gives it.
    const Rational twoThirds = roundTo(fraction(2, 3), ExtendedFormat).value;
    EXPECT_EQ(twoThirds.num.low64(), 0xAAAAAAAAAAAAAAABu);
    // 2/3 has binary order -1, so the last of its 64 places is -1 - 63 = -64; the numerator is
    // odd, so normalizing leaves the exponent there.
    EXPECT_EQ(twoThirds.exponent, -64);
    // The smallest extended subnormal, and a tie below it.
    EXPECT_EQ(binaryOrder(roundTo(fraction(3, 1, -16446), ExtendedFormat).value), -16444);
    EXPECT_TRUE(roundTo(fraction(1, 1, -16446), ExtendedFormat).value.isZero());
    EXPECT_TRUE(roundTo(fraction(1, 1, 16384), ExtendedFormat).overflow);
    // Decimal fractions as the compiler rounds its literals.
    EXPECT_EQ(toDouble(roundTo(fraction(1, 10), DoubleFormat).value), 0.1);
    EXPECT_EQ(toDouble(roundTo(fraction(-4, 3), DoubleFormat).value), -4.0 / 3.0);
    EXPECT_EQ(toDouble(roundTo(fraction(1, 1, -1075), DoubleFormat).value), 0.0);
    // 1.5 steps of 2^-1074 tie between 1 and 2 and go to the even 2.
    EXPECT_EQ(toDouble(roundTo(fraction(3, 1, -1075), DoubleFormat).value), 0x1p-1073);
}

TEST(ExactRationalTest, SumsAndProductsKeepTheSignsOfZeros) {
    const Rational zero = fromSingle(0.0f), negativeZero = fromSingle(-0.0f);
    // The flag is read directly, since 0.0 == -0.0 would hide the sign.
    EXPECT_FALSE((negativeZero + zero).negative);
    EXPECT_TRUE((negativeZero + negativeZero).negative);
    EXPECT_FALSE((fromInteger(3) - fromInteger(3)).negative);
    EXPECT_TRUE((fromInteger(-3) * zero).negative);
    EXPECT_TRUE((zero / fromInteger(-3)).negative);
    EXPECT_EQ(compareMagnitudes(fromSingle(0.1f), fromDouble(0.1)), 1) << "0.1f lies above 0.1";
}

TEST(ExactRationalTest, RoundsToWholeNumbersTiesToEven) {
    // 2.5 leaves quotient 2 and exactly half, so the even 2 stays; 3.5 leaves 3 and goes to 4.
    // -0.5 gives -0, which compares equal to the 0 listed.
    const struct {
        double value, whole;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {0.5000001, 1}, {1e300, 1e300}};
    for (const auto& c : cases)
        EXPECT_EQ(toDouble(roundToQuantum(fromDouble(c.value), 0)), c.whole) << c.value;
}

}  // namespace
}  // namespace torvel::exact
