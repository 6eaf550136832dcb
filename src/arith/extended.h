// The real arithmetic of the drift correction and of the kelvin sum: the x87 extended format
// (64-bit significand, 15-bit exponent, subnormals) computed with integers, so that every platform
// gives the same bits.
//
// Only what the computation needs: exact construction from a single and from a 32-bit integer,
// +, -, * and /, each rounded once to nearest with ties to even, and the store into a single.
// Values are always finite. A result beyond the range raises RunError 6 "Overflow"; a division by
// zero raises 11 "Division by zero", or 6 for zero over zero. Results too small become subnormals
// or zero without a fault, keeping their sign.
//
// All inline, the operations and their common rounding forcibly so (the compiler would call them),
// and without branches on the data in the common cases: the drift correction makes some forty of
// these operations per record, each waiting for the one before.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/portable.h"
#include "base/run_error.h"
#include "base/text.h"

namespace torvel {

// The shapes' shortcut through double needs double operations rounded once, to double.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

class Extended {
public:
    // Implicit, so that singles and integers mix with extended values as they do in the formulas.
    Extended(float value);
    Extended(Int32 value);

    bool isZero() const { return significand_ == 0; }

    friend Extended operator+(Extended a, Extended b);
    [[gnu::always_inline]] friend Extended operator-(Extended a, Extended b) {
        b.negative_ = !b.negative_;
        return a + b;
    }
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);

    // Rounds to the nearest single, ties to even; the fault of a value too large for a single
    // names `where`.
    float toSingle(SourceLocation where = SourceLocation::current()) const;

    // The two shapes of the drift correction's arithmetic on singles, each in one go and bit for
    // bit what its extended operations give, faults included, which name `where`:
    // (a * wa + b * wb).toSingle(), the products of singles being exact; and
    // (x / y * c).toSingle(), a zero y being RunError 11, or 6 for zero over zero.
    static float sumOfProductsToSingle(float a, float wa, float b, float wb,
                                       SourceLocation where);
    static float quotientTimesToSingle(float x, float y, float c, SourceLocation where);
    // And the weights of an interpolation: (1 - dividend / divisor).toSingle() of two integers,
    // a zero divisor being RunError 11, or 6 for zero over zero; and (1 - w).toSingle().
    static float oneMinusQuotientToSingle(Int32 dividend, Int32 divisor,
                                          SourceLocation where);
    static float oneMinusToSingle(float w, SourceLocation where);
    // The first two all in integers, without the shortcut through double that the above take
    // where it is certain: for the cases the shortcut leaves, and for tests.
    static float sumOfProductsInIntegers(float a, float wa, float b, float wb,
                                         SourceLocation where);
    static float quotientTimesInIntegers(float x, float y, float c, SourceLocation where);

    // The 80-bit memory form of the format, for tests that compare with the hardware format:
    // sign and biased exponent, and the significand with its explicit leading bit. fromBits
    // takes finite values in their canonical form only.
    struct Bits {
        std::uint16_t signAndExponent;
        std::uint64_t significand;
        bool operator==(const Bits&) const = default;
    };
    static Extended fromBits(Bits bits) {
        const int biased = bits.signAndExponent & 0x7FFF;
        return Extended((bits.signAndExponent & 0x8000) != 0,
                        biased == 0 ? MinExponent : biased - ExponentBias, bits.significand);
    }
    Bits bits() const {
        const int biased = (significand_ & LeadingBit) != 0 ? exponent_ + ExponentBias : 0;
        return {static_cast<std::uint16_t>((negative_ ? 0x8000 : 0) | biased), significand_};
    }

private:
    __extension__ typedef unsigned __int128 Wide;

    // The exponent range of the normal numbers; subnormals share the lowest exponent.
    static constexpr int MinExponent = -16382;
    static constexpr int MaxExponent = 16383;
    static constexpr int ExponentBias = 16383;
    static constexpr std::uint64_t LeadingBit = std::uint64_t{1} << 63;

    Extended(bool negative, int exponent, std::uint64_t significand)
        : negative_(negative), exponent_(exponent), significand_(significand) {}

    static Extended zero(bool negative) { return Extended(negative, MinExponent, 0); }
    // Exact: the leading bit shifted into place, which takes subnormals below the normal range.
    Extended normalized() const;

