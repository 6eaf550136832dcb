#include "textio/number_format.h"

#include <array>
#include <cstdint>
#include <utility>

#include "textio/portable.h"

namespace torvel {

namespace {

// Enough limbs of nine decimal digits for the longest exact expansion of a single: that of the one
// just below 2^-125, (2^24 - 1) * 5^149 / 10^149, has 112 digits.
constexpr int MaxLimbs = 14;
constexpr std::uint32_t LimbBase = 1000000000;

// An unsigned whole number in base 10^9, least significant limb first.
class DecimalInteger {
  public:
    explicit DecimalInteger(std::uint32_t value) {
        while (value != 0) {
            limbs_[used_++] = value % LimbBase;
            value /= LimbBase;
        }
    }

    // A limb is below 2^30, so limb * factor + carry fits 64 bits for any 32-bit factor.
    void multiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < used_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product % LimbBase);
            carry = product / LimbBase;
        }
        while (carry != 0) {
            limbs_[used_++] = static_cast<std::uint32_t>(carry % LimbBase);
            carry /= LimbBase;
        }
    }

    Text digits() const {
        std::array<char, MaxLimbs * 9> text{};
        char* const end = text.data() + text.size();
        char* first = end;
        for (int i = 0; i < used_; ++i) {
            std::uint32_t rest = limbs_[i];
            for (int place = 0; place < 9; ++place) {
                *--first = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
        }
        while (first != end && *first == '0') ++first;
        return Text(first, end);
    }

  private:
    std::array<std::uint32_t, MaxLimbs> limbs_{};
    int used_ = 0;
};

// A positive decimal number 0.digits x 10^pointPlace: the first digit is not 0, and pointPlace
// counts the digits that stand before the point (0 or less when the number is below 0.1).
struct DecimalNumber {
    Text digits;
    int pointPlace;
};

// The exact value of a finite, non-zero single's magnitude. Every single is m * 2^k with m below
// 2^24, so its expansion is finite: m * 2^k for k >= 0, and m * 5^-k / 10^-k for k < 0.
DecimalNumber exactMagnitude(float value) {
    const std::uint32_t bits = bitCast<std::uint32_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;
    if (biasedExponent != 0) {
        mantissa |= 0x800000;
        exponent = biasedExponent - 150;
    }

    DecimalInteger whole(mantissa);
    int pointShift = 0;
    for (; exponent >= 31; exponent -= 31) whole.multiplyBy(std::uint32_t{1} << 31);
    if (exponent > 0) whole.multiplyBy(std::uint32_t{1} << exponent);
    for (; exponent <= -13; exponent += 13) {
        whole.multiplyBy(1220703125);  // 5^13
        pointShift -= 13;
    }
    for (; exponent < 0; ++exponent) {
        whole.multiplyBy(5);
        pointShift -= 1;
    }

    Text digits = whole.digits();
    const int pointPlace = static_cast<int>(digits.size()) + pointShift;
    return {std::move(digits), pointPlace};
}

// Adds one unit in the last place; a carry out of the first digit makes the number 1 followed by
// zeros, one decimal place longer.
void incrementLastDigit(DecimalNumber& number) {
    for (auto digit = number.digits.rbegin(); digit != number.digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    number.digits.front() = '1';
    ++number.pointPlace;
}

// Rounds to nearest at the given number of significant digits, padding with zeros when the number
// is shorter. An exact tie goes to the even digit. Rounding a tie away from zero would differ only
// where the last kept digit is even, and there it cannot carry, so no earlier digit depends on it.
DecimalNumber roundToDigits(DecimalNumber number, std::size_t places) {
    if (number.digits.size() <= places) {
        number.digits.resize(places, '0');
        return number;
    }
    const char firstDropped = number.digits[places];
    const bool moreDropped = number.digits.find_first_not_of('0', places + 1) != Text::npos;
    number.digits.resize(places);
    const bool lastIsOdd = (number.digits.back() - '0') % 2 == 1;
    if (firstDropped > '5' || (firstDropped == '5' && (moreDropped || lastIsOdd))) {
        incrementLastDigit(number);
    }
    return number;
}

// The cut to 7 places looks only at the 8th digit of the 16, not at the value behind them.
DecimalNumber cutToSeven(DecimalNumber number) {
    const bool roundUp = number.digits[7] >= '5';
    number.digits.resize(7);
    if (roundUp) incrementLastDigit(number);
    return number;
}

Text twoDigitExponent(int magnitude) {
    Text text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

Text formatSingle(float value) {
    if (value == 0.0f) return "0";

    DecimalNumber number = cutToSeven(roundToDigits(exactMagnitude(value), 16));
    number.digits.erase(number.digits.find_last_not_of('0') + 1);

    const Text& digits = number.digits;
    const int count = static_cast<int>(digits.size());
    const int before = number.pointPlace;  // places before the point
    const int exponent = before - count;   // the number is digits x 10^exponent

    Text text = value < 0.0f ? "-" : "";
    if (before <= 7 && exponent >= -7) {
        if (before <= 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-before), '0');
            text += digits;
        } else if (before >= count) {
            text += digits;
            text.append(static_cast<std::size_t>(before - count), '0');
        } else {
            text += digits.substr(0, before);
            text += '.';
            text += digits.substr(before);
        }
    } else {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text += digits.substr(1);
        }
        const int power = before - 1;
        text += 'E';
        text += power < 0 ? '-' : '+';
        text += twoDigitExponent(power < 0 ? -power : power);
    }
    return text;
}

Text formatLong(Int32 value) {
    // Through the unsigned magnitude, so that -2147483648 needs no special case.
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0u - magnitude;
    Text digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return value < 0 ? "-" + digits : digits;
}

}  // namespace torvel
