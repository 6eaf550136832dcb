// Extended against the x87 hardware it replaces, bit for bit: every result and every fault, over
// a table of boundaries and over random operands. Only where long double is the x87 format.
//
// TORVEL_X87_OPERATIONS sets the number of random cases per operation (default 200000); CI runs
// ten million in the optimised build.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arith/extended.h"
#include "arith/random_testing.h"
#include "base/run_error.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define TORVEL_HAS_X87 1
#endif

namespace torvel {
namespace {

#ifdef TORVEL_HAS_X87

using Bits = Extended::Bits;

Bits bitsOf(long double x) {
    Bits bits{};
    std::memcpy(&bits.significand, &x, 8);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return bits;
}

long double hardwareOf(Bits bits) {
    long double x = 0;
    std::memcpy(&x, &bits.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &bits.signAndExponent, 2);
    return x;
}

// A result, or the number of the fault that stopped it.
struct Outcome {
    int fault = 0;
    Bits bits{};
    bool operator==(const Outcome&) const = default;
};

std::string describe(Bits bits) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", unsigned{bits.signAndExponent},
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

std::string describe(const Outcome& outcome) {
    return outcome.fault != 0 ? "fault " + std::to_string(outcome.fault) : describe(outcome.bits);
}

template <typename Call>
Outcome outcomeOf(Call call) {
    try {
        return {0, call().bits()};
    } catch (const RunError& error) {
        return {error.number(), {}};
    }
}

// The hardware side, with the faults the system unmasks: an infinite result of finite operands
// is an overflow; a zero divisor is a division by zero, or an invalid operation for zero over zero.
Outcome hardwareResult(long double result) {
    if (std::isinf(result)) return {ErrOverflow, {}};
    return {0, bitsOf(result)};
}

enum class Operation { Add, Subtract, Multiply, Divide };

Outcome hardware(Operation operation, long double a, long double b) {
    switch (operation) {
        case Operation::Add:
            return hardwareResult(a + b);
        case Operation::Subtract:
            return hardwareResult(a - b);
        case Operation::Multiply:
            return hardwareResult(a * b);
        case Operation::Divide:
            if (b == 0) return {a == 0 ? ErrOverflow : ErrDivisionByZero, {}};
            return hardwareResult(a / b);
    }
    return {};
}

Outcome emulated(Operation operation, Bits a, Bits b) {
    const Extended x = Extended::fromBits(a), y = Extended::fromBits(b);
    switch (operation) {
        case Operation::Add:
            return outcomeOf([&] { return x + y; });
        case Operation::Subtract:
            return outcomeOf([&] { return x - y; });
        case Operation::Multiply:
            return outcomeOf([&] { return x * y; });
        case Operation::Divide:
            return outcomeOf([&] { return x / y; });
    }
    return {};
}

// The store into a single, as the hardware does it: a value from the midpoint between the largest
// single and 2^128 on would round to infinity, which the system's unmasked overflow stops.
struct SingleOutcome {
    int fault = 0;
    std::uint32_t bits = 0;
    bool operator==(const SingleOutcome&) const = default;
};

SingleOutcome hardwareSingle(long double value) {
    if (!(value < 0x1.ffffffp127L && value > -0x1.ffffffp127L)) return {ErrOverflow, 0};
    const float single = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &single, 4);
    return {0, bits};
}

SingleOutcome emulatedSingle(Bits value) {
    try {
        const float single = Extended::fromBits(value).toSingle();
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, 4);
        return {0, bits};
    } catch (const RunError& error) {
        return {error.number(), 0};
    }
}

constexpr int MaxBiased = 0x7FFE;
constexpr int Bias = 0x3FFF;

Bits canonical(bool negative, int biased, std::uint64_t significand) {
    if (biased <= 0) {
        biased = 0;
        significand &= ~(std::uint64_t{1} << 63);
    } else if (biased > MaxBiased) {
        biased = MaxBiased;
        significand |= std::uint64_t{1} << 63;
    } else {
        significand |= std::uint64_t{1} << 63;
    }
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand};
}

// Significands that make ties, carries and exact results likely: runs of ones and zeros, few
// bits set, or plain random bits.
std::uint64_t randomSignificand(Random& random) {
    switch (random.below(6)) {
        case 4:
            return (std::uint64_t{1} << 63) | (std::uint64_t{1} << random.below(64)) |
                   (std::uint64_t{1} << random.below(64));
        case 0:
            return ~std::uint64_t{0} << random.below(64);
        case 1:
            return (~std::uint64_t{0} >> random.below(64)) ^ (std::uint64_t{1} << random.below(64));
        case 2:
            return (std::uint64_t{1} << 63) | (random.next() >> (1 + random.below(63)));
        case 3:
            return (std::uint64_t{1} << 63) | (random.next() << (1 + random.below(63)));
        default:
            return random.next();
    }
}