    // The value of the format nearest to high:low * 2^(exponent - 127), where sticky stands for
    // a fraction of low's last unit that the caller could not keep. The leading bit of high is
    // set, so exponent is that of the result unless the rounding carries.
    static Extended round(bool negative, int exponent, std::uint64_t high, std::uint64_t low,
                          bool sticky);
    // The same where the result is a subnormal or too large.
    static Extended roundOutsideRange(bool negative, int exponent, std::uint64_t high,
                                      std::uint64_t low, bool sticky);
    // The same for a high:low that is not 0 but may have its leading bit anywhere.
    static Extended roundAnyWide(bool negative, int exponent, Wide wide, bool sticky);
    // The same when the leading bit is at the top or one place below it, as after the product or
    // the sum of two normal values.
    static Extended roundNearlyNormal(bool negative, int exponent, Wide wide, bool sticky);

    // A single as a whole number times a power of two: significand * 2^exponent, the
    // significand below 2^24, 0 for the zeros.
    struct SingleParts {
        bool negative;
        int exponent;
        std::uint32_t significand;
    };
    static SingleParts partsOf(float value);
    // The non-zero n * 2^exponent, and with sticky a fraction of n's last unit more, rounded to
    // 64 bits and then to single: the store of an operation's result. Only for values well
    // inside the extended range, as those of operations on singles are.
    static float roundTwiceToSingle(bool negative, int exponent, Wide n, bool sticky,
                                    SourceLocation where);
    // Whether every value within `bound` of p rounds to the same single as p, given in single:
    // p lies farther than bound from each midpoint between singles. Only for singles well
    // inside the normal range, away from the subnormals and from overflow.
    static bool roundsClearly(double p, double bound, float& single);
    // Whether the four singles (as bits) are normal numbers: not zero, subnormal, infinite or NaN.
    static bool allNormal(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // To nearest, ties to even: 1 when the rest is more than half a unit of the kept part, or
    // exactly half and the kept part odd.
    static std::uint64_t roundingUp(std::uint64_t kept, std::uint64_t rest, bool sticky) {
        return (rest >> 63) & (static_cast<std::uint64_t>((rest << 1) != 0) | sticky | kept) & 1;
    }

    // The value is significand * 2^(exponent - 63). Normal values have the leading bit set;
    // subnormals and zero have exponent -16382 and the leading bit clear.
    bool negative_;
    int exponent_;
    std::uint64_t significand_;
};

inline Extended::Extended(float value)
    : negative_(bitCast<std::uint32_t>(value) >> 31 != 0),
      exponent_(MinExponent),
      significand_(0) {
    const auto bits = bitCast<std::uint32_t>(value);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t mantissa = bits & 0x7FFFFF;
    if (biased != 0 && biased != 0xFF) [[likely]] {
        exponent_ = biased - 127;
        significand_ = (mantissa | 0x800000) << 40;
    } else if (biased == 0xFF) {
        // The faults stop every infinity and NaN before it is stored, so none can come in here.
        raiseRunError(ErrOverflow);
    } else if (mantissa != 0) {
        const int shift = std::countl_zero(mantissa);
        exponent_ = -149 + 63 - shift;
        significand_ = mantissa << shift;
    }
}

inline Extended::Extended(Int32 value)
    : negative_(value < 0), exponent_(MinExponent), significand_(0) {
    // Through the unsigned magnitude, so that -2^31 needs no special case.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint64_t magnitude = value < 0 ? 0u - bits : bits;
    if (magnitude != 0) {
        const int shift = std::countl_zero(magnitude);
        exponent_ = 63 - shift;
        significand_ = magnitude << shift;
    }
}

inline Extended Extended::normalized() const {
    if ((significand_ & LeadingBit) != 0 || significand_ == 0) return *this;
    const int shift = std::countl_zero(significand_);
    return Extended(negative_, exponent_ - shift, significand_ << shift);
}

[[gnu::always_inline]] inline Extended Extended::round(bool negative, int exponent,
                                                       std::uint64_t high, std::uint64_t low,
                                                       bool sticky) {
    if (exponent < MinExponent || exponent > MaxExponent) [[unlikely]]
        return roundOutsideRange(negative, exponent, high, low, sticky);
    high += roundingUp(high, low, sticky);
    // Only a significand of all ones carries out: it becomes the next power of two.
    if (high == 0) [[unlikely]] {
        high = LeadingBit;
        if (++exponent > MaxExponent) raiseRunError(ErrOverflow);
    }
    return Extended(negative, exponent, high);
}

inline Extended Extended::roundOutsideRange(bool negative, int exponent, std::uint64_t high,
                                            std::uint64_t low, bool sticky) {
    if (exponent > MaxExponent) raiseRunError(ErrOverflow);
    // A subnormal: the last place stays that of the smallest normal.
    Wide wide = (Wide{high} << 64) | low;
    const int drop = MinExponent - exponent;
    if (drop >= 128) {
        sticky = true;
        wide = 0;
    } else {
        sticky = sticky || (wide << (128 - drop)) != 0;
        wide >>= drop;
    }
    high = static_cast<std::uint64_t>(wide >> 64);
    // Rounding up to the smallest normal sets the leading bit, which is its normal form.
    high += roundingUp(high, static_cast<std::uint64_t>(wide), sticky);
    return Extended(negative, MinExponent, high);
}

inline Extended Extended::roundAnyWide(bool negative, int exponent, Wide wide, bool sticky) {
    const auto top = static_cast<std::uint64_t>(wide >> 64);
    const int shift =
        top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(wide));
    wide <<= shift;
    return round(negative, exponent - shift, static_cast<std::uint64_t>(wide >> 64),
                 static_cast<std::uint64_t>(wide), sticky);
}

