#include "textio/number_format.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/portable.h"

namespace torvel {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t Pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The largest k for which m * 5^k stays below 2^128 for every m below 2^24.
constexpr int MaxWideFivePower = 44;

// 10^0 to 10^38, every power of ten below 2^128, and 5^0 to 5^44.
struct Powers {
    Wide ten[39];
    Wide five[MaxWideFivePower + 1];
    constexpr Powers() : ten(), five() {
        ten[0] = five[0] = 1;
        for (int n = 1; n < 39; ++n) ten[n] = ten[n - 1] * 10;
        for (int n = 1; n <= MaxWideFivePower; ++n) five[n] = five[n - 1] * 5;
    }
};
constexpr Powers Power;

// The first 17 significant digits of a positive number's exact decimal expansion, as a whole
// number from 10^16 to 10^17 - 1, whether any digit behind them is not 0, and how many places
// stand before the point.
struct LeadingDigits {
    std::uint64_t digits;
    bool moreNonZero;
    int pointPlace;
};

constexpr int Leading = 17;
constexpr std::uint64_t TenTo9 = Pow10(9);
constexpr std::uint64_t TenTo16 = Pow10(16);

[[gnu::always_inline]] inline int digitCount(Wide n) {
    const auto top = static_cast<std::uint64_t>(n >> 64);
    const int bits = 128 - (top != 0 ? std::countl_zero(top)
                                     : 64 + std::countl_zero(static_cast<std::uint64_t>(n)));
    // bits * log10(2) or one more; 1233 / 4096 gives the first for every length up to 128 bits.
    const int count = (bits * 1233) >> 12;
    return n >= Power.ten[count] ? count + 1 : count;
}

// n / 10^cut for the largest values: a division.
[[gnu::noinline]] LeadingDigits leadingByDivision(Wide n, int cut, int pointPlace) {
    const Wide divisor = Power.ten[cut];
    const Wide quotient = n / divisor;
    return {static_cast<std::uint64_t>(quotient), quotient * divisor != n, pointPlace};
}

// The value m * 5^k * 2^e / 10^k for e = 0 or k = 0, m not 0 and below 2^24, with m * 5^k and
// m * 2^e below 2^128.
[[gnu::always_inline]] inline LeadingDigits leadingOf(std::uint32_t m, int k, int e) {
    const Wide n = e > 0 ? Wide{m} << e : Wide{m} * Power.five[k];
    const int count = digitCount(n);
    const int pointPlace = count - k;
    const int cut = count - Leading;  // the places below the leading 17
    if (cut <= 0) {
        return {static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(Power.ten[-cut]), false,
                pointPlace};
    }
    if (cut > k) return leadingByDivision(n, cut, pointPlace);
    // n / 10^cut = m * 5^(k - cut) / 2^cut: a shift, and its dropped bits are the rest; cut is
    // at most 22.
    const Wide shifted = Wide{m} * Power.five[k - cut];
    const auto low = static_cast<std::uint64_t>(shifted);
    return {static_cast<std::uint64_t>(shifted >> cut), (low << (64 - cut)) != 0, pointPlace};
}

// Enough limbs of nine decimal digits for the longest exact expansion of a single: that of the one
// just below 2^-125, (2^24 - 1) * 5^149 / 10^149, has 112 digits.
constexpr int MaxLimbs = 14;
constexpr std::uint32_t LimbBase = 1000000000;

// The values whose expansion does not fit 128 bits, the smallest ones: m * 5^k / 10^k, the
// whole number m * 5^k in base 10^9.
[[gnu::noinline]] LeadingDigits leadingOfSmall(std::uint32_t mantissa, int k) {
    std::uint32_t limbs[MaxLimbs] = {};
    int used = 0;
    for (std::uint32_t rest = mantissa; rest != 0; rest /= LimbBase)
        limbs[used++] = rest % LimbBase;
    const auto multiplyBy = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(product % LimbBase);
            carry = product / LimbBase;
        }
        for (; carry != 0; carry /= LimbBase)
            limbs[used++] = static_cast<std::uint32_t>(carry % LimbBase);
    };
    int rest = k;
    for (; rest >= 13; rest -= 13) multiplyBy(1220703125);  // 5^13
    for (; rest > 0; --rest) multiplyBy(5);

    // The digits, most significant first, without the leading zeros of the top limb.
    int topDigits = 0;
    for (std::uint32_t top = limbs[used - 1]; top != 0; top /= 10) ++topDigits;
    const int count = topDigits + 9 * (used - 1);
    std::uint64_t digits = 0;
    int taken = 0;
    bool moreNonZero = false;
    for (int i = used - 1; i >= 0; --i) {
        const int places = i == used - 1 ? topDigits : 9;
        std::uint32_t divisor = static_cast<std::uint32_t>(Pow10(places - 1));
        for (int place = 0; place < places; ++place, divisor /= 10) {
            const std::uint32_t digit = limbs[i] / divisor % 10;
            if (taken < Leading) {
                digits = digits * 10 + digit;
                ++taken;
            } else if (digit != 0) {
                moreNonZero = true;
            }
        }
    }
    for (; taken < Leading; ++taken) digits *= 10;
    return {digits, moreNonZero, count - k};
}