Bits randomBits(Random& random) {
    const bool negative = (random.next() & 1) != 0;
    switch (random.below(6)) {
        case 0:  // a single, the computation's own operands
        {
            std::uint32_t single = static_cast<std::uint32_t>(random.next());
            if ((single & 0x7F800000) == 0x7F800000) single &= 0xFF7FFFFF;
            float value = 0;
            std::memcpy(&value, &single, 4);
            return bitsOf(static_cast<long double>(value));
        }
        case 1:  // a 32-bit integer
            return bitsOf(static_cast<long double>(static_cast<std::int32_t>(random.next())));
        case 2:  // near the ends of the range, subnormals included
        {
            const int biased =
                random.below(2) == 0 ? random.below(70) : MaxBiased - random.below(70);
            return canonical(negative, biased, randomSignificand(random));
        }
        case 3:  // near 1, where the computation's values lie
            return canonical(negative, Bias + random.below(300) - 150, randomSignificand(random));
        default:
            return canonical(negative, random.below(MaxBiased + 1), randomSignificand(random));
    }
}

int biasedOf(Bits bits) {
    return bits.signAndExponent & 0x7FFF;
}

// A second operand that meets the first where the rounding is hard: close exponents for sums and
// differences, and results near overflow and the subnormals for products and quotients.
Bits partnerOf(Random& random, Operation operation, Bits a) {
    const bool negative = (random.next() & 1) != 0;
    const int biasedA = biasedOf(a);
    switch (random.below(4)) {
        case 0:
            return randomBits(random);
        case 1:
            return canonical(negative, biasedA + random.below(140) - 70, randomSignificand(random));
        case 2:
            // exactly -a or a, bit for bit or in its last bits: cancellations and signed zeros
            return canonical(negative, biasedA,
                             a.significand ^ (random.below(2) == 0 ? 0 : random.next() >> 60));
        default: {
            // Results at the top of the range, and in and below the subnormals.
            const int result =
                random.below(2) == 0 ? MaxBiased + 1 - random.below(4) : 5 - random.below(75);
            int biased = biasedA - 62 - random.below(6);  // sums: b at the last places of a
            if (operation == Operation::Multiply) biased = result - biasedA + Bias;
            if (operation == Operation::Divide) biased = biasedA - result + Bias;
            return canonical(negative, biased, randomSignificand(random));
        }
    }
}

long randomCases() {
    const char* count = std::getenv("TORVEL_X87_OPERATIONS");
    if (count == nullptr) return 200000;
    char* end = nullptr;
    const long cases = std::strtol(count, &end, 10);
    // A mistyped count must not pass by comparing nothing.
    if (end == count || *end != '\0' || cases <= 0)
        ADD_FAILURE() << "TORVEL_X87_OPERATIONS=" << count;
    return cases;
}

// Runs `check` on `cases` random cases; reports the first few mismatches and their number.
template <typename Check>
void compareRandomly(Check check) {
    Random random(0x746F7276656C);
    const long cases = randomCases();
    long mismatches = 0;
    for (long i = 0; i < cases; ++i) {
        std::string mismatch = check(random);
        if (mismatch.empty()) continue;
        if (++mismatches <= 10) ADD_FAILURE() << "case " << i << ": " << mismatch;
    }
    EXPECT_EQ(mismatches, 0) << "of " << cases << " random cases";
}

std::string compareOperation(Operation operation, Bits a, Bits b) {
    const Outcome expected = hardware(operation, hardwareOf(a), hardwareOf(b));
    const Outcome actual = emulated(operation, a, b);
    if (expected == actual) return "";
    return describe(a) + " op " + describe(b) + ": x87 " + describe(expected) + ", Extended " +
           describe(actual);
}

std::string compareSingle(Bits value) {
    const SingleOutcome expected = hardwareSingle(hardwareOf(value));
    const SingleOutcome actual = emulatedSingle(value);
    if (expected == actual) return "";
    char text[120];
    std::snprintf(text, sizeof text, "%s to single: x87 %d/%08X, Extended %d/%08X",
                  describe(value).c_str(), expected.fault, expected.bits, actual.fault,
                  actual.bits);
    return text;
}

