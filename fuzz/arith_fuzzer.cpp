// The exact arithmetic on operands the fuzzer chooses: every extended operation, the store to
// single, the shapes that the drift correction computes in one go (and their integer paths, which
// the shortcut through double leaves them to), the drift step of one record and of whole channels,
// and the number forms (formatSingle, formatLong, the decimal readings and conversions, the
// stand-ins for to_chars and from_chars). Each result and each fault is compared with the extended
// operations one at a time, with exact rationals rounded where the format rounds
// (arith/exact_rational_testing.h), and on x86-64 with the x87 hardware.
//
// The first byte picks the part; the bytes after it are its operands, little-endian, those
// missing read as 0. A shape byte may derive operands from others, to land next to the ties of
// single where the shortcut gives way.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "arith/exact_rational_testing.h"
#include "arith/extended.h"
#include "arith/float_faults.h"
#include "base/portable.h"
#include "base/run_error.h"
#include "calibration/channel_walk.h"
#include "calibration/drift_correction.h"
#include "fuzz/fuzz_checks.h"
#include "measurement/run.h"
#include "textio/number_format.h"
#include "textio/number_scan.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// Holds only where long double is the 80-bit format with 64 bits of significand. An x86-64
// platform with another long double builds without the hardware comparisons.
#define TORVEL_HAS_X87 1
#endif