// A finite, non-zero single's magnitude. Every single is m * 2^e with m below 2^24, so its
// expansion is finite: m * 2^e for e >= 0, and m * 5^-e / 10^-e for e < 0.
[[gnu::always_inline]] inline LeadingDigits leadingOf(float value) {
    const std::uint32_t bits = bitCast<std::uint32_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (biasedExponent != 0) {
        mantissa |= 0x800000;
        exponent = biasedExponent - 150;
    }
    if (exponent >= 0) return leadingOf(mantissa, 0, exponent);
    const int k = -exponent;
    if (k > MaxWideFivePower) return leadingOfSmall(mantissa, k);
    return leadingOf(mantissa, k, 0);
}

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void writePair(char* out, std::uint32_t pair) {
    out[0] = DigitPairs[2 * pair];
    out[1] = DigitPairs[2 * pair + 1];
}

// The seven digits of a whole number below 10^7, leading zeros included.
void writeSeven(char* out, std::uint32_t value) {
    const std::uint32_t high = value / 1000;  // 4 digits
    const std::uint32_t low = value % 1000;   // 3 digits
    writePair(out, high / 100);
    writePair(out + 2, high % 100);
    out[4] = static_cast<char>('0' + low / 100);
    writePair(out + 5, low % 100);
}

// Copies count digits of eight, in one move of all eight: the text has room behind.
char* copy(char* out, const char* from, int count) {
    std::memcpy(out, from, 8);
    return out + count;
}

}  // namespace

Text formatSingle(float value) {
    if (value == 0.0f) return "0";

    // Rounded to 16 places, ties to even; then cut to 7 by the 8th of those 16 alone.
    const LeadingDigits leading = leadingOf(value);
    std::uint64_t sixteen = leading.digits / 10;
    const auto seventeenth = static_cast<unsigned>(leading.digits % 10);
    int before = leading.pointPlace;  // places before the point
    if (seventeenth > 5 || (seventeenth == 5 && (leading.moreNonZero || (sixteen & 1) != 0))) {
        if (++sixteen == TenTo16) {
            sixteen = TenTo16 / 10;
            ++before;
        }
    }
    auto seven = static_cast<std::uint32_t>(sixteen / TenTo9);
    if (sixteen / (TenTo9 / 10) % 10 >= 5) {
        if (++seven == 10000000) {
            seven = 1000000;
            ++before;
        }
    }
    char digits[16] = {};  // seven, and room for the moves of eight from any of them
    writeSeven(digits, seven);
    int count = 7;
    while (digits[count - 1] == '0') --count;
    const int exponent = before - count;  // the number is digits x 10^exponent

    // At most 13 bytes: '-', 7 digits, the point and E+dd; and room for the moves of eight.
    char text[24];
    char* out = text;
    if (value < 0.0f) *out++ = '-';
    if (before <= 7 && exponent >= -7) {
        if (before <= 0) {
            *out++ = '.';
            for (int i = 0; i < -before; ++i) *out++ = '0';
            out = copy(out, digits, count);
        } else if (before >= count) {
            out = copy(out, digits, count);
            for (int i = 0; i < before - count; ++i) *out++ = '0';
        } else {
            out = copy(out, digits, before);
            *out++ = '.';
            out = copy(out, digits + before, count - before);
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = copy(out, digits + 1, count - 1);
        }
        const int power = before - 1;
        *out++ = 'E';
        *out++ = power < 0 ? '-' : '+';
        // Singles lie between 10^-46 and 10^39: two digits.
        writePair(out, static_cast<std::uint32_t>(power < 0 ? -power : power));
        out += 2;
    }
    return Text(text, static_cast<std::size_t>(out - text));
}

Text formatLong(Int32 value) {
    // Through the unsigned magnitude, so that -2147483648 needs no special case.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0u - magnitude;
    char text[12];
    char* first = text + sizeof text;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = '-';
    return Text(first, static_cast<std::size_t>(text + sizeof text - first));
}

}  // namespace torvel
