#include "textio/number_scan.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/portable.h"
#include "base/run_error.h"

namespace torvel {

// The exact fast path of the decimal scaling needs double operations rounded once, to double.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

namespace {

constexpr std::size_t ScanLimit = NumberScanLimit;

// Any exponent past this gives infinity or zero already; clamping keeps the sum in range of int.
constexpr long ExponentClamp = 1'000'000;

bool isIgnoredInDecimal(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// What stands behind a number, if it is a type letter.
enum class TypeLetter { None, Int16, Int32, Other };

TypeLetter typeLetterOf(char c) {
    switch (c) {
        case '%':
            return TypeLetter::Int16;
        case '&':
            return TypeLetter::Int32;
        case '!':
        case '#':
            return TypeLetter::Other;
        default:
            return TypeLetter::None;
    }
}

// The integer type letters demand a plain whole number that fits their type.
void checkTypeLetter(TypeLetter letter, bool wholeNumber, double value) {
    bool fits = true;
    if (letter == TypeLetter::Int16) {
        fits = wholeNumber && value >= -32768.0 && value <= 32767.0;
    } else if (letter == TypeLetter::Int32) {
        fits = wholeNumber && value >= -2147483648.0 && value <= 2147483647.0;
    }
    if (!fits) raiseRunError(ErrTypeMismatch);
}

// significand * 10^exponent, correctly rounded; significand is not 0.
double scaleDecimal(std::uint64_t significand, long exponent) {
    // Both factors exact in double, so the one rounding of the product or quotient is the
    // correct one; this covers the numbers of ordinary files without the text round trip.
    if (significand <= detail::MaxExactDigits && exponent >= -22 && exponent <= 22) {
        const double exact = static_cast<double>(significand);
        return exponent >= 0 ? exact * detail::ExactPowersOfTen[exponent]
                             : exact / detail::ExactPowersOfTen[-exponent];
    }
    // At most 18 digits, 'e' and a clamped exponent.
    char buffer[48];
    char* p = std::to_chars(buffer, buffer + 20, significand).ptr;
    const long digits = p - buffer;
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, exponent).ptr;

    double value = 0.0;
    const auto result = fromChars(buffer, p, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range leaves the value alone; the place of the leading digit tells which side.
        if (exponent + digits - 1 > 0) raiseRunError(ErrOverflow);
        return 0.0;
    }
    return value;
}

// `text` starts where the leading skip stopped and holds at most ScanLimit bytes.
double scanDecimal(std::string_view text) {
    std::size_t i = 0;
    const auto skipIgnored = [&] {
        while (i < text.size() && isIgnoredInDecimal(text[i])) ++i;
    };
    const auto next = [&](char& c) {
        skipIgnored();
        if (i == text.size()) return false;
        c = text[i];
        return true;
    };
    char c = 0;

    bool negative = false;
    if (next(c) && (c == '+' || c == '-')) {
        negative = c == '-';
        ++i;
    }

    std::uint64_t significand = 0;
    int keptDigits = 0;
    long scale = 0;  // the power of ten of the last kept digit
    bool anyDigit = false;
    bool point = false;
    while (next(c)) {
        if (isDecimalDigit(c)) {
            anyDigit = true;
            if (significand == 0 && c == '0') {
                if (point) --scale;
            } else if (keptDigits < MaxKeptDigits) {
                significand = significand * 10 + static_cast<unsigned>(c - '0');
                ++keptDigits;
                if (point) --scale;
            } else if (!point) {
                ++scale;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }

    bool exponentMark = false;
    long exponent = 0;
    if (next(c) && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
        exponentMark = true;
        ++i;
        bool exponentNegative = false;
        if (next(c) && (c == '+' || c == '-')) {
            exponentNegative = c == '-';
            ++i;
        }
        while (next(c) && isDecimalDigit(c)) {
            exponent = std::min(exponent * 10 + (c - '0'), ExponentClamp);
            ++i;
        }
        if (exponentNegative) exponent = -exponent;
    }

    double value = 0.0;
    if (significand != 0) {
        value = scaleDecimal(significand, scale + exponent);
        // An underflow to zero stays +0, as a written zero does.
        if (negative && value != 0.0) value = -value;
    }

    if (next(c)) checkTypeLetter(typeLetterOf(c), anyDigit && !point && !exponentMark, value);
    return value;
}

// `text` starts right behind the ampersand.
double scanRadix(std::string_view text) {
    unsigned bitsPerDigit = 3;
    std::size_t prefix = 0;
    if (!text.empty()) {
        const char letter = text[0];
        if (letter == 'H' || letter == 'h') {
            bitsPerDigit = 4;
            prefix = 1;
        } else if (letter == 'O' || letter == 'o') {
            prefix = 1;
        }
    }
    text = text.substr(prefix, ScanLimit);

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const auto digitValue = [bitsPerDigit](char c) -> int {
        if (c >= '0' && c <= '7') return c - '0';
        if (bitsPerDigit == 3) return -1;
        if (c >= '8' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };

    std::uint32_t bits = 0;
    bool anyDigit = false;
    for (int digit = 0; i < text.size() && (digit = digitValue(text[i])) >= 0; ++i) {
        if (bits > (UINT32_MAX >> bitsPerDigit)) raiseRunError(ErrOverflow);
        bits = (bits << bitsPerDigit) | static_cast<std::uint32_t>(digit);
        anyDigit = true;
    }
    if (negative) bits = 0u - bits;

    const TypeLetter letter = i < text.size() ? typeLetterOf(text[i]) : TypeLetter::None;
    // An ampersand behind asks for the 32-bit reading; otherwise a value that fits in 16 bits is
    // read as a signed 16-bit integer, so &HFFFF is -1.
    double value = 0.0;
    if ((bits >> 16) == 0 && letter != TypeLetter::Int32) {
        value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    } else {
        value = static_cast<std::int32_t>(bits);
    }
    checkTypeLetter(letter, anyDigit, value);
    return value;
}

// Ties to even, worked out here so that it depends on no rounding mode; value is finite.
double roundHalfEven(double value) {
    // From 2^52 on every double is whole.
    if (!(std::fabs(value) < 0x1p52)) return value;
    // The whole part toward zero, and the fraction that it leaves, both exact.
    const auto truncated = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(truncated);
    const bool odd = (truncated & 1) != 0;
    std::int64_t whole = truncated;
    if (fraction > 0.5 || (fraction == 0.5 && odd)) ++whole;
    if (fraction < -0.5 || (fraction == -0.5 && odd)) --whole;
    return static_cast<double>(whole);
}

}  // namespace

double parseNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isLeadingSkip(text[start])) ++start;
    if (start < text.size() && text[start] == '&') return scanRadix(text.substr(start + 1));
    return scanDecimal(text.substr(start, ScanLimit));
}

namespace detail {

double scaledPlainDecimal(std::uint64_t digits, int fractionDigits, bool negative) {
    if (digits == 0) return 0.0;
    const double value = scaleDecimal(digits, -fractionDigits);
    return negative && value != 0.0 ? -value : value;
}

void singleOverflow() { raiseRunError(ErrOverflow); }

}  // namespace detail

Int16 roundToInt16(double value) {
    if (!std::isfinite(value)) raiseRunError(ErrOverflow);
    const double whole = roundHalfEven(value);
    if (whole < -32768.0 || whole > 32767.0) raiseRunError(ErrOverflow);
    return static_cast<Int16>(whole);
}

Int32 roundToInt32(double value) {
    if (!std::isfinite(value)) raiseRunError(ErrOverflow);
    const double whole = roundHalfEven(value);
    if (whole < -2147483648.0 || whole > 2147483647.0) raiseRunError(ErrOverflow);
    return static_cast<Int32>(whole);
}

}  // namespace torvel
