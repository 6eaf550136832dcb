#include "arith/float_faults.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.h"
#include "base/run_error_testing.h"

namespace torvel {
namespace {

TEST(CheckedDivideTest, ZeroDivisorIsAFault) {
    const Extended smallestSubnormal = Extended::fromBits({0x0000, 1});
    struct Case {
        const char* what;
        Extended dividend, divisor;
        int error;
    } cases[] = {
        {"1 / 0", 1, 0, ErrDivisionByZero},
        {"-1 / 0", -1, 0, ErrDivisionByZero},
        {"1 / -0", 1, -0.0f, ErrDivisionByZero},
        {"the smallest extended value is not zero", smallestSubnormal, 0, ErrDivisionByZero},
        {"0 / 0 is an invalid operation", 0, 0, ErrOverflow},
        {"-0 / 0", -0.0f, 0, ErrOverflow},
        {"0 / -0", 0, -0.0f, ErrOverflow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runErrorOf([&] { checkedDivide(c.dividend, c.divisor); }), c.error) << c.what;
    // 2/-3 = -0.101010...: 64 bits and a rounding up.
    EXPECT_EQ(checkedDivide(2, -3).bits(), (Extended::Bits{0xBFFE, 0xAAAAAAAAAAAAAAAB}));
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
    const Extended tooLarge = Extended(0x1p127f) * Extended(2);
    EXPECT_EQ(locationOf([&] { checkedDivide(1, 0, where); }),
              RunError(ErrDivisionByZero, where).location());
    EXPECT_EQ(locationOf([&] { checkedDivide(0, 0, where); }),
              RunError(ErrOverflow, where).location());
    EXPECT_EQ(locationOf([&] { storeSingle(tooLarge, where); }),
              RunError(ErrOverflow, where).location());
    // By default the place is the call site, so two calls report two places.
    std::string first = locationOf([] { checkedDivide(0, 0); });
    std::string second = locationOf([] { checkedDivide(0, 0); });
    EXPECT_NE(first, second);
    first = locationOf([&] { storeSingle(tooLarge); });
    second = locationOf([&] { storeSingle(tooLarge); });
    EXPECT_NE(first, second);
}

TEST(StoreSingleTest, RoundsOnceToSingle) {
    // 1 + 2^-24 + 2^-63 lies just above a tie: a single rounding goes up.
    EXPECT_EQ(storeSingle(Extended(1) + Extended(0x1p-24f) + Extended(0x1p-63f)), 1 + 0x1p-23f);
    EXPECT_EQ(runErrorOf([] { storeSingle(Extended(0x1p127f) * Extended(2)); }), ErrOverflow);
}

}  // namespace
}  // namespace torvel
