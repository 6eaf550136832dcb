// The shapes of the drift correction computed in one go (sumOfProductsToSingle,
// quotientTimesToSingle, oneMinusQuotientToSingle, oneMinusToSingle) against the extended
// operations they stand for, and on x86-64 against the x87 hardware too: every result bit for bit,
// every fault by its number, on operands chosen where the rounding is hard (cancellations, exact
// ties of single, products far apart, subnormals, the ends of single).
//
// TORVEL_X87_OPERATIONS sets the number of random cases per shape (default 200000).

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arith/extended.h"
#include "arith/random_testing.h"
#include "base/run_error.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define TORVEL_HAS_X87 1
#endif

namespace torvel {
namespace {

const std::source_location Here = std::source_location::current();

// A stored single, or the number of the fault that stopped it.
struct Outcome {
    int fault = 0;
    std::uint32_t bits = 0;
    bool operator==(const Outcome&) const = default;
};

template <typename Call>
Outcome outcomeOf(Call call) {
    try {
        return {0, std::bit_cast<std::uint32_t>(call())};
    } catch (const RunError& error) {
        return {error.number(), 0};
    }
}

Outcome sumByOperations(float a, float wa, float b, float wb) {
    return outcomeOf(
        [&] { return (Extended{a} * Extended{wa} + Extended{b} * Extended{wb}).toSingle(Here); });
}

Outcome quotientByOperations(float x, float y, float c) {
    return outcomeOf([&] {
        if (Extended{y}.isZero()) raiseRunError(x == 0.0f ? ErrOverflow : ErrDivisionByZero);
        return (Extended{x} / Extended{y} * Extended{c}).toSingle(Here);
    });
}

Outcome weightByOperations(Int32 dividend, Int32 divisor) {
    return outcomeOf([&] {
        if (divisor == 0) raiseRunError(dividend == 0 ? ErrOverflow : ErrDivisionByZero);
        return (Extended(Int32{1}) - Extended(dividend) / Extended(divisor)).toSingle(Here);
    });
}

Outcome complementByOperations(float w) {
    return outcomeOf([&] { return (Extended(Int32{1}) - Extended(w)).toSingle(Here); });
}

#ifdef TORVEL_HAS_X87
Outcome storedByHardware(long double value) {
    if (!(value < 0x1.ffffffp127L && value > -0x1.ffffffp127L)) return {ErrOverflow, 0};
    return {0, std::bit_cast<std::uint32_t>(static_cast<float>(value))};
}

Outcome sumByHardware(float a, float wa, float b, float wb) {
    return storedByHardware(static_cast<long double>(a) * wa + static_cast<long double>(b) * wb);
}

Outcome quotientByHardware(float x, float y, float c) {
    if (y == 0.0f) return {x == 0.0f ? ErrOverflow : ErrDivisionByZero, 0};
    return storedByHardware(static_cast<long double>(x) / y * c);
}

Outcome weightByHardware(Int32 dividend, Int32 divisor) {
    if (divisor == 0) return {dividend == 0 ? ErrOverflow : ErrDivisionByZero, 0};
    return storedByHardware(1 - static_cast<long double>(dividend) / divisor);
}

Outcome complementByHardware(float w) {
    return storedByHardware(1 - static_cast<long double>(w));
}
#endif

float fromParts(bool negative, int biased, std::uint32_t mantissa) {
    biased = biased < 0 ? 0 : biased > 254 ? 254 : biased;
    return std::bit_cast<float>((negative ? 0x80000000u : 0u) |
                                (static_cast<std::uint32_t>(biased) << 23) | (mantissa & 0x7FFFFF));
}

// Mantissas that make ties and carries likely, or plain random ones.
std::uint32_t randomMantissa(Random& random) {
    switch (random.below(4)) {
        case 0:
            return 0x7FFFFFu << random.below(24);
        case 1:
            return 0x7FFFFFu >> random.below(24);
        case 2:
            return 1u << random.below(23);
        default:
            return static_cast<std::uint32_t>(random.next());
    }
}

float randomSingle(Random& random) {
    const bool negative = random.below(4) == 0;
    switch (random.below(8)) {
        case 0:
            return negative ? -0.0f : 0.0f;
        case 1:  // subnormals and the smallest normals
            return fromParts(negative, random.below(3), randomMantissa(random));
        case 2:  // near the top of the range
            return fromParts(negative, 254 - random.below(4), randomMantissa(random));
        case 3:  // any
            return fromParts(negative, random.below(255), randomMantissa(random));
        default:  // the values of a run: around 1 to 2^12
            return fromParts(negative, 120 + random.below(20), randomMantissa(random));
    }
}

// A weight in [0, 1], and often its partner 1 - w as the drift correction forms it.
float randomWeight(Random& random) {
    if (random.below(8) == 0) return randomSingle(random);
    return static_cast<float>(random.next() >> 40) * 0x1p-24f;
}

// Nudged by a few places, to make near-cancellations and near-ties.
float nudged(Random& random, float value) {
    const int steps = random.below(5) - 2;
    for (int i = 0; i < steps; ++i) value = std::nextafter(value, FLT_MAX);
    for (int i = 0; i > steps; --i) value = std::nextafter(value, -FLT_MAX);
    return value;
}

struct SumCase {
    float a, wa, b, wb;
};

SumCase randomSumCase(Random& random) {
    SumCase c{randomSingle(random), randomWeight(random), randomSingle(random),
              randomWeight(random)};
    switch (random.below(5)) {
        case 0:  // the weights of the drift correction
            c.wb = static_cast<float>(1.0L - c.wa);
            break;
        case 1:  // the second product all but cancels the first
            if (c.wb != 0.0f) c.b = nudged(random, -c.a * c.wa / c.wb);
            break;
        case 2: {  // the second product about 70 to 140 places below the first
            const int below = 70 + random.below(70);
            c.b = std::ldexp(c.a, -below);
            c.wb = c.wa == 0.0f ? 1.0f : c.wa;
            if (random.coin()) c.b = -c.b;
            break;
        }
        default:
            break;
    }
    return c;
}

struct QuotientCase {
    float x, y, c;
};

QuotientCase randomQuotientCase(Random& random) {
    QuotientCase q{randomSingle(random), randomSingle(random), randomSingle(random)};
    if (random.below(3) == 0) q.y = nudged(random, q.x);  // quotients near 1
    return q;
}

struct WeightCase {
    Int32 dividend, divisor;
};

// Time differences: mostly a record between its references, also times that go back or wrap.
WeightCase randomWeightCase(Random& random) {
    const auto any = [&] { return static_cast<Int32>(random.next()); };
    switch (random.below(4)) {
        case 0:
            return {any(), any() >> random.below(31)};
        case 1: {
            const Int32 divisor = static_cast<Int32>(random.next() % 1000000) - 1000;
            return {static_cast<Int32>(random.next() % 3000000) - 1000000, divisor};
        }
        default: {
            const auto divisor = static_cast<Int32>(1 + random.next() % (1u << random.below(31)));
            return {static_cast<Int32>(random.next() % (static_cast<std::uint32_t>(divisor) + 1)),
                    divisor};
        }
    }
}

// Results exactly halfway between two singles, and so ties to even: x * c / y = (2s + 1) * 2^k
// for x = 3, y a power of two, c = (2s + 1) / 3; and 1 - d / 2^25 for small d.
struct Tie {
    QuotientCase quotient;
    WeightCase weight;
};

std::vector<Tie> exactTies() {
    std::vector<Tie> ties;
    for (std::uint32_t odd = (1u << 24) + 5; ties.size() < 40; odd += 6) {
        const float c = static_cast<float>(odd / 3);
        const int shift = static_cast<int>(ties.size() % 5) * 7 - 14;
        const auto d = static_cast<Int32>(ties.size() + 1);
        ties.push_back({{std::ldexp(3.0f, shift), std::ldexp(1.0f, shift % 3), c},
                        {d, ties.size() % 2 == 0 ? Int32{1} << 25 : -(Int32{1} << 25)}});
    }
    return ties;
}

// Weights a hair's breadth from a tie, closer than the double shortcut can tell apart:
// 1 - a * t / (2^25 * t +- 1) lies within about a * 2^-50 / t of the tie 1 - a * 2^-25.
std::vector<WeightCase> nearTies() {
    std::vector<WeightCase> near;
    for (Int32 t = 1; t < 64; ++t) {
        for (Int32 a : {1, 3, 5, 7}) {
            for (Int32 side : {1, -1}) {
                const Int32 divisor = (Int32{1} << 25) * t + side;
                near.push_back({a * t, divisor});
                near.push_back({-a * t, -divisor});
            }
        }
    }
    return near;
}

long randomCases() {
    const char* count = std::getenv("TORVEL_X87_OPERATIONS");
    if (count == nullptr) return 200000;
    char* end = nullptr;
    const long cases = std::strtol(count, &end, 10);
    if (end == count || *end != '\0' || cases <= 0)
        ADD_FAILURE() << "TORVEL_X87_OPERATIONS=" << count;
    return cases;
}

std::string describe(Outcome o) {
    char text[32];
    std::snprintf(text, sizeof text, o.fault != 0 ? "fault %d" : "%08X",
                  o.fault != 0 ? static_cast<unsigned>(o.fault) : o.bits);
    return text;
}

std::string describe(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// The cases a run never meets by chance: zeros of both signs, exact cancellation, overflow at
// the store, zero divisors.
const float Boundaries[] = {0.0f,    -0.0f,         1.0f,    -1.0f,     0.5f,       3.0f,
                            FLT_MAX, -FLT_MAX,      FLT_MIN, 0x1p-149f, -0x1p-149f, 0x1p-126f,
                            273.15f, 0x1.fffffep0f, 0x1p64f, 0x1p-64f};

float single(bool negative, int biased, std::uint32_t significand) {
    return fromParts(negative, biased, significand);
}

// A product 87 places below the other, with bits below the other's last place, where the
// difference rounds to 64 bits next to a tie of single: the rest that the sum cannot keep decides
// the single. (a: (2^23 + 1) * 2^7; wa: 3 * 2^-149; b * wb: -(2^47 + 2) * 2^-229.)
const SumCase HardSums[] = {
    {single(false, 157, 1), single(false, 0, 3), single(true, 35, 16769026 - 0x800000),
     single(false, 36, 8392705 - 0x800000)},
    {single(true, 157, 1), single(false, 0, 3), single(false, 35, 16769026 - 0x800000),
     single(false, 36, 8392705 - 0x800000)},
};

struct Case {
    SumCase sum;
    QuotientCase quotient;
    WeightCase weight;
};

template <typename Check>
void forEveryCase(Check check) {
    int mismatches = 0;
    const auto report = [&](const std::string& mismatch) {
        if (!mismatch.empty() && ++mismatches <= 10) ADD_FAILURE() << mismatch;
    };
    const Int32 integers[] = {0, 1, -1, 2, 3, 7, 86400, -86400, 2147483647, -2147483647 - 1};
    int i = 0;
    for (float a : Boundaries)
        for (float b : Boundaries)
            for (float c : Boundaries) {
                const Int32 n = integers[i++ % std::size(integers)];
                report(
                    check({{a, b, c, a}, {a, b, c}, {n, integers[i / 7 % std::size(integers)]}}));
            }
    for (const SumCase& hard : HardSums) report(check({hard, {hard.a, hard.wa, hard.b}, {1, 3}}));
    for (const Tie& tie : exactTies()) report(check({HardSums[0], tie.quotient, tie.weight}));
    for (const WeightCase& w : nearTies()) report(check({HardSums[0], {1, 3, 3}, w}));
    Random random(0x6472696674);
    const long cases = randomCases();
    for (long n = 0; n < cases; ++n)
        report(
            check({randomSumCase(random), randomQuotientCase(random), randomWeightCase(random)}));
    EXPECT_EQ(mismatches, 0);
}

struct Expected {
    Outcome (*sum)(float, float, float, float);
    Outcome (*quotient)(float, float, float);
    Outcome (*weight)(Int32, Int32);
    Outcome (*complement)(float);
};

std::string compare(const Case& k, const Expected& expected) {
    std::string mismatch;
    const SumCase& s = k.sum;
    const Outcome sumNow =
        outcomeOf([&] { return Extended::sumOfProductsToSingle(s.a, s.wa, s.b, s.wb, Here); });
    if (sumNow != expected.sum(s.a, s.wa, s.b, s.wb)) {
        mismatch += describe(s.a) + " * " + describe(s.wa) + " + " + describe(s.b) + " * " +
                    describe(s.wb) + ": " + describe(expected.sum(s.a, s.wa, s.b, s.wb)) +
                    ", in one go " + describe(sumNow) + "\n";
    }
    const Outcome sumInIntegers =
        outcomeOf([&] { return Extended::sumOfProductsInIntegers(s.a, s.wa, s.b, s.wb, Here); });
    if (sumInIntegers != expected.sum(s.a, s.wa, s.b, s.wb)) {
        mismatch += describe(s.a) + " * " + describe(s.wa) + " + " + describe(s.b) + " * " +
                    describe(s.wb) + ": " + describe(expected.sum(s.a, s.wa, s.b, s.wb)) +
                    ", in integers " + describe(sumInIntegers) + "\n";
    }
    const QuotientCase& q = k.quotient;
    const Outcome quotientInIntegers =
        outcomeOf([&] { return Extended::quotientTimesInIntegers(q.x, q.y, q.c, Here); });
    if (quotientInIntegers != expected.quotient(q.x, q.y, q.c)) {
        mismatch += describe(q.x) + " / " + describe(q.y) + " * " + describe(q.c) + ": " +
                    describe(expected.quotient(q.x, q.y, q.c)) + ", in integers " +
                    describe(quotientInIntegers) + "\n";
    }
    const Outcome quotientNow =
        outcomeOf([&] { return Extended::quotientTimesToSingle(q.x, q.y, q.c, Here); });
    if (quotientNow != expected.quotient(q.x, q.y, q.c)) {
        mismatch += describe(q.x) + " / " + describe(q.y) + " * " + describe(q.c) + ": " +
                    describe(expected.quotient(q.x, q.y, q.c)) + ", in one go " +
                    describe(quotientNow) + "\n";
    }
    const WeightCase& w = k.weight;
    const Outcome weightNow =
        outcomeOf([&] { return Extended::oneMinusQuotientToSingle(w.dividend, w.divisor, Here); });
    if (weightNow != expected.weight(w.dividend, w.divisor)) {
        mismatch += "1 - " + std::to_string(w.dividend) + " / " + std::to_string(w.divisor) + ": " +
                    describe(expected.weight(w.dividend, w.divisor)) + ", in one go " +
                    describe(weightNow) + "\n";
    }
    // The complement of every operand met here, the weights among them.
    for (const float value : {s.a, s.wa, s.wb, q.c}) {
        const Outcome now = outcomeOf([&] { return Extended::oneMinusToSingle(value, Here); });
        if (now != expected.complement(value)) {
            mismatch += "1 - " + describe(value) + ": " + describe(expected.complement(value)) +
                        ", in one go " + describe(now) + "\n";
        }
    }
    return mismatch;
}

TEST(ExtendedShapes, GiveWhatTheirOperationsGive) {
    const Expected operations{sumByOperations, quotientByOperations, weightByOperations,
                              complementByOperations};
    forEveryCase([&](const Case& k) { return compare(k, operations); });
}

#ifdef TORVEL_HAS_X87
TEST(ExtendedShapes, GiveWhatTheHardwareGives) {
    const Expected hardware{sumByHardware, quotientByHardware, weightByHardware,
                            complementByHardware};
    forEveryCase([&](const Case& k) { return compare(k, hardware); });
}
#endif

// The exact ties really are ties, so that they show that the shortcut through double gives way.
TEST(ExtendedShapes, ExactTiesGoToTheEvenSingle) {
    for (const Tie& tie : exactTies()) {
        const long double quotient =
            static_cast<long double>(tie.quotient.x) / tie.quotient.y * tie.quotient.c;
        const auto single = static_cast<float>(quotient);
        const long double spacing = std::nextafter(std::fabs(single), FLT_MAX) - std::fabs(single);
        EXPECT_TRUE(std::fabs(std::fabs(quotient) - std::fabs(single)) * 2 == spacing ||
                    std::fabs(std::fabs(quotient) - std::fabs(single)) * 4 == spacing)
            << describe(tie.quotient.x) << " / " << describe(tie.quotient.y) << " * "
            << describe(tie.quotient.c);
    }
    EXPECT_EQ(Extended::oneMinusQuotientToSingle(1, Int32{1} << 25, Here), 1.0f);
    EXPECT_EQ(Extended::oneMinusQuotientToSingle(3, Int32{1} << 25, Here), 1.0f - 0x1p-23f);
}

TEST(ExtendedShapes, FaultsNameTheGivenPlace) {
    const auto locationOf = [](auto call) {
        try {
            call();
        } catch (const RunError& error) {
            return error.location();
        }
        return std::string();
    };
    const std::string here = RunError(ErrOverflow, Here).location();
    EXPECT_EQ(locationOf([] { Extended::sumOfProductsToSingle(FLT_MAX, 1, FLT_MAX, 1, Here); }),
              here);
    EXPECT_EQ(locationOf([] { Extended::quotientTimesToSingle(1, 0, 1, Here); }), here);
    EXPECT_EQ(locationOf([] { Extended::quotientTimesToSingle(0, 0, 1, Here); }), here);
    EXPECT_EQ(locationOf([] { Extended::quotientTimesToSingle(FLT_MAX, 0x1p-10f, 1, Here); }),
              here);
    EXPECT_EQ(locationOf([] { Extended::oneMinusQuotientToSingle(1, 0, Here); }), here);
    EXPECT_EQ(locationOf([] { Extended::oneMinusQuotientToSingle(0, 0, Here); }), here);
}

}  // namespace
}  // namespace torvel
