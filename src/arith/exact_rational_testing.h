// Test support: exact rational arithmetic on big integers, an oracle for the rounded arithmetic
// that shares none of its code. Every value is held exactly as +-num / den * 2^exponent; it is
// rounded only where asked, to a binary format given by its precision and range, to nearest with
// ties to even, by the quotient and remainder of big integers.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace torvel::exact {

// A natural number in 32-bit limbs, least significant first, without leading zero limbs.
class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    bool isZero() const { return limbs_.empty(); }
    int bitLength() const {
        if (limbs_.empty()) return 0;
        int top = 0;
        for (std::uint32_t v = limbs_.back(); v != 0; v >>= 1) ++top;
        return 32 * static_cast<int>(limbs_.size() - 1) + top;
    }
    bool bit(int i) const {
        const auto limb = static_cast<std::size_t>(i / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1) != 0;
    }
    // The value, which the caller knows to be below 2^64.
    std::uint64_t low64() const {
        std::uint64_t value = 0;
        for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
            value = (value << 32) | limbs_[i];
        return value;
    }
    // The number of zero bits below the lowest one; 0 for zero.
    int trailingZeros() const {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            if (limbs_[i] == 0) continue;
            int n = 0;
            while (((limbs_[i] >> n) & 1) == 0) ++n;
            return 32 * static_cast<int>(i) + n;
        }
        return 0;
    }

    Natural shiftedLeft(int n) const {
        if (isZero() || n == 0) return *this;
        Natural r;
        r.limbs_.assign(static_cast<std::size_t>(n / 32), 0);
        const int bits = n % 32;
        std::uint32_t carry = 0;
        for (std::uint32_t limb : limbs_) {
            r.limbs_.push_back(bits == 0 ? limb : (limb << bits) | carry);
            carry = bits == 0 ? 0 : limb >> (32 - bits);
        }
        if (carry != 0) r.limbs_.push_back(carry);
        return r;
    }
    // Toward zero.
    Natural shiftedRight(int n) const {
        const auto skip = static_cast<std::size_t>(n / 32);
        if (skip >= limbs_.size()) return Natural();
        const int bits = n % 32;
        Natural r;
        for (std::size_t i = skip; i < limbs_.size(); ++i) {
            std::uint32_t limb = limbs_[i] >> bits;
            if (bits != 0 && i + 1 < limbs_.size()) limb |= limbs_[i + 1] << (32 - bits);
            r.limbs_.push_back(limb);
        }
        r.trim();
        return r;
    }

    friend int compare(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }
    friend Natural operator+(const Natural& a, const Natural& b) {
        Natural r;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()); ++i) {
            carry += std::uint64_t{a.limb(i)} + b.limb(i);
            r.limbs_.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        if (carry != 0) r.limbs_.push_back(static_cast<std::uint32_t>(carry));
        return r;
    }
    // a - b for a >= b.
    friend Natural operator-(const Natural& a, const Natural& b) {
        Natural r = a;
        r.subtract(b);
        return r;
    }
    friend Natural operator*(const Natural& a, const Natural& b) {
        if (a.isZero() || b.isZero()) return Natural();
        Natural r;
        r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                carry += std::uint64_t{a.limbs_[i]} * b.limbs_[j] + r.limbs_[i + j];
                r.limbs_[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            r.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        r.trim();
        return r;
    }
    // Quotient and remainder by long division one bit at a time; divisor not 0.
    static void divide(const Natural& dividend, const Natural& divisor, Natural& quotient,
                       Natural& remainder) {
        quotient = Natural();
        remainder = dividend;
        const int places = dividend.bitLength() - divisor.bitLength();
        if (places < 0) return;
        Natural shifted = divisor.shiftedLeft(places);
        quotient.limbs_.assign(static_cast<std::size_t>(places / 32 + 1), 0);
        for (int i = places; i >= 0; --i) {
            if (compare(remainder, shifted) >= 0) {
                remainder.subtract(shifted);
                quotient.limbs_[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
            }
            shifted.halve();
        }
        quotient.trim();
    }
    // The decimal digits, "0" for zero.
    std::string decimal() const {
        std::string digits;
        std::vector<std::uint32_t> rest = limbs_;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            for (std::size_t i = rest.size(); i-- > 0;) {
                const std::uint64_t part = (remainder << 32) | rest[i];
                rest[i] = static_cast<std::uint32_t>(part / 10);
                remainder = part % 10;
            }
            digits.push_back(static_cast<char>('0' + remainder));
            while (!rest.empty() && rest.back() == 0) rest.pop_back();
        }
        if (digits.empty()) digits = "0";
        return std::string(digits.rbegin(), digits.rend());
    }
    static Natural powerOf(std::uint32_t base, int exponent) {
        Natural r(1);
        for (int i = 0; i < exponent; ++i) r = r * Natural(base);
        return r;
    }

private:
    std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
    // In place, for the steps of the division: this - b for this >= b, and this / 2.
    void subtract(const Natural& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::int64_t d = std::int64_t{limbs_[i]} - b.limb(i) - borrow;
            borrow = d < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
        }
        trim();
    }
    void halve() {
        for (std::size_t i = 0; i < limbs_.size(); ++i)
            limbs_[i] = (limbs_[i] >> 1) | (i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0);
        trim();
    }
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// +-num / den * 2^exponent, den not 0; a zero keeps its sign.
struct Rational {
    bool negative = false;
    Natural num;
    Natural den{1};
    int exponent = 0;

