/*
 * Pins down the arithmetic of Extended by comparing exact bit patterns with expected values worked
 * out by hand. Operands come from singles and integers, or from raw bits where neither can reach
 * the value, and go through an operator or toSingle(). Most tests are tables of named rows checked
 * in one loop, so a mismatch names its row and the later rows still run. Faults are checked apart
 * from the tables, through runErrorOf, which turns the error raised by a call into a number to
 * compare.
 */
#include "arith/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>

#include "base/run_error.h"
#include "base/run_error_testing.h"

namespace torvel {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in torvel, the namespace
// around Extended; inside the unnamed namespace it would not be found. 1.0 prints as
// 3FFF:8000000000000000.
void PrintTo(const Extended::Bits& bits, std::ostream* out) {
    char text[40];
    // The conversions make the arguments match %X and %llX exactly, since std::uint64_t is
    // unsigned long on some platforms.
    std::snprintf(text, sizeof text, "%04X:%016llX", unsigned{bits.signAndExponent},
                  static_cast<unsigned long long>(bits.significand));
    *out << text;
}

namespace {

using Bits = Extended::Bits;

// Unlike in a single, this bit is stored and not implied, so expected significands of normal
// values have to include it.
constexpr std::uint64_t One = std::uint64_t{1} << 63;  // the leading bit: 1.0 in the significand

// significand * 2^(exponent - 63): the leading bit of a normal significand weighs 2^exponent.
Bits normal(int exponent, std::uint64_t significand, bool negative = false) {
    // The exponent must lie in -16382..16383, which gives stored exponents 1 to 0x7FFE; nothing
    // here checks that, or that the leading bit is set. For example, exponent 8 is stored as 8 +
    // 16383 = 0x4007, or 0xC007 when negative.
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383)), significand};
}

// The stored exponent is 0, so the value is significand * 2^-16445. The leading bit must be clear,
// which makes One - 1 the largest argument; 0 gives a zero of either sign.
Bits subnormal(std::uint64_t significand, bool negative = false) {
    return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), significand};
}

// Reaches values that have no single or integer to start from, such as the extended subnormals and
// the largest value.
Extended from(Bits bits) {
    return Extended::fromBits(bits);
}

const Bits PositiveZero = subnormal(0);
const Bits NegativeZero = subnormal(0, true);
// All 64 bits set: 2^16384 - 2^16320. Its last bit is odd, so a tie above it rounds up and out of
// the range.
const Bits Largest = normal(16383, ~std::uint64_t{0});
const Bits SmallestNormal = normal(-16382, One);
const Bits SmallestSubnormal = subnormal(1);

// Powers of two beyond the range of single.
Extended twoTo(int exponent) {
    // Built from bits because a literal such as 0x1p-150f would already have been rounded to zero
    // as a single.
    return from(normal(exponent, One));
}

// Comparing bits keeps 0 and -0 apart, which == on floats does not.
std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

// The expected significand is the source's own digits moved up to the leading bit. 273.15f has the
// 24 bits 0x889333, and shifting them left by 40 gives 0x8893330000000000. Subnormal singles
// become normal here, because the extended exponent reaches much further down.
TEST(ExtendedTest, SinglesAndIntegersComeInExactly) {
    struct Case {
        const char* what;
        Extended value;
        Bits bits;
    } cases[] = {
        {"1", Extended(1.0f), normal(0, One)},
        {"-0 single", Extended(-0.0f), NegativeZero},
        {"0 integer", Extended(0), PositiveZero},
        {"273.15 single, 0x43889333", Extended(273.15f), normal(8, 0x8893330000000000)},
        {"largest single", Extended(std::numeric_limits<float>::max()),
         normal(127, 0xFFFFFF0000000000)},
        {"smallest subnormal single", Extended(0x1p-149f), normal(-149, One)},
        {"largest subnormal single", Extended(0x1.fffffcp-127f), normal(-127, 0xFFFFFE0000000000)},
        {"86400", Extended(86400), normal(16, 0xA8C0000000000000)},
        {"-1", Extended(-1), normal(0, One, true)},
        {"largest integer", Extended(2147483647), normal(30, 0xFFFFFFFE00000000)},
        {"smallest integer", Extended(-2147483647 - 1), normal(31, One, true)},
    };
    // The values were computed while the table was built, so a fault in any row ends the test
    // before this loop compares anything.
    for (const auto& c : cases) EXPECT_EQ(c.value.bits(), c.bits) << c.what;
}

