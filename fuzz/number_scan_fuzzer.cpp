// parseNumber and the conversions to int16, int32 and single on arbitrary text, each checked
// against an independent route where one exists: the C library's correctly rounded strtod for
// plain decimal numbers, a hand reading for plain hexadecimal ones, nearbyint for the integer
// roundings, and the formatted single read back with strtod.

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "textio/number_format.h"
#include "textio/number_scan.h"
#include "base/run_error.h"

namespace {

using namespace torvel;
using fuzz::check;

constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text when it is nothing but [sign] digits [point digits] [E [sign] digits], with at least one
// digit, at most 18 significant ones and a short exponent: the form strtod reads the same way.
bool isPlainDecimal(std::string_view text) {
    if (text.size() > 200) return false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0;
    int significant = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++digits;
            if (significant > 0 || text[i] != '0') ++significant;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || significant > 18) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t first = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == first || i - first > 6) return false;
    }
    return i == text.size();
}

// '&H' and one to eight hexadecimal digits, nothing else: the 16-bit reading when it fits 16 bits.
std::optional<double> plainHexadecimal(std::string_view text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h'))
        return std::nullopt;
    std::uint32_t bits = 0;
    for (char c : text.substr(2)) {
        int digit;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        bits = bits * 16 + static_cast<std::uint32_t>(digit);
    }
    if (bits <= 0xFFFF) return bits >= 0x8000 ? static_cast<double>(bits) - 65536.0 : bits;
    return bits >= 0x80000000u ? static_cast<double>(bits) - 4294967296.0 : bits;
}

template <typename Convert>
std::optional<int> errorOf(Convert convert) {
    try {
        convert();
    } catch (const RunError& error) {
        return error.number();
    }
    return std::nullopt;
}

void checkIntegerRounding(double value, double low, double high, double got,
                          std::optional<int> error) {
    const double expected = std::nearbyint(value);  // ties to even in the default rounding mode
    if (expected < low || expected > high) {
        check(error == Overflow, "an integer out of range gave no Overflow");
    } else {
        check(!error, "an integer in range failed", error.value_or(0));
        check(got == expected, "an integer rounding differs from nearbyint");
    }
}

// The reader's reading of a plain number in place, a sign and at most 18 digits with at most one
// point, gives what parseNumber gives.
void checkPlainDecimalValue(std::string_view text, double value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (isDigit(text[i])) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
            ++count;
            if (point) ++fraction;
        } else {
            return;  // an exponent
        }
    }
    if (count > MaxKeptDigits) return;
    check(plainDecimalValue(digits, fraction, negative) == value &&
              !std::signbit(plainDecimalValue(digits, fraction, negative)) == !std::signbit(value),
          "plainDecimalValue differs from parseNumber");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(std::fegetround() == FE_TONEAREST, "rounding mode changed");

    double value = 0;
    if (auto error = errorOf([&] { value = parseNumber(text); })) {
        check(*error == Overflow || *error == TypeMismatch, "unspecified parseNumber error",
              *error);
        if (isPlainDecimal(text)) {
            check(*error == Overflow, "a plain decimal gave an error other than Overflow", *error);
            check(std::isinf(std::strtod(text.c_str(), nullptr)),
                  "a plain decimal within range gave Overflow");
        }
        return 0;
    }
    check(std::isfinite(value), "parseNumber gave infinity or NaN");
    check(!std::signbit(value) || value != 0, "parseNumber gave -0");
    if (isPlainDecimal(text)) {
        const double expected = std::strtod(text.c_str(), nullptr);
        check(!std::isinf(expected), "a plain decimal out of range gave no Overflow");
        check(value == expected, "a plain decimal differs from strtod");
        checkPlainDecimalValue(text, value);
    }
    if (auto expected = plainHexadecimal(text))
        check(value == *expected, "a plain hexadecimal number read wrongly");

    Int16 int16 = 0;
    const auto int16Error = errorOf([&] { int16 = roundToInt16(value); });
    checkIntegerRounding(value, -32768, 32767, int16, int16Error);
    Int32 int32 = 0;
    const auto int32Error = errorOf([&] { int32 = roundToInt32(value); });
    checkIntegerRounding(value, -2147483648.0, 2147483647.0, int32, int32Error);

    float single = 0;
    const auto singleError = errorOf([&] { single = roundToSingle(value); });
    // Halfway between the largest single and 2^128 rounds up, to infinity.
    if (std::fabs(value) >= 0x1.ffffffp127) {
        check(singleError == Overflow, "a single out of range gave no Overflow");
        return 0;
    }
    check(!singleError, "a single in range failed", singleError.value_or(0));
    check(single == static_cast<float>(value), "roundToSingle differs from the conversion");

    // Seven significant digits: the text read back lies within half a unit of the seventh digit.
    const Text formatted = formatSingle(single);
    check(!formatted.empty() && formatted.find(' ') == Text::npos, "formatSingle gave blanks");
    char* end = nullptr;
    const double readBack = std::strtod(formatted.c_str(), &end);
    check(end == formatted.c_str() + formatted.size(), "formatSingle gave no number");
    check(std::fabs(readBack - single) <= 5.0001e-7 * std::fabs(single),
          "formatSingle strays more than half a unit of the seventh digit");
    return 0;
}