    bool isZero() const { return num.isZero(); }

    static Rational of(bool negative, Natural num, int exponent = 0) {
        Rational r{negative, std::move(num), Natural(1), exponent};
        return r.normalized();
    }
    // Powers of two moved into the exponent, so that aligned sums stay small.
    Rational normalized() const {
        Rational r = *this;
        const int n = r.num.trailingZeros();
        r.num = r.num.shiftedRight(n);
        const int d = r.den.trailingZeros();
        r.den = r.den.shiftedRight(d);
        r.exponent += n - d;
        if (r.num.isZero()) r.exponent = 0;
        return r;
    }
};

inline Rational negated(Rational r) {
    r.negative = !r.negative;
    return r;
}

// A zero sum of two zeros is -0 only when both are; any other exact cancellation is +0.
inline Rational operator+(const Rational& a, const Rational& b) {
    if (a.isZero() && b.isZero()) return Rational::of(a.negative && b.negative, Natural());
    if (a.isZero()) return b;
    if (b.isZero()) return a;
    const int low = std::min(a.exponent, b.exponent);
    const Natural x = (a.num * b.den).shiftedLeft(a.exponent - low);
    const Natural y = (b.num * a.den).shiftedLeft(b.exponent - low);
    Rational r;
    r.den = a.den * b.den;
    r.exponent = low;
    if (a.negative == b.negative) {
        r.negative = a.negative;
        r.num = x + y;
    } else {
        const int order = compare(x, y);
        if (order == 0) return Rational::of(false, Natural());
        r.negative = order > 0 ? a.negative : b.negative;
        r.num = order > 0 ? x - y : y - x;
    }
    return r.normalized();
}

inline Rational operator-(const Rational& a, const Rational& b) {
    return a + negated(b);
}

inline Rational operator*(const Rational& a, const Rational& b) {
    Rational r{a.negative != b.negative, a.num * b.num, a.den * b.den, a.exponent + b.exponent};
    return r.normalized();
}

// b not zero.
inline Rational operator/(const Rational& a, const Rational& b) {
    Rational r{a.negative != b.negative, a.num * b.den, a.den * b.num, a.exponent - b.exponent};
    return r.normalized();
}

inline int compareMagnitudes(const Rational& a, const Rational& b) {
    const int low = std::min(a.exponent, b.exponent);
    return compare((a.num * b.den).shiftedLeft(a.exponent - low),
                   (b.num * a.den).shiftedLeft(b.exponent - low));
}

// A binary format: values are whole multiples of 2^minQuantum, at most `precision` bits of
// significand, below 2^overflow.
struct Format {
    int precision;
    int minQuantum;
    int overflow;
};
inline constexpr Format ExtendedFormat{64, -16445, 16384};
inline constexpr Format DoubleFormat{53, -1074, 1024};
inline constexpr Format SingleFormat{24, -149, 128};

// floor(log2 |r|) for r not zero.
inline int binaryOrder(const Rational& r) {
    const int k = r.num.bitLength() - r.den.bitLength();
    const int order =
        k >= 0 ? compare(r.num, r.den.shiftedLeft(k)) : compare(r.num.shiftedLeft(-k), r.den);
    return (order >= 0 ? k : k - 1) + r.exponent;
}

// r rounded to a whole multiple of 2^quantum, to nearest, ties to even.
inline Rational roundToQuantum(const Rational& r, int quantum) {
    if (r.isZero()) return r;
    const int shift = r.exponent - quantum;
    Natural q, rest;
    const Natural divisor = shift >= 0 ? r.den : r.den.shiftedLeft(-shift);
    Natural::divide(shift >= 0 ? r.num.shiftedLeft(shift) : r.num, divisor, q, rest);
    const int half = compare(rest.shiftedLeft(1), divisor);
    if (half > 0 || (half == 0 && q.bit(0))) q = q + Natural(1);
    return Rational::of(r.negative, q, quantum);
}

struct Rounded {
    bool overflow = false;
    Rational value;
};

// r rounded into the format; overflow when the rounded magnitude reaches 2^overflow.
inline Rounded roundTo(const Rational& r, Format format) {
    if (r.isZero()) return {false, r};
    const int quantum = std::max(binaryOrder(r) - (format.precision - 1), format.minQuantum);
    Rational value = roundToQuantum(r, quantum);
    if (!value.isZero() && binaryOrder(value) >= format.overflow) return {true, {}};
    return {false, value};
}

// Finite doubles and singles exactly, by their bits.
inline Rational fromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    return Rational::of(bits >> 63 != 0,
                        Natural(biased == 0 ? fraction : fraction | std::uint64_t{1} << 52),
                        (biased == 0 ? 1 : biased) - 1075);
}

inline Rational fromSingle(float value) {
    return fromDouble(static_cast<double>(value));
}

inline Rational fromInteger(std::int64_t value) {
    const auto magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Rational::of(value < 0, Natural(magnitude));
}

// A value that a double holds exactly (one rounded to DoubleFormat or SingleFormat), as one.
inline double toDouble(const Rational& r) {
    const double magnitude =
        r.isZero() ? 0.0 : std::ldexp(static_cast<double>(r.num.low64()), r.exponent);
    return r.negative ? -magnitude : magnitude;
}

}  // namespace torvel::exact
