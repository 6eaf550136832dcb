// Three facilities of the C++20 library that an older library lacks (the one of the WebAssembly
// build of the page): the source location, bit_cast and the scanning of a double with
// from_chars. Where the library has them, the names in torvel are the standard facilities
// themselves; the stand-ins in torvel::fallback take their place only where they are missing.
// The stand-ins are compiled everywhere, so that the native tests compare them with the standard.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return fallback::fromChars(first, last, value);
#endif
}

}  // namespace torvel
