/*
 * Turns times, numbers, lists and file contents into the wording that the check prints. The
 * functions keep no state between calls, so they can be called in any order. shownText and
 * quotedText share one escaping loop, and channelLabel goes through it too. writeNineDigits and
 * differenceText share scaledDecimal, which does the rounding in whole numbers; where it refuses a
 * value, both fall back on snprintf and so give the same text more slowly.
 */
#include "check/check_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "run/run_end.h"
#include "textio/words.h"

namespace torvel {

namespace {

Text twoDigits(long long value) {
    const Text digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

Text clockText(Int32 seconds) {
    const long long t = seconds;
    long long day = t / 86400;
    // Division cuts towards zero, so a negative time with a remainder needs one day less. For -600
    // the quotient is 0 and the day becomes -1, which leaves 85800 seconds in the day:
    // '23:50:00-1d'. An exact -86400 has no remainder and stays at day -1.
    if (t % 86400 < 0) --day;
    const long long inDay = t - day * 86400;
    Text text =
        twoDigits(inDay / 3600) + ":" + twoDigits(inDay / 60 % 60) + ":" + twoDigits(inDay % 60);
    // Only the plus is added here, since to_string writes the minus itself.
    if (day != 0) text += (day > 0 ? "+" : "") + std::to_string(day) + "d";
    return text;
}

Text durationText(long long seconds) {
    long long s = seconds;
    Text sign;
    if (s < 0) {
        sign = "-";
        s = -s;
    }
    if (s < 60) return sign + std::to_string(s) + " s";
    Text text;
    if (s < 3600) {
        text = std::to_string(s / 60) + " min";
    } else {
        text = std::to_string(s / 3600) + " h " + twoDigits(s / 60 % 60) + " min";
    }
    // Seconds are left out when they are 0, but minutes are written after hours even then: 7200
    // gives '2 h 00 min' and 3605 gives '1 h 00 min 5 s'.
    if (s % 60 != 0) text += " " + std::to_string(s % 60) + " s";
    return sign + text;
}

namespace {

Text escaped(const Text& text, bool quoted, bool highBytes) {
    Text out;
    for (char c : text) {
        // The comparisons below need the byte as 0 to 255; as a signed char, a byte from 80h on
        // would be below 20h and be escaped even when highBytes is false.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            // Backslashes are escaped only inside quotes. In shownText a backslash from the file
            // stays as it is, so there a literal '\t' of two characters looks the same as an
            // escaped tab.
            out += "\\r";
        } else if (quoted && (c == '\\' || c == '"')) {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F || (highBytes && byte >= 0x80)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Text shownText(const Text& text, bool highBytes) {
    return escaped(text, false, highBytes);
}

Text quotedText(const Text& text) {
    return "\"" + escaped(text, true, true) + "\"";
}

Text joinedText(const std::vector<Text>& parts, const Text& last) {
    Text text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The last separator stands only before the final part, so a single part gets none and an
        // empty list gives an empty text.
        if (k > 0) text += k + 1 == parts.size() ? last : ", ";
        text += parts[k];
    }
    return text;
}

Text rowsText(const std::vector<int>& rows) {
    std::vector<Text> spans;
    for (std::size_t k = 0; k < rows.size();) {
        std::size_t end = k;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
        // Two in a row are named each; three or more as a span.
        if (end == k + 1) end = k;
        spans.push_back(end == k ? std::to_string(rows[k])
                                 : std::to_string(rows[k]) + " to " + std::to_string(rows[end]));
        // Where a pair was cut back to its first row, this goes on with the second row, which then
        // starts a span of its own. For 1, 3, 5, 6, 7 the spans are '1', '3' and '5 to 7'.
        k = end + 1;
    }
    return (rows.size() == 1 ? "row " : "rows ") + joinedText(spans);
}

namespace {

// |value| times 10^scale, cut to a whole number and rounded to the nearest (ties to even, as
// printf rounds), both exact; false where scale is outside 0 to 22 or the result needs more than
// 64 bits.
struct Scaled {
    unsigned long long whole = 0;
    unsigned long long rounded = 0;
};

bool scaledDecimal(double value, int scale, Scaled& scaled) {
    __extension__ typedef unsigned __int128 Wide;
    // The upper limit on scale keeps the product within 128 bits: 53 bits of significand and about
    // 74 bits for 10^22.
    if (!std::isfinite(value) || scale < 0 || scale > 22) return false;
    int exponent = 0;
    // frexp gives a fraction from 0.5 to below 1, so 53 binary places more make it a whole number
    // with no bit lost.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // |value| is significand * 2^shift, and significand * 10^scale stays below 2^127.
    const auto significand = static_cast<unsigned long long>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    Wide product = significand;
    for (int k = 0; k < scale; ++k) product *= 10;
    Wide whole = 0, rounded = 0;
    if (shift >= 0) {
        // Tests the bits that the shift would push past 64 before shifting, since they would be
        // lost without notice afterwards.
        if (shift >= 64 || (product >> (64 - shift)) != 0) return false;
        whole = rounded = product << shift;
    } else if (-shift < 128) {
        // drop is at least 1 here, so the shift by drop - 1 that makes the half is valid.
        const int drop = -shift;
        whole = product >> drop;
        const Wide rest = product - (whole << drop);
        const Wide half = Wide(1) << (drop - 1);
        // A tie goes to the even neighbour: at scale 0, 2.5 gives whole 2 and rounded 2, while 3.5
        // gives whole 3 and rounded 4.
        rounded = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
    } else {
        return false;
    }
    // rounded is never less than whole, so this one test covers both.
    if (rounded > ~0ull) return false;
    scaled.whole = static_cast<unsigned long long>(whole);
    scaled.rounded = static_cast<unsigned long long>(rounded);
    return true;
}

// The digits of value, count of them with leading zeros, into at; returns the end.
char* writeDigits(unsigned long long value, int count, char* at) {
    // Fills from the right; digits beyond count are dropped, so the caller must pass a count that
    // is large enough.
    for (int k = count - 1; k >= 0; --k) {
        at[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + count;
}

}  // namespace

char* writeNineDigits(double value, char* at) {
    constexpr unsigned long long Low = 100000000, High = 1000000000;
    Scaled scaled;
    // The decimal exponent of the first digit: a guess from the logarithm, then made sure.
    int exponent = value != 0 && std::isfinite(value)
                       ? static_cast<int>(std::floor(std::log10(std::fabs(value))))
                       : 0;
    bool found = false;
    // The logarithm can be one off near a power of ten. The guess is right when the cut value has
    // nine digits, that is Low or more and below High; otherwise the exponent moves by one and the
    // scaling is done again. The cut value is tested, not the rounded one, so that rounding up to
    // ten digits is not taken for a wrong guess.
    for (int tries = 0; tries < 3 && !found && value != 0; ++tries) {
        if (!scaledDecimal(value, 8 - exponent, scaled)) break;
        if (scaled.whole < Low)
            --exponent;
        else if (scaled.whole >= High)
            ++exponent;
        else
            found = true;
    }
    // Zero, infinities, NaN and values whose scale falls outside 0 to 22 end here, so an exponent
    // above 8 or below -14 is left to snprintf.
    if (!found) return at + std::snprintf(at, 25, "%.9g", value);
    unsigned long long digits = scaled.rounded;
    // Rounding can carry into a tenth digit: 999999999.7 is cut to 999999999 but rounds to
    // 1000000000, so it becomes 100000000 with exponent 9 and is written '1e+09'.
    if (digits == High) {
        digits = Low;
        ++exponent;
    }
    char text[9];
    writeDigits(digits, 9, text);
    int used = 9;  // without the trailing zeros
    while (used > 1 && text[used - 1] == '0') --used;
    if (std::signbit(value)) *at++ = '-';
    const auto copy = [&](int from, int to) {
        for (int k = from; k < to; ++k) *at++ = text[k];
    };
    // The same limits by which '%.9g' changes to exponent notation.
    if (exponent < -4 || exponent >= 9) {
        copy(0, 1);
        if (used > 1) {
            *at++ = '.';
            copy(1, used);
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        return writeDigits(static_cast<unsigned long long>(size), size >= 100 ? 3 : 2, at);
    }
    if (exponent < 0) {
        *at++ = '0';
        *at++ = '.';
        // For 0.00125 the exponent is -3, so two zeros follow the point before the digits 125.
        for (int k = exponent + 1; k < 0; ++k) *at++ = '0';
        copy(0, used);
        return at;
    }
    // Copies past used on purpose: 1200 has two digits without its trailing zeros, but its whole
    // part needs all four.
    copy(0, exponent + 1);
    if (used > exponent + 1) {
        *at++ = '.';
        copy(exponent + 1, used);
    }
    return at;
}

Text differenceText(double value) {
    if (value == 0) return "0";
    // Fixed notation with four significant digits, however small the difference.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 0.01234 the magnitude is -2, which gives five decimals. The limit of 15 means that
    // differences below 1e-12 show fewer than four significant digits.
    const int decimals = std::clamp(3 - magnitude, 0, 15);
    char buffer[48];
    Scaled scaled;
    if (!scaledDecimal(value, decimals, scaled)) {
        std::snprintf(buffer, sizeof buffer, "%+.*f", decimals, value);
        return buffer;
    }
    // As printf's "%+.*f": the sign, the whole part, and the decimals with their zeros.
    unsigned long long power = 1;
    for (int k = 0; k < decimals; ++k) power *= 10;
    // rounded holds the number without its point: 0.01234 gives 1234 with power 100000, so the
    // whole part is 0 and the rest is written in five places as 01234.
    const unsigned long long whole = scaled.rounded / power;
    char* at = buffer;
    *at++ = std::signbit(value) ? '-' : '+';
    at = std::to_chars(at, buffer + 24, whole).ptr;
    if (decimals > 0) {
        *at++ = '.';
        at = writeDigits(scaled.rounded % power, decimals, at);
    }
    return Text(buffer, at);
}

Text countText(long long count, const Text& singular, const Text& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

Text torvelErrorLine(const RunError& error) {
    return runErrorLine(error);
}

Text positionText(const SourceFile& file, std::size_t offset) {
    const Text bytes = "byte offset " + std::to_string(offset);
    if (offset < file.bytes.size())
        return "line " + std::to_string(file.lineOf(offset)) + ", " + bytes;
    std::size_t lines = file.lineStarts.size();
    // A last line start at or past the end of the bytes begins a line that holds nothing, so it is
    // not counted.
    if (lines > 0 && file.lineStarts.back() >= file.bytes.size()) --lines;
    return "the end of the file, after line " + std::to_string(lines) + ", " + bytes;
}

Text wrapText(const Text& text, std::size_t width, const Text& indent) {
    Text out;
    out.reserve(text.size() + (text.size() / (width / 2 + 1) + 1) * (indent.size() + 1));
    std::size_t lineStart = 0;  // in out
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == Text::npos) end = text.size();
        const std::string_view word = std::string_view(text).substr(at, end - at);
        // A line that holds only its indent takes the next word whatever its length. A word longer
        // than width therefore stands alone and runs over instead of being cut.
        const bool lineEmpty = out.size() == lineStart || out.size() - lineStart == indent.size();
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > width) {
            out += "\n";
            lineStart = out.size();
            out += indent;
        } else if (at > 0) {
            // Each blank ends a word, even an empty one, so runs of blanks are kept. Callers rely
            // on this when they pass a text that already has its margin and padded columns.
            out += ' ';
        }
        out += word;
        at = end + 1;
    }
    return out;
}

Text referenceDayText(const DataSet& data) {
    if (data.reads.empty()) return "day 0";
    Text text = "day " + std::to_string(data.reads.front().referenceDay);
    // The first record is passed over because its day already opens the text; later ones add a
    // part only where they change the day.
    for (const RecordRead& read : data.reads)
        if (read.number > 1 && read.referenceDay != read.referenceDayBefore)
            text += "; from line " + std::to_string(data.results.lineOf(read.start)) + " on, day " +
                    std::to_string(read.referenceDay);
    return text;
}

Text channelLabel(const DataSet& data, int channel, bool highBytes) {
    const Text name = trimText(data.channelName(channel));
    return name.empty() ? "channel " + std::to_string(channel + 1) : shownText(name, highBytes);
}

}  // namespace torvel
