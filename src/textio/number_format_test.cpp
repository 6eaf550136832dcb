#include "textio/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace torvel {
namespace {

struct SingleCase {
    float value;
    const char* text;
};

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

void expectTexts(const std::vector<SingleCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(formatSingle(c.value), c.text)
            << "bits " << std::hex << std::bit_cast<std::uint32_t>(c.value);
    }
}

// Each literal is rounded by the compiler to the nearest single, as the examples are meant.
TEST(FormatSingleTest, WorkedExamples) {
    expectTexts({
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {-1.0f, "-1"},
        {0.5f, ".5"},
        {-0.5f, "-.5"},
        {0.05f, ".05"},
        {2.5f, "2.5"},
        {100.0f, "100"},
        {123.45f, "123.45"},
        {-123.456f, "-123.456"},
        {273.15f, "273.15"},
        {1.0f / 3.0f, ".3333333"},
        {2.0f / 3.0f, ".6666667"},
        {12345.67f, "12345.67"},
        {123456.7f, "123456.7"},
        {1000000.0f, "1000000"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1234566.5f, "1234567"},
        {1234567.5f, "1234568"},
        {12345678.0f, "1.234568E+07"},
        {10000000.0f, "1E+07"},
        {16777216.0f, "1.677722E+07"},
        {1E10f, "1E+10"},
        {0.1234567f, ".1234567"},
        {0.01234567f, "1.234567E-02"},
        {0.0012345f, ".0012345"},
        {0.000123f, ".000123"},
        {0.00001f, ".00001"},
        {0.00001234f, "1.234E-05"},
        {0.000001f, ".000001"},
        {1E-7f, ".0000001"},
        {1.5E-7f, "1.5E-07"},
        {1E-8f, "1E-08"},
        {-0.001f, "-.001"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    });
}

TEST(FormatSingleTest, CarryThroughAllSevenDigitsShortensText) {
    expectTexts({
        {0.01f, ".01"},          // 0.00999999977648258...
        {0.000001f, ".000001"},  // 0.000000999999997475...
        {1.23E-6f, "1.23E-06"},  // 0.00000122999995255...: now 8 places after the point
        {-0.01f, "-.01"},
    });
}

// The 8th of the 16 digits decides, not the value behind it. For singles the two never part: in
// no single's exact expansion does a 4 in the 8th place stand before eight nines that the rounding
// to 16 digits carries into a 5.
TEST(FormatSingleTest, EighthDigitDecidesTheCut) {
    expectTexts({
        {99999995.0f, "9.999999E+07"},  // the single 99999992: its 8th digit, 2, is dropped
        {0.99999994f, ".9999999"},      // 0.999999940395...: 8th digit 4
        {fromBits(0x3DCCCCCC), "9.999999E-02"},  // below 0.1: 0.0999999940395...
        {12345.67f, "12345.67"},                 // 12345.669921875: 8th digit 9 carries
    });
}

TEST(FormatSingleTest, HalvesRoundAwayFromZero) {
    expectTexts({
        {1234567.5f, "1234568"},
        {-1234567.5f, "-1234568"},
        {1234566.5f, "1234567"},
        {-1234566.5f, "-1234567"},
        {8388607.5f, "8388608"},
        {-1000000.5f, "-1000001"},
        {1000000.4375f, "1000000"},
    });
}

// Every single in [1024, 2048) with an odd significand is m * 2^-13, exactly 17 digits ending in
// 5: a tie at the 16th digit. Either way of settling it gives the same text.
TEST(FormatSingleTest, TieAtTheSixteenthDigitDoesNotShowInTheText) {
    expectTexts({
        {fromBits(0x44800001), "1024"},  // 1024.0001220703125
        {fromBits(0x44FFFFFF), "2048"},  // 2047.9998779296875
    });
}

TEST(FormatSingleTest, SubnormalsUseTheExponentForm) {
    expectTexts({
        {fromBits(0x00000001), "1.401298E-45"},  // 1.40129846432481707...E-45
        {fromBits(0x00000002), "2.802597E-45"},  // 2.80259692864963414...E-45
        {fromBits(0x00000003), "4.203895E-45"},  // 4.20389539297445121...E-45
        {fromBits(0x007FFFFF), "1.175494E-38"},  // 1.17549421069244107...E-38
        {fromBits(0x00800000), "1.175494E-38"},  // smallest normal, 1.17549435082228750...E-38
        {fromBits(0x80000001), "-1.401298E-45"},
    });
}

TEST(FormatSingleTest, FormChangesAtSevenPlacesEachSideOfThePoint) {
    expectTexts({
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {-10000000.0f, "-1E+07"},
        {1E-7f, ".0000001"},    // 1.00000001168...E-7
        {1.2E-6f, ".0000012"},  // 1.20000004244...E-6
        {0.1234567f, ".1234567"},
        {0.01234567f, "1.234567E-02"},
        {1.1E-7f, "1.1E-07"},
        {1E-8f, "1E-08"},
    });
}

TEST(FormatLongTest, DecimalWithMinusForNegatives) {
    const struct {
        Int32 value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {86400, "86400"},
        {-5, "-5"},
        {10, "10"},
        {-100, "-100"},
        {2147483647, "2147483647"},
        {std::numeric_limits<Int32>::min(), "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLong(c.value), c.text) << c.value;
}

// An independent route to the same text: the exact expansion by long division and multiplication
// on a string of decimal digits, the rounding through whole numbers, ties away from zero, and the
// form chosen by counting the places of the fixed form.
class ReferenceFormatter {
public:
    static std::string format(float value) {
        if (value == 0.0f) return "0";
        const std::string sign = value < 0.0f ? "-" : "";
        int exponent = 0;
        const float fraction = std::frexp(std::fabs(value), &exponent);
        // fraction * 2^24 is a whole number below 2^24, also for subnormals.
        auto significand = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
        exponent -= 24;

        std::string digits = std::to_string(significand);
        int before = static_cast<int>(digits.size());
        for (; exponent > 0; exponent -= std::min(exponent, MaxStep)) {
            multiplyByPowerOfTwo(digits, before, std::min(exponent, MaxStep));
        }
        for (; exponent < 0; exponent += std::min(-exponent, MaxStep)) {
            divideByPowerOfTwo(digits, std::min(-exponent, MaxStep));
        }
        const auto leadingZeros = digits.find_first_not_of('0');
        digits.erase(0, leadingZeros);
        before -= static_cast<int>(leadingZeros);
        digits.append(17, '0');

        // 16 digits, then 7, each as a whole number with half a unit added.
        std::uint64_t sixteen = std::stoull(digits.substr(0, 16)) + (digits[16] >= '5' ? 1 : 0);
        std::string rounded = std::to_string(sixteen);
        if (rounded.size() > 16) ++before;
        std::uint64_t seven = std::stoull(rounded.substr(0, 7)) + (rounded[7] >= '5' ? 1 : 0);
        std::string kept = std::to_string(seven);
        if (kept.size() > 7) {
            ++before;
            kept.pop_back();
        }
        while (kept.back() == '0') kept.pop_back();

        return sign + layOut(kept, before);
    }

private:
    // 10 * 2^MaxStep fits 64 bits: it bounds a digit * 2^p + carry and a remainder * 10 + digit.
    static constexpr int MaxStep = 56;

    static void multiplyByPowerOfTwo(std::string& digits, int& before, int power) {
        std::uint64_t carry = 0;
        char* const begin = digits.data();
        for (char* d = begin + digits.size(); d != begin;) {
            --d;
            const std::uint64_t product = (std::uint64_t(*d - '0') << power) + carry;
            *d = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        if (carry != 0) {
            const std::string front = std::to_string(carry);
            digits.insert(0, front);
            before += static_cast<int>(front.size());
        }
    }

    // x / 2^p = x * 5^p / 10^p: exactly p more digits after the end, and the place of the point
    // stays where it was.
    static void divideByPowerOfTwo(std::string& digits, int power) {
        digits.append(static_cast<std::size_t>(power), '0');
        const std::uint64_t mask = (std::uint64_t{1} << power) - 1;
        std::uint64_t remainder = 0;
        char* const end = digits.data() + digits.size();
        for (char* d = digits.data(); d != end; ++d) {
            const std::uint64_t part = remainder * 10 + std::uint64_t(*d - '0');
            *d = static_cast<char>('0' + (part >> power));
            remainder = part & mask;
        }
    }

    static std::string layOut(const std::string& kept, int before) {
        // The digits in a field of zeros wide enough for any single, split at the point.
        constexpr int Margin = 48;
        std::string padded(Margin, '0');
        padded += kept;
        padded.append(Margin, '0');
        const auto point = static_cast<std::size_t>(Margin + before);
        const char* const field = padded.data();
        std::size_t firstWhole = 0;
        while (firstWhole < point && field[firstWhole] == '0') ++firstWhole;
        std::size_t endAfter = padded.size();
        while (endAfter > point && field[endAfter - 1] == '0') --endAfter;
        const std::size_t wholePlaces = point - firstWhole;
        const std::size_t afterPlaces = endAfter - point;
        if (wholePlaces <= 7 && afterPlaces <= 7) {
            std::string text = padded.substr(firstWhole, wholePlaces);
            if (afterPlaces > 0) text += "." + padded.substr(point, afterPlaces);
            return text;
        }

        std::string text = kept.substr(0, 1);
        if (kept.size() > 1) text += "." + kept.substr(1);
        char power[16];
        std::snprintf(power, sizeof power, "E%+03d", before - 1);
        return text + power;
    }
};

TEST(ReferenceFormatterTest, AgreesWithTheWorkedExamples) {
    const SingleCase cases[] = {
        {0.5f, ".5"},
        {-123.456f, "-123.456"},
        {2.0f / 3.0f, ".6666667"},
        {1234566.5f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.01f, ".01"},
        {0.00001234f, "1.234E-05"},
        {1E-7f, ".0000001"},
        {99999992.0f, "9.999999E+07"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReferenceFormatter::format(c.value), c.text);
}

void expectAgreesWithReference(float value) {
    const Text text = formatSingle(value);
    const std::string expected = ReferenceFormatter::format(value);
    if (text != expected) {
        ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint32_t>(value) << ": '" << text
                      << "', expected '" << expected << "'";
    }
}

TEST(FormatSingleTest, AgreesWithReferenceOnRandomSingles) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 100000; ++i) {
        const float value = fromBits(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) expectAgreesWithReference(value);
    }
}

TEST(FormatSingleTest, AgreesWithReferenceOnBoundarySingles) {
    std::vector<float> values;
    // Powers of ten and a few singles on each side: carries through all nines, form switches.
    for (int power = -45; power <= 38; ++power) {
        const std::string written = "1E" + std::to_string(power);
        const float nearest = std::strtof(written.c_str(), nullptr);
        float below = nearest;
        float above = nearest;
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
            values.insert(values.end(), {below, above});
        }
        values.push_back(nearest);
    }
    // Subnormals: the smallest ones, the largest ones, and a spread between.
    for (std::uint32_t bits = 1; bits < 64; ++bits) values.push_back(fromBits(bits));
    for (std::uint32_t bits = 0x7FFFC0; bits <= 0x800040; ++bits) values.push_back(fromBits(bits));
    for (std::uint32_t bits = 1; bits < 0x800000; bits += 7919) values.push_back(fromBits(bits));
    // The largest singles.
    for (std::uint32_t bits = 0x7F7FFFC0; bits <= 0x7F7FFFFF; ++bits)
        values.push_back(fromBits(bits));
    // A spread of singles from 10^-8 to 10^-6 and from 10^6 to 10^8, where the form changes.
    for (std::uint32_t bits = 0x322BCC77; bits <= 0x358637BD; bits += 27983) {
        values.push_back(fromBits(bits));
    }
    for (std::uint32_t bits = 0x49742400; bits <= 0x4CBEBC20; bits += 27983) {
        values.push_back(fromBits(bits));
    }
    // Whole numbers around 10^7, where the fixed form ends, and halves below it.
    for (int whole = 9999900; whole <= 10000100; ++whole)
        values.push_back(static_cast<float>(whole));
    for (int whole = 1234500; whole <= 1234600; ++whole) values.push_back(whole + 0.5f);
    // Ties at the 16th digit: odd significands in [512, 2048).
    for (std::uint32_t bits = 0x44000001; bits < 0x45000000; bits += 2 * 4099) {
        values.push_back(fromBits(bits));
    }
    for (const float value : values) {
        expectAgreesWithReference(value);
        expectAgreesWithReference(-value);
    }
}

}  // namespace
}  // namespace torvel