namespace {

using namespace torvel;
using exact::Natural;
using exact::Rational;
using fuzz::check;
using Bits = Extended::Bits;

// One location for the calls that want one. An Outcome keeps only the number of a fault, so the
// location has no part in the comparisons.
const SourceLocation Here = SourceLocation::current();

// A cursor over the input that can be read past its end, so an input of any length is valid. The
// order of the calls decides which bytes become which operand; to reorder or add a draw gives
// stored inputs another meaning.
class Operands {
public:
    Operands(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Takes at most 8 bytes, the lowest first: 01 02 gives 0x0201. The position moves on past the
    // end as well, and the bytes missing there leave their bits at 0.
    std::uint64_t take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i, ++at_)
            if (at_ < size_) value |= std::uint64_t{data_[at_]} << (8 * i);
        return value;
    }
    unsigned byte() { return static_cast<unsigned>(take(1)); }
    Int32 integer() { return static_cast<Int32>(static_cast<std::uint32_t>(take(4))); }
    // Finite: the run stops every infinity and NaN before it is stored.
    float single() {
        auto bits = static_cast<std::uint32_t>(take(4));
        // Clearing the lowest exponent bit turns the exponent 255 into 254 and leaves the fraction
        // alone: infinity, 0x7F800000, becomes 0x7F000000, which is 2^127.
        if ((bits & 0x7F800000) == 0x7F800000) bits &= 0xFF7FFFFF;
        return std::bit_cast<float>(bits);
    }
    // Unlike single, this lets infinities and NaNs through. Its value goes to checkConversions,
    // which expects an overflow for them.
    double anyDouble() { return std::bit_cast<double>(take(8)); }
    // In its canonical form, which is all that fromBits takes.
    Bits extended() {
        auto signAndExponent = static_cast<std::uint16_t>(take(2));
        std::uint64_t significand = take(8);
        int biased = signAndExponent & 0x7FFF;
        // The exponent 0x7FFF belongs to infinities and NaNs, so it drops to the largest finite
        // one. After that the top bit of the significand, which this format stores, must be clear
        // for exponent 0 and set for any other.
        if (biased == 0x7FFF) biased = 0x7FFE;
        if (biased == 0)
            significand &= ~(std::uint64_t{1} << 63);
        else
            significand |= std::uint64_t{1} << 63;
        return {static_cast<std::uint16_t>((signAndExponent & 0x8000) | biased), significand};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Comparing bits instead of values tells 0 from -0.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// A stored single or an extended value, or the number of the fault that stopped it.
struct Outcome {
    // 0 stands for no fault. With a fault the other two fields stay 0, so that two faults compare
    // equal by their number alone; for a single, high stays 0.
    int fault = 0;
    std::uint64_t bits = 0;
    std::uint16_t high = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome ofSingle(float value) {
    return {0, bitsOf(value), 0};
}
Outcome ofExtended(Bits bits) {
    return {0, bits.significand, bits.signAndExponent};
}

// Runs one way of a computation and makes its fault a value that can be compared. Only RunError is
// caught; any other exception leaves the fuzzer's entry function and ends the process.
template <typename Call>
Outcome outcomeOf(Call call) {
    try {
        return call();
    } catch (const RunError& error) {
        return {error.number(), 0, 0};
    }
}

// ---- exact rationals and the formats' bits

Rational rationalOf(Bits bits) {
    // The significand counts units of 2^(biased - 16383 - 63). For 1.0 biased is 16383 and the
    // significand 2^63, which gives 2^63 * 2^-63. Subnormals have the exponent field 0 but the
    // unit of exponent 1.
    const int biased = bits.signAndExponent & 0x7FFF;
    return Rational::of((bits.signAndExponent & 0x8000) != 0, Natural(bits.significand),
                        (biased == 0 ? 1 : biased) - 16383 - 63);
}

// A value of the extended format, as rounded by roundTo(ExtendedFormat).
Bits extendedBitsOf(const Rational& r) {
    const std::uint16_t sign = r.negative ? 0x8000 : 0;
    if (r.isZero()) return {sign, 0};
    // Anything wider than 64 bits, or with a denominator left, would lose bits in the shifts
    // below, so an unrounded value stops here.
    check(r.den.bitLength() == 1 && r.num.bitLength() <= 64, "not an extended value");
    // order is the power of two of the leading bit. For 3 * 2^0 top and order are 1, so the
    // exponent field is 16384 and the significand 3 << 62. Below 2^-16382 the field stays 0 and
    // the significand counts units of 2^-16445.
    const int top = r.num.bitLength() - 1;
    const int order = top + r.exponent;
    if (order < -16382) return {sign, r.num.low64() << (r.exponent + 16445)};  // a subnormal
    return {static_cast<std::uint16_t>(sign | (order + 16383)), r.num.low64() << (63 - top)};
}

// Raises the same error as the production code does for a result too large, so that outcomeOf can
// compare the two.
Rational roundedOrFault(const Rational& r, exact::Format format) {
    const exact::Rounded rounded = exact::roundTo(r, format);
    if (rounded.overflow) raiseRunError(ErrOverflow);
    return rounded.value;
}

float exactSingle(const Rational& r) {
    return static_cast<float>(exact::toDouble(roundedOrFault(r, exact::SingleFormat)));
}

#ifdef TORVEL_HAS_X87
// The value takes the first 10 bytes of the long double: 8 of significand, then 2 of sign and
// exponent. The padding after them has no defined content and is not read.
Bits bitsOfHardware(long double x) {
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
#endif

// ---- the three ways of one operation at a time

// The production type, operation by operation.
struct ByOperations {
    using Value = Extended;
    // The three ways offer the same static functions, so that each formula below is written once,
    // as a template over them, and differs only in the arithmetic beneath.
    static Value of(float x) { return Extended(x); }
    static Value of(Int32 x) { return Extended(x); }
    static Value add(Value a, Value b) { return a + b; }
    static Value subtract(Value a, Value b) { return a - b; }
    static Value multiply(Value a, Value b) { return a * b; }
    static Value divide(Value a, Value b) { return checkedDivide(a, b); }
    static float store(Value a) { return storeSingle(a); }
};

// Exact values, each result rounded to extended as the hardware rounds it.
struct ByRationals {
    using Value = Rational;
    static Value of(float x) { return exact::fromSingle(x); }
    static Value of(Int32 x) { return exact::fromInteger(x); }
    // Each operation rounds to extended before the next one sees its result. With a single
    // rounding at the end some values would land on another single, since rounding first to 64
    // bits and then to 24 is not the same as rounding once.
    static Value rounded(const Rational& r) { return roundedOrFault(r, exact::ExtendedFormat); }
    static Value add(const Value& a, const Value& b) { return rounded(a + b); }
    static Value subtract(const Value& a, const Value& b) { return rounded(a - b); }
    static Value multiply(const Value& a, const Value& b) { return rounded(a * b); }
    static Value divide(const Value& a, const Value& b) {
        // Must come before the division, as a rational has no value for a zero divisor. Zero over
        // zero counts as an overflow, anything else over zero as a division by zero.
        if (b.isZero()) raiseRunError(a.isZero() ? ErrOverflow : ErrDivisionByZero);
        return rounded(a / b);
    }
    static float store(const Value& a) { return exactSingle(a); }
};

#ifdef TORVEL_HAS_X87
// The hardware with the faults the system unmasks: an infinite result is an overflow, a zero
// divisor a division by zero, or an invalid operation for zero over zero.
struct ByHardware {
    using Value = long double;
    static Value of(float x) { return x; }
    static Value of(Int32 x) { return x; }
    static Value checked(long double x) {
        // A test for infinity is enough: the operands are finite, since each came from a finite
        // single or integer or passed this check, and zero divisors are caught before the
        // division. So no NaN can arise.
        if (std::isinf(x)) raiseRunError(ErrOverflow);
        return x;
    }
    static Value add(Value a, Value b) { return checked(a + b); }
    static Value subtract(Value a, Value b) { return checked(a - b); }
    static Value multiply(Value a, Value b) { return checked(a * b); }
    static Value divide(Value a, Value b) {
        if (b == 0) raiseRunError(a == 0 ? ErrOverflow : ErrDivisionByZero);
        return checked(a / b);
    }
    static float store(Value a) {
        // From the midpoint between the largest single and 2^128 on, the store overflows.
        if (!(a < 0x1.ffffffp127L && a > -0x1.ffffffp127L)) raiseRunError(ErrOverflow);
        return static_cast<float>(a);
    }
};
#endif

// The formulas of the drift correction, one operation at a time.
template <typename E>
float weightOf(Int32 dividend, Int32 divisor) {
    // Three roundings: the quotient to extended, the difference to extended, the result to single.
    // For 25 over 100 the weight is 0.75.
    return E::store(E::subtract(E::of(Int32{1}), E::divide(E::of(dividend), E::of(divisor))));
}
template <typename E>
float complementOf(float w) {
    return E::store(E::subtract(E::of(Int32{1}), E::of(w)));
}
template <typename E>
float sumOfProducts(float a, float wa, float b, float wb) {
    // The products are exact, because two significands of 24 bits make at most 48 and the exponent
    // range of extended is wide enough. So only the sum and the store round, and only the store
    // can overflow.
    return E::store(E::add(E::multiply(E::of(a), E::of(wa)), E::multiply(E::of(b), E::of(wb))));
}
template <typename E>
float quotientTimes(float x, float y, float c) {
    // The order matters: the quotient is rounded to extended before the factor comes in, so x * c
    // / y could give another single. A zero y raises its fault before c is used.
    return E::store(E::multiply(E::divide(E::of(x), E::of(y)), E::of(c)));
}

Int32 wrappedDifference(Int32 later, Int32 earlier) {
    // Unsigned subtraction wraps modulo 2^32, where the signed one would be undefined: -2147483648
    // less 1 gives 2147483647.
    return static_cast<Int32>(static_cast<std::uint32_t>(later) -
                              static_cast<std::uint32_t>(earlier));
}

// The drift step of one record: weights from the times, the interpolated references, the signal
// ratio and, with the correction, the pressure and temperature ratios, each value stored.
template <typename E>
void driftStep(float referenceConcentration, bool correction, const Measurement& prev,
               const Measurement& next, Measurement& record) {
    // With prev at 100 s, the record at 125 s and next at 200 s, wPrev is 1 - 25/100 = 0.75 and
    // wNext 0.25. Fields are written as soon as they are computed, so a fault leaves the earlier
    // ones changed; driftStepWhole compares these too, which makes the order of the statements
    // part of the result.
    const float wPrev = weightOf<E>(wrappedDifference(record.timeSec, prev.timeSec),
                                    wrappedDifference(next.timeSec, prev.timeSec));
    // Taken from the stored single, not from the times again, so the rounding of wPrev carries
    // over into wNext.
    const float wNext = complementOf<E>(wPrev);
    record.refSignal = sumOfProducts<E>(prev.signal, wPrev, next.signal, wNext);
    float conc = quotientTimes<E>(record.signal, record.refSignal, referenceConcentration);
    if (correction) {
        record.refPressure = sumOfProducts<E>(prev.pressure, wPrev, next.pressure, wNext);
        record.refTemperatureK =
            sumOfProducts<E>(prev.temperatureK, wPrev, next.temperatureK, wNext);
        // Each ratio goes through a store to single before the next one uses it. Merging the two
        // steps would drop a rounding, and with it the agreement with computeRecord.
        conc = quotientTimes<E>(record.refPressure, record.pressure, conc);
        conc = quotientTimes<E>(record.temperatureK, record.refTemperatureK, conc);
    }
    record.concentration = conc;
}

// Every way agrees with the first, which is the production one.
void checkAgree(const std::vector<Outcome>& ways, const char* what) {
    // Comparing with the first way is enough, as equality carries over to the others. The index
    // passed on tells which way differs.
    for (std::size_t i = 1; i < ways.size(); ++i)
        check(ways[i] == ways[0], what, static_cast<long long>(i));
}

float nudged(float value, int steps) {
    // At most one of the loops runs, by the sign of steps. Each step goes to the neighbouring
    // single, and nextafter stays at its target, so the value stops at plus or minus FLT_MAX and
    // does not become infinite.
    for (int i = 0; i < steps; ++i) value = std::nextafter(value, FLT_MAX);
    for (int i = 0; i > steps; --i) value = std::nextafter(value, -FLT_MAX);
    return value;
}

float toSingleClamped(double value) {
    // Converting a double beyond the range of float is undefined, so the clamp has to come before
    // the cast.
    return static_cast<float>(
        std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// ---- the parts

enum class Operation { Add, Subtract, Multiply, Divide };

void extendedOperation(Operands& in) {
    const auto operation = static_cast<Operation>(in.byte() % 4);
    // Both operands are drawn before any way runs, so that the ways share the same bits; a draw
    // inside one of them would shift the input for the rest.
    const Bits a = in.extended(), b = in.extended();
    const Extended x = Extended::fromBits(a), y = Extended::fromBits(b);
    const Rational ra = rationalOf(a), rb = rationalOf(b);
    std::vector<Outcome> ways;
    ways.push_back(outcomeOf([&] {
        switch (operation) {
            case Operation::Add:
                return ofExtended((x + y).bits());
            case Operation::Subtract:
                return ofExtended((x - y).bits());
            case Operation::Multiply:
                return ofExtended((x * y).bits());
            case Operation::Divide:
                // With the division after the switch, each path through the lambda returns a
                // value.
                break;
        }
        return ofExtended((x / y).bits());
    }));
    ways.push_back(outcomeOf([&] {
        switch (operation) {
            case Operation::Add:
                return ofExtended(extendedBitsOf(ByRationals::add(ra, rb)));
            case Operation::Subtract:
                return ofExtended(extendedBitsOf(ByRationals::subtract(ra, rb)));
            case Operation::Multiply:
                return ofExtended(extendedBitsOf(ByRationals::multiply(ra, rb)));
            case Operation::Divide:
                break;
        }
        return ofExtended(extendedBitsOf(ByRationals::divide(ra, rb)));
    }));
    // Division has a second production form, which must agree with the operator in its value and
    // in the fault for a zero divisor.
    if (operation == Operation::Divide)
        ways.push_back(outcomeOf([&] { return ofExtended(checkedDivide(x, y, Here).bits()); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] {
        // The operands are passed on as bits, not as converted numbers, so nothing is rounded
        // before the operation itself.
        const long double p = hardwareOf(a), q = hardwareOf(b);
        switch (operation) {
            case Operation::Add:
                return ofExtended(bitsOfHardware(ByHardware::add(p, q)));
            case Operation::Subtract:
                return ofExtended(bitsOfHardware(ByHardware::subtract(p, q)));
            case Operation::Multiply:
                return ofExtended(bitsOfHardware(ByHardware::multiply(p, q)));
            case Operation::Divide:
                break;
        }
        return ofExtended(bitsOfHardware(ByHardware::divide(p, q)));
    }));
#endif
    checkAgree(ways, "an extended operation differs");
}

void storeToSingle(Operands& in) {
    const Bits value = in.extended();
    std::vector<Outcome> ways;
    ways.push_back(outcomeOf([&] { return ofSingle(Extended::fromBits(value).toSingle(Here)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(storeSingle(Extended::fromBits(value))); }));
    // Rounds the exact value straight to single. A detour through a rounded double would round
    // twice and could miss the right single at a tie.
    ways.push_back(outcomeOf([&] { return ofSingle(exactSingle(rationalOf(value))); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] { return ofSingle(ByHardware::store(hardwareOf(value))); }));
#endif
    checkAgree(ways, "a store to single differs");
}

void conversions(Operands& in) {
    const float single = in.single();
    const Int32 integer = in.integer();
    // Exact: the value comes in unrounded.
    check(Extended(single).bits() == extendedBitsOf(exact::fromSingle(single)),
          "a single comes in changed", bitsOf(single));
    // An extended significand has 64 bits, more than the 24 of a single or the 31 an Int32 needs
    // at most, so both conversions must come out bit for bit without a fault.
    check(Extended(integer).bits() == extendedBitsOf(exact::fromInteger(integer)),
          "an integer comes in changed", integer);
#ifdef TORVEL_HAS_X87
    check(Extended(single).bits() == bitsOfHardware(single), "a single differs from the x87's");
    check(Extended(integer).bits() == bitsOfHardware(integer), "an integer differs from the x87's");
#endif
}

void sumShape(Operands& in) {
    // The lowest two bits choose how operands are derived, and the bits above them give distances
    // and signs. The operands are drawn before the switch, so each shape uses up the same number
    // of bytes.
    const unsigned shape = in.byte();
    float a = in.single(), wa = in.single(), b = in.single(), wb = in.single();
    switch (shape % 4) {
        case 1:  // the weights of the drift correction
            // Computed with rationals, so that the operand does not depend on the code under test.
            // It runs outside outcomeOf, which is fine because it cannot fault: next to FLT_MAX
            // the 1 is lost in rounding.
            wb = complementOf<ByRationals>(wa);
            break;
        case 2:  // the second product all but cancels the first
            // A zero wb has no such b, and then the drawn one stays. With a = 3, wa = 2 and wb =
            // 4, b is -1.5, moved by up to four neighbouring singles either way, so the sum is
            // zero or a small remainder.
            if (wb != 0.0f)
                b = nudged(toSingleClamped(-static_cast<double>(a) * wa / wb),
                           static_cast<int>(shape / 4 % 9) - 4);
            break;
        case 3:  // the second product far below the first
            // With equal weights the second product lies 60 to 91 binary places below the first,
            // around and beyond the end of the 64-bit sum, where it decides at most the rounding.
            // For a small a it becomes subnormal or zero.
            b = std::ldexp(a, -static_cast<int>(60 + shape / 4 % 32));
            wb = wa;
            if ((shape & 0x80) != 0) b = -b;
            break;
        default:
            break;
    }
    std::vector<Outcome> ways;
    // The integer path is also called directly, since the first form leaves only some operands to
    // it; this way it is checked on the others too.
    ways.push_back(
        outcomeOf([&] { return ofSingle(Extended::sumOfProductsToSingle(a, wa, b, wb, Here)); }));
    ways.push_back(
        outcomeOf([&] { return ofSingle(Extended::sumOfProductsInIntegers(a, wa, b, wb, Here)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(sumOfProducts<ByOperations>(a, wa, b, wb)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(sumOfProducts<ByRationals>(a, wa, b, wb)); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] { return ofSingle(sumOfProducts<ByHardware>(a, wa, b, wb)); }));
#endif
    checkAgree(ways, "a sum of products differs");
}

void quotientShape(Operands& in) {
    const unsigned shape = in.byte();
    float x = in.single(), y = in.single(), c = in.single();
    switch (shape % 4) {
        case 1:  // a quotient near 1
            // y is x itself or one of its four nearest neighbours on either side, so the quotient
            // is 1 or differs from it only in the last places. An x of zero can give zero over
            // zero here.
            y = nudged(x, static_cast<int>(shape / 4 % 9) - 4);
            break;
        case 2: {  // x * c / y = (2s + 1) * 2^k exactly: a tie of single
            // 2^24 + 5 is odd and a multiple of 3, and adding multiples of 6 keeps it so. The
            // first such number is 16777221, with c = 5592407. It has 25 bits, one more than a
            // single holds, so as long as the result is a normal single it lies halfway between
            // two. Both powers of two run from -100 to 99, so the result can also overflow or
            // underflow.
            const std::uint32_t odd = (1u << 24) + 5 + 6 * (bitsOf(c) % 100000);
            c = static_cast<float>(odd / 3);
            x = std::ldexp(3.0f, static_cast<int>(bitsOf(x) % 200) - 100);
            y = std::ldexp((shape & 0x80) != 0 ? -1.0f : 1.0f,
                           static_cast<int>(bitsOf(y) % 200) - 100);
            break;
        }
        case 3: {
            // A tie of single again, but with an inexact quotient, which the double and the
            // extended one round to different sides: y odd, c = y k, and x k odd, of 25 bits.
            const std::uint32_t oddY = 3 + 2 * (bitsOf(y) % 127);
            // Bounds k so that c = oddY * k is at most 2^24 and therefore exact as a single.
            const std::uint32_t maxK = (1u << 24) / oddY;
            const std::uint32_t k = 3 + 2 * (bitsOf(c) % ((maxK - 1) / 2));
            // low and high bound the factor so that its product with k lies from 2^24 to 2^25 - 1,
            // which is 25 bits.
            const std::uint32_t low = ((1u << 24) + k - 1) / k;
            const std::uint32_t high = std::min(((1u << 25) - 1) / k, 1u << 24);
            std::uint32_t odd = (low + bitsOf(x) % (high - low + 1)) | 1;
            // Setting the lowest bit can step one past high; two less is odd again and still
            // within the range. With oddY = 3 and k = 3, low is 5592406, made odd 5592407. Times 9
            // over 3 that is 16777221, a tie, while 5592407 / 3 is inexact.
            if (odd > high) odd -= 2;
            c = static_cast<float>(oddY * k);
            // The top six bits give a power from -32 to 31. Scaling by powers of two keeps the
            // tie, and these are far too small to reach overflow or the subnormals.
            x = std::ldexp(static_cast<float>(odd), static_cast<int>(bitsOf(x) >> 26) - 32);
            y = std::ldexp(
                (shape & 0x80) != 0 ? -static_cast<float>(oddY) : static_cast<float>(oddY),
                static_cast<int>(bitsOf(y) >> 26) - 32);
            break;
        }
        default:
            break;
    }
    std::vector<Outcome> ways;
    ways.push_back(
        outcomeOf([&] { return ofSingle(Extended::quotientTimesToSingle(x, y, c, Here)); }));
    ways.push_back(
        outcomeOf([&] { return ofSingle(Extended::quotientTimesInIntegers(x, y, c, Here)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(quotientTimes<ByOperations>(x, y, c)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(quotientTimes<ByRationals>(x, y, c)); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] { return ofSingle(quotientTimes<ByHardware>(x, y, c)); }));
#endif
    checkAgree(ways, "a quotient times a factor differs");
}

// Separate from weightShape because it runs there twice, on a drawn single and on the weight just
// computed, which is what the drift step does with its own weight.
void checkComplement(float w) {
    std::vector<Outcome> ways;
    ways.push_back(outcomeOf([&] { return ofSingle(Extended::oneMinusToSingle(w, Here)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(complementOf<ByOperations>(w)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(complementOf<ByRationals>(w)); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] { return ofSingle(complementOf<ByHardware>(w)); }));
#endif
    checkAgree(ways, "a complement differs");
}

void weightShape(Operands& in) {
    const unsigned shape = in.byte();
    Int32 dividend = in.integer(), divisor = in.integer();
    const float w = in.single();
    switch (shape % 3) {
        case 1: {  // 1 - a t / (2^25 t +- 1): a hair's breadth from a tie of single
            // t stays at 63 or below, since 2^25 * 63 + 1 = 2113929217 still fits an Int32 and
            // 2^25 * 64 would not. a is 1, 3, 5 or 7. Just below 1 singles lie 2^-24 apart, so 1 -
            // a / 2^25 is a tie for odd a. With t = 1 and a = 1 the quotient 1 / 33554433 leaves
            // the weight about 2^-50 above it.
            const auto t = static_cast<Int32>(1 + static_cast<std::uint32_t>(dividend) % 63);
            const auto a = static_cast<Int32>(1 + 2 * (static_cast<std::uint32_t>(divisor) % 4));
            dividend = a * t;
            divisor = (Int32{1} << 25) * t + ((shape & 0x40) != 0 ? 1 : -1);
            // Negating both keeps the quotient and tries the same weight with negative operands.
            if ((shape & 0x80) != 0) {
                dividend = -dividend;
                divisor = -divisor;
            }
            break;
        }
        case 2:  // 1 - d / 2^25: the tie itself
            // With the positive divisor an odd dividend gives a tie. With the negative one the
            // weight lies above 1, where singles are 2^-23 apart, so there the ties are at 2, 6,
            // 10 and so on.
            dividend = static_cast<Int32>(static_cast<std::uint32_t>(dividend) % 64);
            divisor = (shape & 0x80) != 0 ? -(Int32{1} << 25) : Int32{1} << 25;
            break;
        default:
            break;
    }
    std::vector<Outcome> ways;
    ways.push_back(outcomeOf(
        [&] { return ofSingle(Extended::oneMinusQuotientToSingle(dividend, divisor, Here)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(weightOf<ByOperations>(dividend, divisor)); }));
    ways.push_back(outcomeOf([&] { return ofSingle(weightOf<ByRationals>(dividend, divisor)); }));
#ifdef TORVEL_HAS_X87
    ways.push_back(outcomeOf([&] { return ofSingle(weightOf<ByHardware>(dividend, divisor)); }));
#endif
    checkAgree(ways, "a weight differs");
    checkComplement(w);
    // After a fault the bits are 0 and mean no weight, so the complement is checked only for a
    // real one. The single sits in the low 32 bits of the outcome.
    if (ways[0].fault == 0)
        checkComplement(std::bit_cast<float>(static_cast<std::uint32_t>(ways[0].bits)));
}

Measurement measurementOf(Operands& in) {
    Measurement m;
    // Draws only the four values a drift step reads. The results and the record type are not
    // drawn; channels sets the type afterwards.
    m.timeSec = in.integer();
    m.signal = in.single();
    m.pressure = in.single();
    m.temperatureK = in.single();
    return m;
}

// Every field bit for bit.
bool same(const Measurement& a, const Measurement& b) {
    return bitsOf(a.signal) == bitsOf(b.signal) &&
           bitsOf(a.concentration) == bitsOf(b.concentration) &&
           bitsOf(a.temperatureK) == bitsOf(b.temperatureK) &&
           bitsOf(a.pressure) == bitsOf(b.pressure) && a.recordType == b.recordType &&
           a.timeSec == b.timeSec && bitsOf(a.refSignal) == bitsOf(b.refSignal) &&
           bitsOf(a.refPressure) == bitsOf(b.refPressure) &&
           bitsOf(a.refTemperatureK) == bitsOf(b.refTemperatureK);
}

// Like outcomeOf, but for a step that works on an object: what it wrote before a fault remains, so
// that callers can compare half-finished records as well.
template <typename Step>
int faultOf(Step step) {
    try {
        step();
    } catch (const RunError& error) {
        return error.number();
    }
    return 0;
}

void driftStepWhole(Operands& in) {
    // Bit 0 turns the correction on and bit 1 asks for times near a tie. The bits above them give
    // t, the multiple and the sign, and overlap in doing so.
    const unsigned flags = in.byte();
    const bool correction = (flags & 1) != 0;
    const float referenceConcentration = in.single();
    const Measurement prev = measurementOf(in);
    Measurement next = measurementOf(in);
    Measurement record = measurementOf(in);
    if ((flags & 2) != 0) {
        // Times a hair's breadth from a tie of the weight, as in weightShape.
        const auto t = static_cast<Int32>(1 + (flags >> 2) % 63);
        // t runs from 1 to 63, so the distance to next fits an Int32, as in weightShape.
        const Int32 dn = (Int32{1} << 25) * t + ((flags & 0x80) != 0 ? 1 : -1);
        // The record lies 1, 3, 5 or 7 times t after prev. The additions may wrap past the largest
        // time; the wrapped difference in the drift step gives back the same distance.
        record.timeSec =
            static_cast<Int32>(static_cast<std::uint32_t>(prev.timeSec) +
                               static_cast<std::uint32_t>(t * (1 + (flags >> 4) % 4 * 2)));
        next.timeSec = static_cast<Int32>(static_cast<std::uint32_t>(prev.timeSec) +
                                          static_cast<std::uint32_t>(dn));
    }
    // This copy and the expected ones start from the same record, so a field that neither side
    // writes compares equal.
    Measurement produced = record;
    const int fault =
        faultOf([&] { computeRecord(referenceConcentration, correction, prev, next, produced); });
    // Compares the fault first and then the whole record, also after a fault, so both sides must
    // have stored the same fields before they stopped.
    const auto compare = [&](auto step, const char* what) {
        Measurement expected = record;
        const int expectedFault = faultOf([&] { step(expected); });
        check(expectedFault == fault, what, expectedFault);
        check(same(expected, produced), what);
    };
    compare(
        [&](Measurement& m) {
            driftStep<ByOperations>(referenceConcentration, correction, prev, next, m);
        },
        "the drift step differs from the extended operations");
    compare(
        [&](Measurement& m) {
            driftStep<ByRationals>(referenceConcentration, correction, prev, next, m);
        },
        "the drift step differs from exact rationals");
#ifdef TORVEL_HAS_X87
    compare(
        [&](Measurement& m) {
            driftStep<ByHardware>(referenceConcentration, correction, prev, next, m);
        },
        "the drift step differs from the x87");
#endif
}

// Notes the places in the order in which computeConcentrations reports them; channels compares
// that order too, not just the set of records.
class PlacesSeen : public ComputeObserver {
public:
    void recordComputing(RecordPlace place) override { places.push_back(place); }
    std::vector<RecordPlace> places;
};

// Whole channels: which records are bracketed by references of their own channel, in order,
// each computed from the last reference before it and the first after it; a fault ends it all.
void channels(Operands& in) {
    const unsigned flags = in.byte();
    Run run;
    run.correctionSwitch = (flags & 1) != 0;
    run.channelCount = static_cast<Int16>(1 + (flags >> 1) % 2);
    for (int ch = 0; ch < run.channelCount; ++ch)
        run.channels[static_cast<std::size_t>(ch)].referenceConcentration = in.single();
    // At most 12 records, few enough for the plain search below and enough for several references
    // in both channels.
    const unsigned count = in.byte() % 13;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned kind = in.byte();
        // The top bit picks the channel; with one channel the remainder makes it 0.
        const int channel = static_cast<int>((kind >> 7) % run.channelCount);
        Measurement& m = run.record(run.addRecord(channel));
        // Only 1 marks a reference. 257 has the low byte 1 and would be taken for one by a test
        // that looks at a single byte.
        static constexpr Int16 Types[] = {1, 2, 1, 0, 3, -1, 257, 2};
        m = measurementOf(in);
        // Has to follow the assignment above, which replaces the whole record, its type included.
        m.recordType = Types[kind % 8];
    }
    // Taken before the production code changes run, so that the expected result starts from the
    // same records.
    const Run before = run;

    PlacesSeen seen;
    const int fault = faultOf([&] { computeConcentrations(run, &seen); });

    Run expected = before;
    std::vector<RecordPlace> places;
    const int expectedFault = faultOf([&] {
        for (int ch = 0; ch < expected.channelCount; ++ch) {
            Channel& channel = expected.channels[static_cast<std::size_t>(ch)];
            std::vector<Measurement>& records = channel.records;
            // The standings come from the untouched copy. The search below reads the types in
            // expected instead, which gives the same answer because driftStep does not write a
            // type.
            const std::vector<RecordStanding> standings =
                walkChannel(before.channels[static_cast<std::size_t>(ch)].records);
            const int n = static_cast<int>(records.size());
            for (int j = 0; j < n; ++j) {
                const auto isRef = [&](int k) {
                    return records[static_cast<std::size_t>(k)].recordType == 1;
                };
                // Searches afresh from each record instead of walking the channel once, so it
                // shares no logic with walkChannel. Without a reference prev ends at -1 and next
                // at n. For the types 1 2 2 1 2, record 1 has the references 0 and 3, and record 4
                // finds next = 5 = n.
                int prev = j - 1, next = j + 1;
                while (prev >= 0 && !isRef(prev)) --prev;
                while (next < n && !isRef(next)) ++next;
                const RecordStanding& s = standings[static_cast<std::size_t>(j)];
                // The order of the tests decides for a channel without any reference: next == n
                // comes before prev < 0, so its records count as after the last reference.
                const Standing standing = isRef(j)    ? Standing::Reference
                                          : next == n ? Standing::AfterLastReference
                                          : prev < 0  ? Standing::BeforeFirstReference
                                                      : Standing::Bracketed;
                check(s.standing == standing, "a record's standing differs", j);
                if (standing != Standing::Bracketed) continue;
                check(s.previous == prev && s.next == next, "a record's references differ", j);
                // Noted before the step, so that a record whose computation faults is still in the
                // list. The production code must report it in the same way for the counts to
                // match.
                places.push_back({ch, j});
                // Writes only record j, which is not a reference, so no later record sees a
                // changed prev or next.
                driftStep<ByRationals>(channel.referenceConcentration, expected.correctionSwitch,
                                       records[static_cast<std::size_t>(prev)],
                                       records[static_cast<std::size_t>(next)],
                                       records[static_cast<std::size_t>(j)]);
            }
        }
    });
    check(fault == expectedFault, "the channels' fault differs", fault);
    // The loop below indexes both lists by the expected count, so the sizes must be known to agree
    // first.
    check(seen.places.size() == places.size(), "the records computed differ");
    for (std::size_t i = 0; i < places.size(); ++i)
        check(
            seen.places[i].channel == places[i].channel && seen.places[i].index == places[i].index,
            "the records computed differ", static_cast<long long>(i));
    // Goes through the channels beyond channelCount too, whose records must come out as they went
    // in. After a fault it checks the records computed up to there.
    for (int ch = 0; ch < MaxChannels; ++ch) {
        const auto& got = run.channels[static_cast<std::size_t>(ch)].records;
        const auto& want = expected.channels[static_cast<std::size_t>(ch)].records;
        check(got.size() == want.size(), "a channel's records changed in number", ch);
        for (std::size_t j = 0; j < got.size(); ++j)
            check(same(got[j], want[j]), "a record of the channels differs",
                  static_cast<long long>(j));
    }
}

// The text of a single from its exact decimal expansion: rounded to 16 significant digits (ties
// to even), then to 7 by the 8th of those alone; fixed form when the digits reach no further than
// 7 places on either side of the point, otherwise one digit, the point, the rest and E+dd.
std::string expectedText(float value) {
    // Catches -0 as well, which is written without a sign, and spares the code below a number
    // without a leading digit.
    if (value == 0.0f) return "0";
    const Rational r = exact::fromSingle(std::fabs(value));
    std::string digits;
    int before = 0;  // places before the point: the value is .digits * 10^before
    if (r.exponent >= 0) {
        digits = r.num.shiftedLeft(r.exponent).decimal();
        before = static_cast<int>(digits.size());
    } else {
        // num / 2^n equals num * 5^n / 10^n, so the product holds the exact digits and the point
        // stands n places from the right. For 0.375 = 3 * 2^-3 that is 3 * 125 = 375, and before
        // is 3 - 3 = 0.
        digits = (r.num * Natural::powerOf(5, -r.exponent)).decimal();
        before = static_cast<int>(digits.size()) + r.exponent;
    }
    // Adds one unit at the last place of the digits; a carry out of all adds a place.
    const auto increment = [&before](std::string& d) {
        // 1299 becomes 1300. If each digit was a 9, as in 999, the zeros get a 1 in front and lose
        // their last digit: 100 with before one higher, so the length stays the same.
        std::size_t i = d.size();
        while (i > 0 && d[i - 1] == '9') d[--i] = '0';
        if (i == 0) {
            d.insert(d.begin(), '1');
            d.pop_back();
            ++before;
        } else {
            ++d[i - 1];
        }
    };
    std::string sixteen = digits.substr(0, 16);
    sixteen.resize(16, '0');
    if (digits.size() > 16) {
        // A following 5 is a tie only if nothing but zeros comes after it; then the last digit
        // kept decides, and an odd one goes up.
        const char next = digits[16];
        const bool beyond = digits.find_first_not_of('0', 17) != std::string::npos;
        if (next > '5' || (next == '5' && (beyond || (sixteen[15] - '0') % 2 == 1)))
            increment(sixteen);
    }
    std::string seven = sixteen.substr(0, 7);
    // Looks at the digits already rounded to 16, so a value can go up twice. The digits
    // 12345674999999996 first become 1234567500000000 and then 1234568, though rounding once to 7
    // would give 1234567.
    if (sixteen[7] >= '5') increment(seven);
    // The first digit is not zero, so at least one remains.
    seven.erase(seven.find_last_not_of('0') + 1);
    const int count = static_cast<int>(seven.size());
    std::string text = value < 0 ? "-" : "";
    // before - count is minus the number of decimals. The digits 1 with before = -6 need 7 places
    // and give .0000001, while 15 with the same before would need 8 and give 1.5E-07. The fixed
    // form has no zero ahead of the point.
    if (before <= 7 && before - count >= -7) {
        if (before <= 0)
            text += "." + std::string(static_cast<std::size_t>(-before), '0') + seven;
        else if (before >= count)
            text += seven + std::string(static_cast<std::size_t>(before - count), '0');
        else
            text += seven.substr(0, static_cast<std::size_t>(before)) + "." +
                    seven.substr(static_cast<std::size_t>(before));
    } else {
        // One digit stands before the point here, hence one less than before. Two digits are
        // enough, as the powers of a single run from -45 to 38.
        const int power = before - 1;
        text += seven.substr(0, 1);
        if (count > 1) text += "." + seven.substr(1);
        text += power < 0 ? "E-" : "E+";
        text += static_cast<char>('0' + std::abs(power) / 10);
        text += static_cast<char>('0' + std::abs(power) % 10);
    }
    return text;
}

void numberTexts(Operands& in) {
    const float value = in.single();
    const Int32 integer = in.integer();
    check(formatSingle(value) == expectedText(value), "formatSingle differs from the exact digits",
          bitsOf(value));
    check(formatLong(integer) == std::to_string(integer), "formatLong differs", integer);
    // The stand-in for the shortest text, byte for byte the standard one (where the library has
    // it, toChars is the standard one).
    char standard[64], standIn[64];
    // Neither function writes a terminating zero; ptr marks the end of the text, and the strings
    // compared are cut there.
    const auto s = toChars(standard, standard + sizeof standard, value);
    const auto f = fallback::toChars(standIn, standIn + sizeof standIn, value);
    check(s.ec == f.ec && std::string(standard, s.ptr) == std::string(standIn, f.ptr),
          "the stand-in for to_chars differs", bitsOf(value));
    // Too little room is refused as the standard one refuses it.
    const auto room = static_cast<std::size_t>(in.byte() % 16);
    const auto shortStandard = toChars(standard, standard + room, value);
    const auto shortStandIn = fallback::toChars(standIn, standIn + room, value);
    // Only the error codes are compared, since the content of the buffer after a refusal is not
    // specified.
    check(shortStandard.ec == shortStandIn.ec, "the stand-in for to_chars fits differently");
}

// A double rounded to an integer, ties to even, or Overflow out of [low, high].
Outcome expectedInteger(double value, double low, double high) {
    if (!std::isfinite(value)) return {ErrOverflow, 0, 0};
    // Rounds before it looks at the range, so 32767.5 goes to the even 32768 and overflows, while
    // -32768.5 goes to -32768 and is still in range for the 16-bit case.
    const Rational whole = exact::roundToQuantum(exact::fromDouble(value), 0);
    const double result = exact::toDouble(whole);
    if (result < low || result > high) return {ErrOverflow, 0, 0};
    // Going through the signed 64-bit type extends the sign, as the cast of the production result
    // does, so that -1 has the same 64 bits on both sides.
    return {0, static_cast<std::uint64_t>(static_cast<std::int64_t>(result)), 0};
}

void checkConversions(double value) {
    check(outcomeOf([&] {
              return Outcome{0, static_cast<std::uint64_t>(roundToInt16(value)), 0};
          }) == expectedInteger(value, -32768, 32767),
          "roundToInt16 differs");
    check(outcomeOf([&] {
              return Outcome{0, static_cast<std::uint64_t>(roundToInt32(value)), 0};
          }) == expectedInteger(value, -2147483648.0, 2147483647.0),
          "roundToInt32 differs");
    const Outcome single = outcomeOf([&] { return ofSingle(roundToSingle(value)); });
    const Outcome expected = outcomeOf([&] {
        // Infinities and NaNs have no rational value, so they must be turned away before
        // fromDouble.
        if (!std::isfinite(value)) raiseRunError(ErrOverflow);
        const float stored = exactSingle(exact::fromDouble(value));
        return ofSingle(stored == 0.0f ? 0.0f : stored);  // never -0
    });
    check(single == expected, "roundToSingle differs", static_cast<long long>(single.bits));
}

// digits * 10^power correctly rounded to double; Overflow beyond it, +0 below it.
Outcome expectedDecimal(std::uint64_t digits, int power, bool negative) {
    return outcomeOf([&] {
        // Zero digits give +0 whatever the sign and the power.
        if (digits == 0) return Outcome{0, 0, 0};
        Rational r = Rational::of(negative, Natural(digits));
        const Rational scale = Rational::of(false, Natural::powerOf(10, std::abs(power)));
        // Both branches are exact; the value is rounded only once, to double, in the next line.
        r = power >= 0 ? r * scale : r / scale;
        const double value = exact::toDouble(roundedOrFault(r, exact::DoubleFormat));
        // The comparison holds for -0 too, so a negative value too small for a double also comes
        // out as +0.
        return Outcome{0, std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value), 0};
    });
}

void decimals(Operands& in) {
    // Up to 18 digits, more than a double can hold exactly. With up to 47 decimals and an exponent
    // from -400 to 400 the values reach past both ends of the range of double.
    const std::uint64_t digits = in.take(8) % 1000000000000000000u;
    const unsigned fraction = in.byte() % 48;
    const unsigned flags = in.byte();
    const bool negative = (flags & 1) != 0;
    const int exponent = static_cast<int>(in.take(2) % 801) - 400;
    const double raw = in.anyDouble();

    // Called without outcomeOf, because no fault is possible: the digits stay below 10^18 and the
    // power only makes the value smaller.
    const double plain = plainDecimalValue(digits, static_cast<int>(fraction), negative);
    check(Outcome{0, std::bit_cast<std::uint64_t>(plain), 0} ==
              expectedDecimal(digits, -static_cast<int>(fraction), negative),
          "plainDecimalValue differs from the exact value");

    // The same digits as a text with a point and an exponent.
    std::string text = std::to_string(digits);
    // Leaves at least one digit before the point: 5 with three decimals becomes 0005 and then
    // 0.005. Without decimals the point ends the number, as in 5. with nothing after it.
    if (fraction >= text.size()) text.insert(0, fraction - text.size() + 1, '0');
    text.insert(text.size() - fraction, ".");
    if ((flags & 2) != 0) text += "E" + std::to_string(exponent);
    // Each decimal lowers the power by one: 0.005E2 is 5 * 10^(2 - 3).
    const int power = ((flags & 2) != 0 ? exponent : 0) - static_cast<int>(fraction);
    const std::string signedText = (negative ? "-" : "") + text;
    const Outcome parsed = outcomeOf([&] {
        return Outcome{0, std::bit_cast<std::uint64_t>(parseNumber(signedText)), 0};
    });
    check(parsed == expectedDecimal(digits, power, negative),
          "parseNumber differs from the exact value", parsed.fault);

    // The stand-in for from_chars against the standard one.
    double standard = -1, standIn = -1;
    const auto s =
        std::from_chars(signedText.data(), signedText.data() + signedText.size(), standard);
    const auto f =
        fallback::fromChars(signedText.data(), signedText.data() + signedText.size(), standIn);
    check(s.ec == f.ec && s.ptr == f.ptr, "the stand-in for from_chars ends differently");
    // Both start at -1, so a value written by only one of them, as for a number out of range,
    // shows up here. Comparing bits also requires the same sign of zero.
    check(std::bit_cast<std::uint64_t>(standard) == std::bit_cast<std::uint64_t>(standIn),
          "the stand-in for from_chars reads differently");

    // After a fault the bits hold no number, so only a value that was read goes on to the
    // conversions. raw is checked either way and brings in the infinities and NaNs.
    if (parsed.fault == 0) checkConversions(std::bit_cast<double>(parsed.bits));
    checkConversions(raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no byte to pick a part, and without this the size passed on would wrap to
    // a huge number.
    if (size == 0) return 0;
    Operands in(data + 1, size - 1);
    // The remainder maps each byte to one of ten parts, the last through the default. Another
    // modulus or numbering would send stored inputs to other parts.
    switch (data[0] % 10) {
        case 0:
            extendedOperation(in);
            break;
        case 1:
            storeToSingle(in);
            break;
        case 2:
            conversions(in);
            break;
        case 3:
            sumShape(in);
            break;
        case 4:
            quotientShape(in);
            break;
        case 5:
            weightShape(in);
            break;
        case 6:
            driftStepWhole(in);
            break;
        case 7:
            channels(in);
            break;
        case 8:
            numberTexts(in);
            break;
        default:
            decimals(in);
            break;
    }
    return 0;
}