[[gnu::always_inline]] inline Extended Extended::roundNearlyNormal(bool negative, int exponent,
                                                                   Wide wide, bool sticky) {
    if ((wide >> 126) == 0) [[unlikely]]
        return roundAnyWide(negative, exponent, wide, sticky);
    auto high = static_cast<std::uint64_t>(wide >> 64);
    auto low = static_cast<std::uint64_t>(wide);
    // A shift by 0 or 1 in plain arithmetic: which of the two it is, is a coin toss.
    const std::uint64_t shift = ~high >> 63;
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    return round(negative, exponent - static_cast<int>(shift), high, low, sticky);
}

[[gnu::always_inline]] inline Extended operator+(Extended a, Extended b) {
    if (b.isZero()) return a.isZero() ? Extended::zero(a.negative_ && b.negative_) : a;
    if (a.isZero()) return b;
    // The larger and the smaller in magnitude: the order of exponents and then significands is
    // that of the magnitudes, subnormals included.
    const bool swap = a.exponent_ < b.exponent_ ||
                      (a.exponent_ == b.exponent_ && a.significand_ < b.significand_);
    const bool negative = swap ? b.negative_ : a.negative_;
    const int exponent = swap ? b.exponent_ : a.exponent_;
    const int distance = exponent - (swap ? a.exponent_ : b.exponent_);
    const std::uint64_t larger = swap ? b.significand_ : a.significand_;
    const std::uint64_t smaller = swap ? a.significand_ : b.significand_;

    // The common cases in 64-bit words, a normal value and one at most 63 places lower: the
    // smaller's bits below the larger's last place are the rest, all of them kept.
    if (distance <= 63 && (larger & Extended::LeadingBit) != 0) {
        const std::uint64_t aligned = smaller >> distance;
        const std::uint64_t rest = (smaller << 1) << (63 - distance);
        if (a.negative_ == b.negative_) {
            // A carry moves everything one place down; the last bit of the rest is 0, so that
            // nothing is lost.
            const std::uint64_t sum = larger + aligned;
            const std::uint64_t carry = sum < larger ? 1 : 0;
            return Extended::round(negative, exponent + static_cast<int>(carry),
                                   (sum >> carry) | (carry << 63),
                                   (rest >> carry) | ((sum & carry) << 63), false);
        }
        if (distance >= 2) {
            // The difference loses at most one place at the top; a rest below the last place
            // borrows one unit from it.
            auto high = larger - aligned - (rest != 0 ? 1 : 0);
            auto low = 0 - rest;
            const std::uint64_t shift = ~high >> 63;
            high = (high << shift) | ((low >> 63) & shift);
            low <<= shift;
            return Extended::round(negative, exponent - static_cast<int>(shift), high, low, false);
        }
    }

    // Otherwise both significands one bit below the top of 128 bits, so that a sum cannot carry
    // out; the bits of the smaller shifted out below them only count as sticky.
    using Wide = Extended::Wide;
    const Wide high = Wide{larger} << 63;
    Wide low = 0;
    bool sticky = true;
    if (distance <= 63) {
        low = Wide{smaller} << (63 - distance);
        sticky = false;
    } else if (distance < 127) {
        low = smaller >> (distance - 63);
        sticky = (smaller << (127 - distance)) != 0;
    }
    if (a.negative_ == b.negative_)
        return Extended::roundNearlyNormal(negative, exponent + 1, high + low, sticky);
    // The bits shifted out make the true difference a little smaller than high - low: one unit
    // less, with those bits standing for the fraction above it.
    const Wide difference = high - low - (sticky ? 1 : 0);
    // An exact cancellation gives +0 when rounding to nearest.
    if (difference == 0 && !sticky) return Extended::zero(false);
    return Extended::roundAnyWide(negative, exponent + 1, difference, sticky);
}