// NaN gives the same fault number as the infinities.
TEST(ExtendedTest, InfiniteOrNaNSingleIsAnOverflow) {
    EXPECT_EQ(runErrorOf([] { Extended{std::numeric_limits<float>::infinity()}; }), ErrOverflow);
    EXPECT_EQ(runErrorOf([] { Extended{-std::numeric_limits<float>::infinity()}; }), ErrOverflow);
    EXPECT_EQ(runErrorOf([] { Extended{std::numeric_limits<float>::quiet_NaN()}; }), ErrOverflow);
}

// Each result is rounded once to 64 bits, to nearest, ties to even. At 1 the last place is 2^-63.
TEST(ExtendedTest, ResultsRoundToNearestTiesToEven) {
    // The small terms below are added together in parentheses first. That sum is exact, so only
    // the outer operation rounds; added one by one, 2^-64 would be rounded away before 2^-100
    // could break the tie.
    const Extended one = 1.0f;
    // Exact, with significand One | 1. Being odd, it makes the next tie go up where the tie at 1
    // goes down.
    const Extended oneAndLastPlace = one + Extended(0x1p-63f);
    // The significand is One | 2^31. Times itself plus 2^-63 it gives 1 + 2^-31 + 2^-63 + 2^-64 +
    // 2^-95: one and a half places and a little more, so the last bits become 2.
    const Extended onePlus2To32 = one + Extended(0x1p-32f);
    struct Case {
        const char* what;
        Extended result;
        Bits bits;
    } cases[] = {
        {"1 + half a place: tie, stays even", one + Extended(0x1p-64f), normal(0, One)},
        {"1 + 1.5 places: tie, up to even", one + Extended(0x3p-64f), normal(0, One | 2)},
        {"(1 + a place) + half a place: tie, up from odd", oneAndLastPlace + Extended(0x1p-64f),
         normal(0, One | 2)},
        {"1 + just over half a place", one + (Extended(0x1p-64f) + Extended(0x1p-100f)),
         normal(0, One | 1)},
        {"1 + far below half a place", one + Extended(0x1p-100f), normal(0, One)},
        // Below 1 the last place is 2^-64: 1 - 2^-65 is halfway between 1 - 2^-64 and 1.
        {"1 - half a place below 1: tie, up to 1", one - Extended(0x1p-65f), normal(0, One)},
        {"1 - just over that half: the bits shifted out count",
         one - (Extended(0x1p-65f) + Extended(0x1p-100f)), normal(-1, ~std::uint64_t{0})},
        {"1 - far below a place", one - Extended(0x1p-100f), normal(0, One)},
        {"1 - just over half a place, in bits beyond those kept for the difference",
         one - (Extended(0x1p-65f) + Extended(0x1p-128f)), normal(-1, ~std::uint64_t{0})},
        {"1.5 + 0.75, one place of exponent apart", Extended(1.5f) + Extended(0.75f),
         normal(1, 0x9000000000000000)},
        {"(1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: tie, stays even", onePlus2To32 * onePlus2To32,
         normal(0, One | std::uint64_t{1} << 32)},
        {"(1 + 2^-32)(1 + 2^-32 + 2^-63): above the tie",
         onePlus2To32 * (onePlus2To32 + Extended(0x1p-63f)),
         normal(0, One | std::uint64_t{1} << 32 | 2)},
        {"1/3 = 0.0101...: rounds up", Extended(1) / Extended(3), normal(-2, 0xAAAAAAAAAAAAAAAB)},
        {"2/-3", Extended(2) / Extended(-3), normal(-1, 0xAAAAAAAAAAAAAAAB, true)},
        {"1/-2^-149: beyond a single, inside extended", Extended(1) / Extended(-0x1p-149f),
         normal(149, One, true)},
        // The two time differences of the drift correction: 30/60 exactly, 1/86400 rounded.
        {"30/60", Extended(30) / Extended(60), normal(-1, One)},
        {"1/86400", Extended(1) / Extended(86400), normal(-17, 0xC22E450672894AB7)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result.bits(), c.bits) << c.what;
}

TEST(ExtendedTest, ZerosAreSignedByTheIeeeRules) {
    // The negative zero has to come from a single, as an integer zero carries no sign.
    const Extended zero = 0.0f, negativeZero = -0.0f, five = 5;
    struct Case {
        const char* what;
        Extended result;
        Bits bits;
    } cases[] = {
        {"5 + -5", five + Extended(-5), PositiveZero},
        {"-5 - -5", Extended(-5) - Extended(-5), PositiveZero},
        {"-0 + -0", negativeZero + negativeZero, NegativeZero},
        {"-0 - 0", negativeZero - zero, NegativeZero},
        {"0 - 0", zero - zero, PositiveZero},
        {"-0 + 0", negativeZero + zero, PositiveZero},
        {"-0 + 5", negativeZero + five, normal(2, 0xA000000000000000)},
        {"-0 * 5", negativeZero * five, NegativeZero},
        {"-0 * -5", negativeZero * Extended(-5), PositiveZero},
        {"0 / -5", zero / Extended(-5), NegativeZero},
        {"an underflow keeps its sign", from(SmallestSubnormal) * Extended(-0x1p-10f),
         NegativeZero},
    };
    // The two zeros differ only in the sign bit, 0000 against 8000, so the check has to be on
    // bits.
    for (const auto& c : cases) EXPECT_EQ(c.result.bits(), c.bits) << c.what;
}

// Below 2^-16382 the last place stays 2^-16445: results become subnormals, rounded on that grid.
TEST(ExtendedTest, TinyResultsBecomeSubnormals) {
    // One unit of the subnormal grid. Half of it lies between 0 and 1 and goes to 0; three halves
    // lie between 1 and 2 and go to 2.
    const Extended smallest = from(SmallestSubnormal);
    struct Case {
        const char* what;
        Extended result;
        Bits bits;
    } cases[] = {
        {"smallest normal / 2^10", from(SmallestNormal) / Extended(1024), subnormal(One >> 10)},
        {"smallest subnormal / 2: tie, to zero", smallest / Extended(2), PositiveZero},
        {"smallest subnormal / -4", smallest / Extended(-4), NegativeZero},
        {"3 * smallest subnormal / 2: tie, up to 2", from(subnormal(3)) / Extended(2),
         subnormal(2)},
        {"smallest subnormal * 0.75: up to it", smallest * Extended(0.75f), subnormal(1)},
        {"subnormal + subnormal, into the normals", from(subnormal(One - 1)) + smallest,
         SmallestNormal},
        {"smallest normal - smallest subnormal", from(SmallestNormal) - smallest,
         subnormal(One - 1)},
        // (1 + 2^-63)^2 * 2^-16384 = 2^61 places + half a place + 2^-16510: just above the tie.
        {"a tie broken only by bits below the subnormal's last place",
         from(normal(-8192, One | 1)) * from(normal(-8192, One | 1)), subnormal((One >> 2) | 1)},
    };
    // Getting this far also shows that underflow raises no fault, even when the result is zero.
    for (const auto& c : cases) EXPECT_EQ(c.result.bits(), c.bits) << c.what;
}

TEST(ExtendedTest, ResultsBeyondTheRangeAreAnOverflow) {
    const Extended largest = from(Largest);
    // Half a place of the largest value: 2^(16383 - 64).
    const Extended halfPlace = from(normal(16319, One));
    // The lambdas discard the result, as only the fault matters.
    EXPECT_EQ(runErrorOf([&] { largest + largest; }), ErrOverflow);
    // Overflow is decided after rounding: the significand is all ones, so the tie carries to
    // 2^16384, one step past the range.
    EXPECT_EQ(runErrorOf([&] { largest + halfPlace; }), ErrOverflow) << "a tie that goes up";
    // Just below that tie: 2^16319 - 2^16256 holds 63 bits, all shifted out of the sum.
    EXPECT_EQ((largest + (halfPlace - from(normal(16256, One)))).bits(), Largest);
    // The inner difference is -largest, which is in range, so the fault comes from the outer
    // subtraction.
    EXPECT_EQ(runErrorOf([&] { largest - (Extended(0) - largest); }), ErrOverflow);
    EXPECT_EQ(runErrorOf([&] { largest* Extended(2); }), ErrOverflow);
    // Evaluated from the left: -largest is still in range, and the factor just above 1 then takes
    // it out. Negative overflow has the same number as positive.
    EXPECT_EQ(runErrorOf([&] { Extended(-1) * largest* Extended(1.0000001f); }), ErrOverflow);
    EXPECT_EQ(runErrorOf([&] { largest / Extended(0.5f); }), ErrOverflow);
    // The quotient would be 2^16445. The range is not symmetric, because subnormals reach further
    // down than the largest value reaches up.
    EXPECT_EQ(runErrorOf([&] { Extended(1) / from(SmallestSubnormal); }), ErrOverflow);
    EXPECT_EQ((largest / Extended(1)).bits(), Largest);
}

// The dividend matters as well as the divisor: zero over zero is reported as ErrOverflow, so a
// check of the divisor alone would give the wrong number.
TEST(ExtendedTest, DivisionByZeroIsAFault) {
    EXPECT_EQ(runErrorOf([] { Extended(1) / Extended(0); }), ErrDivisionByZero);
    EXPECT_EQ(runErrorOf([] { Extended(-1) / Extended(-0.0f); }), ErrDivisionByZero);
    // A subnormal has a stored exponent of 0 like zero itself, but must count as a nonzero
    // dividend.
    EXPECT_EQ(runErrorOf([] { from(SmallestSubnormal) / Extended(0); }), ErrDivisionByZero);
    EXPECT_EQ(runErrorOf([] { Extended(0) / Extended(0); }), ErrOverflow);
    EXPECT_EQ(runErrorOf([] { Extended(-0.0f) / Extended(0); }), ErrOverflow);
}

// Rounding to single: 24 bits, ties to even; below 2^-126 the last place stays 2^-149. The
// largest single is (2^24 - 1) * 2^104 and the midpoint between it and 2^128 is
// (2^25 - 1) * 2^103; one place of the extended format there is 2^64.
TEST(ExtendedTest, StoreIntoSingleRoundsToNearestTiesToEven) {
    // 0x1FFFFFF needs 25 bits, one more than a single holds, so it comes in as an integer. Scaling
    // by a power of two keeps it exact.
    const Extended midpoint = Extended(0x1FFFFFF) * Extended(0x1p103f);
    // One such step takes midpoint to its direct neighbour, the closest value on which the
    // rounding must decide differently.
    const Extended place = 0x1p64f;
    struct Case {
        const char* what;
        Extended value;
        std::uint32_t bits;
    } cases[] = {
        {"exact", Extended(1.5f), 0x3FC00000},
        {"1 + 2^-24: tie, stays even", Extended(1) + Extended(0x1p-24f), 0x3F800000},
        {"1 + 3 * 2^-24: tie, up to even", Extended(1) + Extended(0x3p-24f), 0x3F800002},
        {"just above a tie", Extended(1) + Extended(0x1p-24f) + Extended(0x1p-63f), 0x3F800001},
        {"a quarter place above a tie", Extended(1) + Extended(0x3p-25f), 0x3F800001},
        {"just below a tie", Extended(1) + Extended(0x3p-24f) - Extended(0x1p-63f), 0x3F800001},
        {"negative tie", Extended(-1) - Extended(0x1p-24f), 0xBF800000},
        {"273.15 = 0x1.11266666...p8 in extended", Extended(27315) / Extended(100), 0x43889333},
        {"largest single", Extended(std::numeric_limits<float>::max()), 0x7F7FFFFF},
        {"just below the midpoint", midpoint - place, 0x7F7FFFFF},
        {"negative, just below the midpoint", Extended(0) - (midpoint - place), 0xFF7FFFFF},
        {"smallest subnormal", Extended(0x1p-149f), 0x00000001},
        {"half of it: tie, to zero", twoTo(-150), 0x00000000},
        {"just above that half", twoTo(-150) + twoTo(-200), 0x00000001},
        {"1.5 subnormal places: tie, up to 2", Extended(1.5f) * twoTo(-149), 0x00000002},
        {"largest subnormal", Extended(0x1p-126f) - Extended(0x1p-149f), 0x007FFFFF},
        {"tie between the largest subnormal and the smallest normal",
         Extended(0x1p-126f) - twoTo(-150), 0x00800000},
        {"far below the subnormals", Extended(0x1p-100f) * Extended(0x1p-100f), 0x00000000},
        {"negative, far below", Extended(-0x1p-100f) * Extended(0x1p-100f), 0x80000000},
        {"extended subnormal", from(SmallestSubnormal), 0x00000000},
        {"negative single subnormal", Extended(-0x5p-149f), 0x80000005},
        {"zero", Extended(0), 0x00000000},
        {"negative zero", Extended(-0.0f), 0x80000000},
    };
    for (const auto& c : cases) {
        // The first call shows that no fault is raised and names the row if one is; the next line
        // would otherwise end the test with an unnamed error.
        EXPECT_EQ(runErrorOf([&] { c.value.toSingle(); }), 0) << c.what;
        EXPECT_EQ(bitsOf(c.value.toSingle()), c.bits) << c.what;
    }
}

// The largest single, 0x7F7FFFFF, is odd, so the tie above it goes to 2^128, which a single cannot
// hold. The previous test accepts the value one place lower, and together they fix the limit from
// both sides.
TEST(ExtendedTest, StoreIntoSingleOverflowsFromTheMidpointOn) {
    const Extended midpoint = Extended(0x1FFFFFF) * Extended(0x1p103f);
    const Extended tooLarge[] = {
        midpoint,  // a tie that goes up, to 2^128
        Extended(0) - midpoint,
        midpoint + Extended(0x1p64f),
        Extended(0x1p127f) * Extended(2),
        from(Largest),
        from(normal(16383, One, true)),
    };
    // These values are all within the extended range, so the fault can only come from toSingle().
    // They have no names, so a failure prints their bits.
    for (const Extended& value : tooLarge)
        EXPECT_EQ(runErrorOf([&] { value.toSingle(); }), ErrOverflow)
            << testing::PrintToString(value.bits());
}

}  // namespace
}  // namespace torvel
