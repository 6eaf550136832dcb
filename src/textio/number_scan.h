// Number scanning: the one reading of number texts, shared by the numeric field reads of
// TextReader and by parseNumber, and the conversions of a scanned value to int16, int32 and single.
//
// Locale-independent and exact: decimal numbers keep at most 18 significant digits (by truncation)
// and are rounded once to double; radix numbers (&H, &O, &) are read as 16- or 32-bit integers.
// Any bytes are accepted; a number is looked at for no more than 255 bytes. Failures raise
// RunError 6 "Overflow" or 13 "Type mismatch"; a text that holds no number gives +0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace torvel {

// The scanner looks at no more than this many bytes of a number, counted from where the leading
// skip stops (for a radix number, from behind its prefix).
inline constexpr std::size_t NumberScanLimit = 255;
// So this many bytes behind the leading skip decide the value of any number text: the ampersand,
// the radix letter and the bytes within the limit.
inline constexpr std::size_t NumberDecidingBytes = NumberScanLimit + 2;
// Decimal digits beyond these are dropped, not rounded: 10^18 - 1 still fits in 64 bits.
inline constexpr int MaxKeptDigits = 18;

// The bytes skipped before a number.
inline bool isLeadingSkip(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The number at the start of the text, as a double; whatever follows it is ignored. Never -0.
double parseNumber(std::string_view text);

// What parseNumber gives for a plain decimal number, a sign and at most MaxKeptDigits digits with
// at most one point, and nothing else: digits is their value without the point, fractionDigits
// the number of digits behind it. The common case inline.
inline double plainDecimalValue(std::uint64_t digits, int fractionDigits, bool negative);

// Conversions of a scanned value (round to nearest, ties to even);
// out of range, infinity and NaN are RunError 6. A single too small to hold the value gives +0
// or a subnormal.
Int16 roundToInt16(double value);
Int32 roundToInt32(double value);
inline float roundToSingle(double value);

namespace detail {

// Both factors exact in double, so that the one rounding of a quotient is the correct one.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t MaxExactDigits = std::uint64_t{1} << 53;

double scaledPlainDecimal(std::uint64_t digits, int fractionDigits, bool negative);
[[noreturn]] void singleOverflow();

}  // namespace detail

inline double plainDecimalValue(std::uint64_t digits, int fractionDigits, bool negative) {
    if (digits > detail::MaxExactDigits || fractionDigits >= 23) [[unlikely]]
        return detail::scaledPlainDecimal(digits, fractionDigits, negative);
    const double value = static_cast<double>(digits) / detail::ExactPowersOfTen[fractionDigits];
    return negative && digits != 0 ? -value : value;
}

inline float roundToSingle(double value) {
    // Halfway between the largest single and 2^128: from here on a value rounds to infinity.
    constexpr double SingleOverflow = 0x1.ffffffp127;
    if (!(value < SingleOverflow && value > -SingleOverflow)) [[unlikely]]
        detail::singleOverflow();
    const float single = static_cast<float>(value);
    return single == 0.0f ? 0.0f : single;
}

}  // namespace torvel