[[gnu::always_inline]] inline Extended operator*(Extended a, Extended b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero() || b.isZero()) return Extended::zero(negative);
    return Extended::roundNearlyNormal(negative, a.exponent_ + b.exponent_ + 1,
                                       Extended::Wide{a.significand_} * b.significand_, false);
}

[[gnu::always_inline]] inline Extended operator/(Extended a, Extended b) {
    if (b.isZero()) raiseRunError(a.isZero() ? ErrOverflow : ErrDivisionByZero);
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero()) return Extended::zero(negative);
    a = a.normalized();
    b = b.normalized();
    // The quotient of the significands lies between 1/2 and 2: 64 bits below 1, 65 from 1 on.
    // With 65 the last bit is the rounding bit. With 64 the rounding bit is the next bit of the
    // quotient, whether twice the remainder reaches the divisor, and what is left after it is
    // the sticky part. The leading 1 of 65 bits is taken off first, which leaves a 64-bit
    // quotient: one hardware division instead of two.
    const bool long65 = a.significand_ >= b.significand_;
    const std::uint64_t upper = a.significand_ - (long65 ? b.significand_ : 0);
    const auto q = static_cast<std::uint64_t>((Extended::Wide{upper} << 64) / b.significand_);
    const auto remainder = static_cast<std::uint64_t>(0 - Extended::Wide{q} * b.significand_);
    const std::uint64_t toNext = b.significand_ - remainder;
    const bool nextBit = remainder >= toNext;
    return Extended::round(negative, a.exponent_ - b.exponent_ - (long65 ? 0 : 1),
                           long65 ? Extended::LeadingBit | (q >> 1) : q,
                           long65 ? q << 63 : (nextBit ? Extended::LeadingBit : 0),
                           remainder != (long65 || !nextBit ? 0 : toNext));
}

[[gnu::always_inline]] inline float Extended::toSingle(SourceLocation where) const {
    const std::uint32_t sign = negative_ ? 0x80000000u : 0u;
    // The common case, a normal single: 24 bits kept, the exponent field from the exponent; a
    // carry out of the 24 bits steps the exponent field up by itself.
    if (exponent_ >= -126 && exponent_ <= 127 && (significand_ & LeadingBit) != 0) [[likely]] {
        const std::uint64_t kept = significand_ >> 40;
        const std::uint32_t magnitude =
            (static_cast<std::uint32_t>(exponent_ + 126) << 23) +
            static_cast<std::uint32_t>(kept + roundingUp(kept, significand_ << 24, false));
        if (magnitude >= 0x7F800000) raiseRunError(ErrOverflow, where);
        return bitCast<float>(magnitude | sign);
    }
    if (isZero()) return bitCast<float>(sign);
    const Extended n = normalized();
    if (n.exponent_ > 127) raiseRunError(ErrOverflow, where);
    // A subnormal single or zero: the last place stays 2^-149.
    const int drop = 40 - 126 - n.exponent_;
    if (drop > 64) return bitCast<float>(sign);
    const std::uint64_t kept = drop == 64 ? 0 : n.significand_ >> drop;
    const std::uint64_t rest = n.significand_ << (64 - drop);
    // Rounding up to 2^-126 gives the smallest normal's bits by itself.
    return bitCast<float>(static_cast<std::uint32_t>(kept + roundingUp(kept, rest, false)) |
                                sign);
}

[[gnu::always_inline]] inline Extended::SingleParts Extended::partsOf(float value) {
    const auto bits = bitCast<std::uint32_t>(value);
    const bool negative = bits >> 31 != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t mantissa = bits & 0x7FFFFF;
    if (biased == 0) return {negative, -149, mantissa};
    // As for the conversion: the faults stop every infinity and NaN before it is stored.
    if (biased == 0xFF) [[unlikely]]
        raiseRunError(ErrOverflow);
    return {negative, biased - 150, mantissa | 0x800000};
}

[[gnu::always_inline]] inline float Extended::roundTwiceToSingle(bool negative, int exponent,
                                                                 Wide n, bool sticky,
                                                                 SourceLocation where) {
    const auto top = static_cast<std::uint64_t>(n >> 64);
    const int shift =
        top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(n));
    n <<= shift;
    auto high = static_cast<std::uint64_t>(n >> 64);
    // The value is high * 2^(exponent - shift + 64), its leading bit that of 2^e.
    int e = exponent - shift + 127;
    high += roundingUp(high, static_cast<std::uint64_t>(n), sticky);
    if (high == 0) [[unlikely]] {
        high = LeadingBit;
        ++e;
    }
    return Extended(negative, e, high).toSingle(where);
}

