#include "textio/float_faults.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/run_error.h"

namespace torvel {
namespace {

std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

int divideError(Extended dividend, Extended divisor) {
    try {
        checkedDivide(dividend, divisor);
    } catch (const RunError& error) {
        return error.number();
    }
    return 0;
}

int storeError(Extended value) {
    try {
        storeSingle(value);
    } catch (const RunError& error) {
        return error.number();
    }
    return 0;
}

TEST(CheckedDivideTest, ZeroDivisorIsAFault) {
    struct Case {
        Extended dividend, divisor;
        int error;
    } cases[] = {
        {1, 0, ErrDivisionByZero},
        {-1, 0, ErrDivisionByZero},
        {1, -0.0L, ErrDivisionByZero},
        {0x1p-16445L, 0, ErrDivisionByZero},  // the smallest extended value is not zero
        {0, 0, ErrOverflow},                  // zero over zero is an invalid operation
        {-0.0L, 0, ErrOverflow},
        {0, -0.0L, ErrOverflow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(divideError(c.dividend, c.divisor), c.error) << c.dividend << " / " << c.divisor;
}

TEST(CheckedDivideTest, QuotientBeyondTheExtendedRangeIsOverflow) {
    EXPECT_EQ(divideError(LDBL_MAX, 0.5L), ErrOverflow);
    EXPECT_EQ(divideError(-LDBL_MAX, 0.5L), ErrOverflow);
    // Too small is no fault: it becomes a subnormal or zero.
    EXPECT_EQ(checkedDivide(LDBL_MIN, 0x1p10L), 0x1p-16392L);
    EXPECT_EQ(checkedDivide(0x1p-16445L, 4), 0);
}

TEST(CheckedDivideTest, QuotientKeepsA64BitSignificand) {
    // 1/3 is 0.0101...; 64 significant bits, the rest 0101... rounds the last bit up. A double
    // quotient would end after 53 bits.
    EXPECT_EQ(checkedDivide(1, 3), 0xA.AAAAAAAAAAAAAABp-5L);
    EXPECT_EQ(checkedDivide(2, -3), -0xA.AAAAAAAAAAAAAABp-4L);
    EXPECT_TRUE(std::signbit(checkedDivide(-0.0L, 5)));
    EXPECT_FALSE(std::signbit(checkedDivide(-0.0L, -5)));
}

// Rounding to single next to the overflow threshold. The largest single is (2^24 - 1) * 2^104;
// the midpoint between it and 2^128 is (2^25 - 1) * 2^103. One unit of the extended format there
// is 2^64.
TEST(StoreSingleTest, RoundsToInfinityOnlyFromTheMidpointAbove) {
    constexpr Extended largest = 0x1.fffffep127L;
    constexpr Extended midpoint = 0x1.ffffffp127L;
    struct Case {
        const char* what;
        Extended value;
        int error;
        float expected;
    } cases[] = {
        {"largest single", largest, 0, FLT_MAX},
        {"just below the midpoint", midpoint - 0x1p64L, 0, FLT_MAX},
        {"midpoint, a tie that goes up", midpoint, ErrOverflow, 0},
        {"2^128", 0x1p128L, ErrOverflow, 0},
        {"largest extended", LDBL_MAX, ErrOverflow, 0},
        {"negative largest single", -largest, 0, -FLT_MAX},
        {"negative, just below the midpoint", -(midpoint - 0x1p64L), 0, -FLT_MAX},
        {"negative midpoint", -midpoint, ErrOverflow, 0},
        {"infinity", std::numeric_limits<Extended>::infinity(), ErrOverflow, 0},
        {"NaN", std::numeric_limits<Extended>::quiet_NaN(), ErrOverflow, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storeError(c.value), c.error) << c.what;
        if (c.error != 0) continue;
        EXPECT_EQ(bitsOf(storeSingle(c.value)), bitsOf(c.expected)) << c.what;
    }
}

TEST(StoreSingleTest, RoundsToNearestTiesToEven) {
    struct Case {
        const char* what;
        Extended value;
        float expected;
    } cases[] = {
        {"exact", 1.5L, 1.5f},
        {"tie to even, down", 1 + 0x1p-24L, 1.0f},
        {"tie to even, up", 1 + 0x3p-24L, 1 + 0x1p-22f},
        {"just above a tie", 1 + 0x1p-24L + 0x1p-63L, 1 + 0x1p-23f},
        {"just below a tie", 1 + 0x3p-24L - 0x1p-63L, 1 + 0x1p-23f},
        {"negative tie", -(1 + 0x1p-24L), -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bitsOf(storeSingle(c.value)), bitsOf(c.expected)) << c.what;
}

// Below 2^-126 the unit is 2^-149; results too small become subnormals or zero, without a fault.
TEST(StoreSingleTest, TinyValuesBecomeSubnormalsOrSignedZeros) {
    struct Case {
        const char* what;
        Extended value;
        std::uint32_t bits;
    } cases[] = {
        {"smallest subnormal", 0x1p-149L, 0x00000001},
        {"half of it, a tie to zero", 0x1p-150L, 0x00000000},
        {"just above that half", 0x1p-150L + 0x1p-200L, 0x00000001},
        {"one and a half units, a tie up to two", 0x3p-150L, 0x00000002},
        {"largest subnormal", 0x1p-126L - 0x1p-149L, 0x007FFFFF},
        {"tie between largest subnormal and smallest normal", 0x1p-126L - 0x1p-150L, 0x00800000},
        {"far below the smallest subnormal", 0x1p-16000L, 0x00000000},
        {"negative, far below", -0x1p-16000L, 0x80000000},
        {"negative subnormal", -0x5p-149L, 0x80000005},
        {"zero", 0.0L, 0x00000000},
        {"negative zero", -0.0L, 0x80000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storeError(c.value), 0) << c.what;
        EXPECT_EQ(bitsOf(storeSingle(c.value)), c.bits) << c.what;
    }
}

// The report names where the faulting arithmetic stands, so the caller's place is passed on.
TEST(FloatFaultsTest, FaultsCarryTheCallersLocation) {
    auto locationOf = [](auto operation) -> std::string {
        try {
            operation();
        } catch (const RunError& error) {
            return error.location();
        }
        return "";
    };
    const auto where = std::source_location::current();
    EXPECT_EQ(locationOf([&] { checkedDivide(1, 0, where); }),
              RunError(ErrDivisionByZero, where).location());
    EXPECT_EQ(locationOf([&] { storeSingle(1e39L, where); }),
              RunError(ErrOverflow, where).location());
    // By default the place is the call site, so two calls report two places.
    std::string first = locationOf([] { checkedDivide(0, 0); });
    std::string second = locationOf([] { checkedDivide(0, 0); });
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace torvel
