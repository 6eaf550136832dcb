// Facilities of the C++20 library that an older library lacks (the one of the WebAssembly
// build of the page): the source location, bit_cast, the scanning of a double with from_chars,
// the shortest text of a single with to_chars, and that of a double in fixed form. Where the library has them, the names in torvel
// are the standard facilities themselves; the stand-ins in torvel::fallback take their place only
// where they are missing. The stand-ins are compiled everywhere, so that the native tests compare
// them with the standard.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace torvel {

namespace fallback {

// The two members that error addresses use, filled at the call site as the standard one is.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE()) noexcept {
        SourceLocation where;
        where.file_ = file;
        where.line_ = line;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
};

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// from_chars of a double in the general format. strtod of the C locale rounds correctly; it
// reports a range error also for an exact subnormal, so the range is judged as from_chars judges
// it: by an infinite result, or by a zero from digits that are not all zero. strtod also takes
// leading blanks, a plus sign and hex forms, which the callers never give.
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const std::string text(first, last);
    char* end = nullptr;
    const double scanned = std::strtod(text.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    bool nonZeroDigit = false;
    for (std::size_t i = 0; i < used && text[i] != 'e' && text[i] != 'E'; ++i)
        nonZeroDigit = nonZeroDigit || (text[i] >= '1' && text[i] <= '9');
    if (std::isinf(scanned) || (scanned == 0.0 && nonZeroDigit))
        return {first + used, std::errc::result_out_of_range};
    value = scanned;
    return {first + used, std::errc()};
}

// to_chars of a single in its shortest form: the fewest significant digits that read back as
// the same single (of those, the nearest to it), written in fixed or exponent form, whichever is
// shorter, fixed on a tie; a whole number in fixed form with all its digits. snprintf and strtof
// of the C locale round correctly.
inline std::to_chars_result toChars(char* first, char* last, float value) {
    char text[64];
    std::size_t length = 0;
    if (value == 0) {
        length = static_cast<std::size_t>(
            std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-0" : "0"));
    } else {
        // The candidate m * 10^q reads back as the value.
        auto readsBack = [value](unsigned long long m, int q) {
            char candidate[48];
            std::snprintf(candidate, sizeof candidate, "%llue%d", m, q);
            return std::strtof(candidate, nullptr) == std::fabs(value);
        };
        unsigned long long m = 0;
        int q = 0;
        for (int digits = 1; digits <= 9; ++digits) {
            char rounded[48];
            std::snprintf(rounded, sizeof rounded, "%.*e", digits - 1,
                          static_cast<double>(std::fabs(value)));
            const char* e = std::strchr(rounded, 'e');
            m = 0;
            for (const char* c = rounded; c < e; ++c)
                if (*c != '.') m = m * 10 + static_cast<unsigned long long>(*c - '0');
            q = std::atoi(e + 1) - (digits - 1);
            if (readsBack(m, q)) break;
            // The nearest text of this many digits lies just outside; its neighbour on the other
            // side may still lie inside, where the interval of the value is wider.
            if (readsBack(m + 1, q)) {
                ++m;
                break;
            }
            if (readsBack(m - 1, q)) {
                --m;
                break;
            }
        }
        while (m % 10 == 0) {
            m /= 10;
            ++q;
        }
        char digits[24];
        const int count = std::snprintf(digits, sizeof digits, "%llu", m);
        const int exponent = q + count - 1;  // of the first digit
        std::string fixed = std::signbit(value) ? "-" : "";
        std::string exp = fixed;
        if (exponent >= count - 1) {
            // A whole number in fixed form shows all its digits exactly, as the standard one does.
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
            fixed += whole;
        } else if (exponent < 0) {
            fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            fixed += std::string(digits, static_cast<std::size_t>(exponent + 1)) + "." +
                     (digits + exponent + 1);
        }
        exp += digits[0];
        if (count > 1) exp += std::string(".") + (digits + 1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        exp += tail;
        const std::string& shortest = fixed.size() <= exp.size() ? fixed : exp;
        length = shortest.size();
        std::memcpy(text, shortest.data(), length);
    }
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

// to_chars of a double in fixed form and its shortest precision: the fewest significant digits
// that read back as the same double, written without an exponent. A finite value only.
inline std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    char text[400];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) != value) continue;
        const int exponent = std::atoi(std::strchr(text, 'e') + 1);
        const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
        const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
        std::memcpy(first, text, static_cast<std::size_t>(length));
        return {first + length, std::errc()};
    }
    return {last, std::errc::value_too_large};
}

}  // namespace fallback

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
using fallback::SourceLocation;
#endif

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return fallback::bitCast<To>(from);
#endif
}

inline std::to_chars_result toChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    return fallback::toChars(first, last, value);
#endif
}

inline std::to_chars_result toCharsFixed(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::fixed);
#else
    return fallback::toCharsFixed(first, last, value);
#endif
}

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return fallback::fromChars(first, last, value);
#endif
}

}  // namespace torvel