[[gnu::always_inline]] inline bool Extended::allNormal(std::uint32_t a, std::uint32_t b,
                                                       std::uint32_t c, std::uint32_t d) {
    // Without branches: each test is 0 or 1, and the four are and-ed as numbers.
    const auto normal = [](std::uint32_t bits) {
        return static_cast<unsigned>(((bits >> 23) & 0xFF) - 1 < 0xFE);
    };
    return (normal(a) & normal(b) & normal(c) & normal(d)) != 0;
}

inline float Extended::sumOfProductsToSingle(float a, float wa, float b, float wb,
                                             SourceLocation where) {
    // The products of singles are exact in double too. When their double sum is exact as well
    // (its error by TwoSum is 0), so is the extended one, and only the store rounds: the one
    // rounding of the exact value to single, with the sign rules of the extended sum.
    const double p1 = static_cast<double>(a) * static_cast<double>(wa);
    const double p2 = static_cast<double>(b) * static_cast<double>(wb);
    const double sum = p1 + p2;
    const double p2Taken = sum - p1;
    const double error = (p1 - (sum - p2Taken)) + (p2 - p2Taken);
    if (error == 0.0 && std::isfinite(p1) && std::isfinite(p2)) [[likely]] {
        // From the midpoint between the largest single and 2^128 on, the store overflows.
        if (!(sum < 0x1.ffffffp127 && sum > -0x1.ffffffp127)) raiseRunError(ErrOverflow, where);
        return static_cast<float>(sum);
    }
    return sumOfProductsInIntegers(a, wa, b, wb, where);
}

[[gnu::always_inline]] inline bool Extended::roundsClearly(double p, double bound, float& single) {
    single = static_cast<float>(p);
    const auto bits = bitCast<std::uint32_t>(single) & 0x7FFFFFFF;
    const std::uint32_t biased = bits >> 23;
    if (biased - 26 > 253 - 26) return false;
    // Half the spacing of singles above |single|: 2^(e - 24); below a power of two it halves.
    const auto half = static_cast<double>(bitCast<float>((biased - 24) << 23));
    const double halfBelow = (bits & 0x7FFFFF) == 0 ? half / 2 : half;
    // Exact: p and single lie within a factor of two of each other.
    const double above = std::fabs(p) - static_cast<double>(bitCast<float>(bits));
    return above >= 0 ? above + bound < half : bound - above < halfBelow;
}

// In double first: the quotient and the product each rounded to 53 bits lie within 2^-51 of
// the value (relative) that the extended operations round to 64 bits, so where that double is
// farther from every midpoint between singles, both store the same single. For finite operands
// the double operations neither overflow nor underflow; zeros, infinities, NaNs and zero
// divisors fall out at the range of the result.
inline float Extended::quotientTimesToSingle(float x, float y, float c,
                                             SourceLocation where) {
    const double p = static_cast<double>(x) / static_cast<double>(y) * static_cast<double>(c);
    float single;
    if (roundsClearly(p, std::fabs(p) * 0x1p-50, single)) [[likely]]
        return single;
    return quotientTimesInIntegers(x, y, c, where);
}

// In double, as for the quotient: the integers are exact in double, the quotient and the
// difference each rounded to 53 bits lie within (|q| + |1 - q|) * 2^-51 of the extended ones.
inline float Extended::oneMinusQuotientToSingle(Int32 dividend, Int32 divisor,
                                                SourceLocation where) {
    if (divisor == 0) raiseRunError(dividend == 0 ? ErrOverflow : ErrDivisionByZero, where);
    const double q = static_cast<double>(dividend) / static_cast<double>(divisor);
    const double p = 1.0 - q;
    float single;
    if (roundsClearly(p, (std::fabs(q) + std::fabs(p)) * 0x1p-50, single)) [[likely]]
        return single;
    return (Extended(Int32{1}) - Extended(dividend) / Extended(divisor)).toSingle(where);
}

// Exact in double where TwoSum shows it, and then only the store rounds: an exact difference of
// this size is far from overflow, and an exact cancellation is +0 in both.
inline float Extended::oneMinusToSingle(float w, SourceLocation where) {
    const double wide = static_cast<double>(w);
    const double p = 1.0 - wide;
    const double wideTaken = p - 1.0;
    const double error = (1.0 - (p - wideTaken)) + (-wide - wideTaken);
    if (error == 0.0 && std::isfinite(p)) [[likely]]
        return static_cast<float>(p);
    return (Extended(Int32{1}) - Extended(w)).toSingle(where);
}

}  // namespace torvel