// The boundaries, written as the hardware reads them.
const long double Boundaries[] = {
    0.0L,
    -0.0L,
    1.0L,
    -1.0L,
    3.0L,
    0.5L,
    1 + 0x1p-63L,               // the last place at 1
    2 - 0x1p-63L,               // the largest value below 2
    0x1p-64L,                   // half the last place at 1: a tie against 1
    0x3p-64L,                   // one and a half places: a tie that goes up
    LDBL_MAX,                   // the largest value
    0x1p16383L,                 // its power of two
    LDBL_MIN,                   // the smallest normal
    0x1p-16445L,                // the smallest subnormal
    0x1p-16382L - 0x1p-16445L,  // the largest subnormal
    0x1p-8000L,
    0x1p-8192L + 0x1p-8255L,  // squared, a subnormal just above a tie
    0x1p8000L,
    0x1.fffffep127L,  // the largest single
    0x1.ffffffp127L,  // halfway from it to 2^128: rounds to 2^128 in a single
    0x1.ffffffp127L - 0x1p64L,
    0x1.ffffffp127L + 0x1p64L,
    0x1p128L,
    0x1p-126L,  // the smallest normal single
    0x1p-149L,  // the smallest subnormal single
    0x1p-150L,  // half of it: a tie to zero
    0x3p-150L,  // one and a half: a tie up to two
    0x1p-150L + 0x1p-213L,
    0x1p-126L - 0x1p-150L,  // halfway between the largest subnormal single and the smallest normal
    1 + 0x1p-24L,           // a tie to even in a single, down
    1 + 0x3p-24L,           // up
    1 + 0x1p-24L + 0x1p-63L,  // just above the tie
    273.15L,
    static_cast<long double>(273.15f),
    2147483647.0L,
    -2147483648.0L,
    0x1p277L,  // the largest quotient of two singles
    0x1p-277L,
};

TEST(ExtendedX87Test, BoundariesGiveTheHardwareResults) {
    constexpr Operation operations[] = {Operation::Add, Operation::Subtract, Operation::Multiply,
                                        Operation::Divide};
    for (long double a : Boundaries) {
        for (long double sa : {a, -a}) {
            EXPECT_EQ(compareSingle(bitsOf(sa)), "");
            for (long double b : Boundaries) {
                for (long double sb : {b, -b}) {
                    for (Operation operation : operations)
                        EXPECT_EQ(compareOperation(operation, bitsOf(sa), bitsOf(sb)), "");
                }
            }
        }
    }
}

TEST(ExtendedX87Test, SinglesAndIntegersComeInExactly) {
    constexpr float singles[] = {0.0f,    -0.0f,     1.0f,       FLT_MAX,          -FLT_MAX,
                                 FLT_MIN, 0x1p-149f, -0x1p-149f, 0x1.fffffcp-127f, 273.15f};
    for (float value : singles) EXPECT_EQ(Extended(value).bits(), bitsOf(value)) << value;
    constexpr Int32 integers[] = {0, 1, -1, 2147483647, -2147483647 - 1, 86400, -86400, 1 << 30};
    for (Int32 value : integers)
        EXPECT_EQ(Extended(value).bits(), bitsOf(static_cast<long double>(value))) << value;
}

void compareRandomOperation(Operation operation) {
    compareRandomly([operation](Random& random) {
        const Bits a = randomBits(random);
        return compareOperation(operation, a, partnerOf(random, operation, a));
    });
}

TEST(ExtendedX87Test, RandomSums) {
    compareRandomOperation(Operation::Add);
}

TEST(ExtendedX87Test, RandomDifferences) {
    compareRandomOperation(Operation::Subtract);
}

TEST(ExtendedX87Test, RandomProducts) {
    compareRandomOperation(Operation::Multiply);
}

TEST(ExtendedX87Test, RandomQuotients) {
    compareRandomOperation(Operation::Divide);
}

TEST(ExtendedX87Test, RandomStoresIntoSingle) {
    compareRandomly([](Random& random) {
        // Mostly values in and around the range of single, where the rounding matters.
        Bits value = randomBits(random);
        if (random.below(4) != 0)
            value = canonical(random.below(2) == 0, Bias + random.below(300) - 160,
                              randomSignificand(random));
        return compareSingle(value);
    });
}

TEST(ExtendedX87Test, RandomSinglesAndIntegersComeInExactly) {
    compareRandomly([](Random& random) -> std::string {
        std::uint32_t single = static_cast<std::uint32_t>(random.next());
        if ((single & 0x7F800000) == 0x7F800000) single &= 0xFF7FFFFF;
        float value = 0;
        std::memcpy(&value, &single, 4);
        const auto integer = static_cast<Int32>(random.next());
        if (Extended(value).bits() != bitsOf(value)) return "single " + std::to_string(single);
        if (Extended(integer).bits() != bitsOf(static_cast<long double>(integer)))
            return "integer " + std::to_string(integer);
        return "";
    });
}

#else

TEST(ExtendedX87Test, NeedsTheX87Format) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
}

#endif

}  // namespace
}  // namespace torvel
