// Test support: the field and line reader and the number scanning as they were before the reader
// scanned numeric fields in place (every field collected into a string, then scanned), kept
// unchanged as the reference that the differential test and the reader's fuzzer hold the
// TextReader to. Not part of the library; nothing but tests includes it.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/host.h"
#include "base/run_error.h"
#include "base/text.h"

namespace torvel::reference {

inline constexpr std::size_t MaxTextLength = std::size_t{64} << 20;
inline constexpr std::size_t ReadBlockSize = std::size_t{64} << 10;


namespace scan {

// The scanner never looks further than this many bytes into a number.
inline constexpr std::size_t ScanLimit = 255;

// Decimal digits beyond these are dropped, not rounded: 10^18 - 1 still fits in 64 bits.
inline constexpr int MaxKeptDigits = 18;

// Any exponent past this gives infinity or zero already; clamping keeps the sum in range of int.
inline constexpr long ExponentClamp = 1'000'000;

inline bool isLeadingSkip(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

inline bool isIgnoredInDecimal(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// What stands behind a number, if it is a type letter.
enum class TypeLetter { None, Int16, Int32, Other };

inline TypeLetter typeLetterOf(char c) {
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
inline void checkTypeLetter(TypeLetter letter, bool wholeNumber, double value) {
    bool fits = true;
    if (letter == TypeLetter::Int16) {
        fits = wholeNumber && value >= -32768.0 && value <= 32767.0;
    } else if (letter == TypeLetter::Int32) {
        fits = wholeNumber && value >= -2147483648.0 && value <= 2147483647.0;
    }
    if (!fits) raiseRunError(ErrTypeMismatch);
}

// significand * 10^exponent, correctly rounded; significand is not 0 and has `digits` digits.
inline double scaleDecimal(std::uint64_t significand, int digits, long exponent) {
    // Both factors exact in double, so the one rounding of the product or quotient is the
    // correct one; this covers the numbers of ordinary files without the text round trip.
    static constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significand <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double exact = static_cast<double>(significand);
        return exponent >= 0 ? exact * ExactPowers[exponent] : exact / ExactPowers[-exponent];
    }
    // At most 18 digits, 'e' and a clamped exponent.
    char buffer[48];
    char* p = std::to_chars(buffer, buffer + 20, significand).ptr;
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, exponent).ptr;

    double value = 0.0;
    const auto result = std::from_chars(buffer, p, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range leaves the value alone; the place of the leading digit tells which side.
        if (exponent + digits - 1 > 0) raiseRunError(ErrOverflow);
        return 0.0;
    }
    return value;
}

// `text` starts where the leading skip stopped and holds at most ScanLimit bytes.
inline double scanDecimal(std::string_view text) {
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
        value = scaleDecimal(significand, keptDigits, scale + exponent);
        // An underflow to zero stays +0, as a written zero does.
        if (negative && value != 0.0) value = -value;
    }

    if (next(c)) checkTypeLetter(typeLetterOf(c), anyDigit && !point && !exponentMark, value);
    return value;
}

// `text` starts right behind the ampersand.
inline double scanRadix(std::string_view text) {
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
inline double roundHalfEven(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}

}  // namespace scan

using namespace scan;

inline double parseNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isLeadingSkip(text[start])) ++start;
    if (start < text.size() && text[start] == '&') return scanRadix(text.substr(start + 1));
    return scanDecimal(text.substr(start, ScanLimit));
}

inline Int16 roundToInt16(double value) {
    if (!std::isfinite(value)) raiseRunError(ErrOverflow);
    const double whole = roundHalfEven(value);
    if (whole < -32768.0 || whole > 32767.0) raiseRunError(ErrOverflow);
    return static_cast<Int16>(whole);
}

inline Int32 roundToInt32(double value) {
    if (!std::isfinite(value)) raiseRunError(ErrOverflow);
    const double whole = roundHalfEven(value);
    if (whole < -2147483648.0 || whole > 2147483647.0) raiseRunError(ErrOverflow);
    return static_cast<Int32>(whole);
}

inline float roundToSingle(double value) {
    // Halfway between the largest single and 2^128: from here on a value rounds to infinity.
    constexpr double SingleOverflow = 0x1.ffffffp127;
    if (!(std::fabs(value) < SingleOverflow)) raiseRunError(ErrOverflow);
    const float single = static_cast<float>(value);
    return single == 0.0f ? 0.0f : single;
}


class TextReader {
public:
    TextReader(Host& host, FileHandle handle, bool device, bool ownsHandle = true);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    Text readLine();
    Int16 readInt16();
    Int32 readInt32();
    float readSingle();
    Text readText();
    bool atEnd();

    void close();
    bool isOpen() const { return open_; }
    std::size_t consumedBytes() const { return consumedBefore_ + position_; }
    void copyBytesTo(Text* copy) { copy_ = copy; }
    bool readRest();

private:
    enum class Column { Numeric, UnquotedText, QuotedText, Line };
    static constexpr int EndOfData = -1;
    static constexpr int CtrlZ = 0x1A;

    int nextByte() {
        if (position_ < filled_) {
            const int c = static_cast<unsigned char>(buffer_[position_]);
            if (c != CtrlZ || device_) {
                ++position_;
                return c;
            }
        }
        return nextByteSlow();
    }
    int nextByteSlow();
    void stepBack();
    Text collect(Column column, int first);
    Text collectNumericField();
    void lineEndRule();
    void delimiterRule();
    void failRead(HostFault fault);

    Host& host_;
    FileHandle handle_;
    bool device_;
    bool ownsHandle_;
    bool open_ = true;
    bool atEndFlag_ = false;
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    std::size_t consumedBefore_ = 0;
    Text* copy_ = nullptr;
};

inline int readFaultNumber(HostFault fault, bool device) {
    if (fault == HostFault::Locked) return ErrPermissionDenied;
    return device ? ErrDeviceIO : ErrPathFileAccess;
}

inline TextReader::TextReader(Host& host, FileHandle handle, bool device, bool ownsHandle)
    : host_(host), handle_(handle), device_(device), ownsHandle_(ownsHandle),
      buffer_(ReadBlockSize) {}

inline TextReader::~TextReader() {
    if (open_ && ownsHandle_) host_.closeFile(handle_);
}

inline void TextReader::close() {
    if (!open_) return;
    open_ = false;
    if (!ownsHandle_) return;
    if (HostFault fault = host_.closeFile(handle_); fault != HostFault::None)
        raiseRunError(readFaultNumber(fault, device_));
}

inline void TextReader::failRead(HostFault fault) {
    open_ = false;
    failed_ = true;
    if (ownsHandle_) host_.closeFile(handle_);
    raiseRunError(readFaultNumber(fault, device_));
}

// At the end of the buffer, at a Ctrl-Z, or at the end of data.
inline int TextReader::nextByteSlow() {
    if (atEndFlag_) return EndOfData;
    if (position_ == filled_) {
        consumedBefore_ += filled_;
        position_ = filled_ = 0;
        std::size_t got = 0;
        if (HostFault fault = host_.readFile(handle_, buffer_.data(), buffer_.size(), got);
            fault != HostFault::None)
            failRead(fault);
        if (got == 0) {
            atEndFlag_ = true;
            return EndOfData;
        }
        filled_ = got;
        if (copy_ != nullptr) copy_->append(buffer_.data(), got);
    }
    int c = static_cast<unsigned char>(buffer_[position_]);
    if (c == CtrlZ && !device_) {
        // The Ctrl-Z and all behind it are never delivered.
        atEndFlag_ = true;
        return EndOfData;
    }
    ++position_;
    return c;
}

// Only ever the byte just read, which is still in the buffer.
inline void TextReader::stepBack() { --position_; }

inline void TextReader::lineEndRule() {
    int c = nextByte();
    if (c != '\n' && c != EndOfData) stepBack();
}

inline void TextReader::delimiterRule() {
    int c;
    do {
        c = nextByte();
    } while (c == ' ');
    if (c == '\r')
        lineEndRule();
    else if (c != ',' && c != EndOfData)
        stepBack();
}

// Collects one field or line from its first byte on: what each byte does depends on the column.
inline Text TextReader::collect(Column column, int first) {
    Text bytes;
    bool afterLineFeed = false;  // the last byte read for the field was an LF
    for (int c = first; c != EndOfData; c = nextByte()) {
        bool keep = true;
        switch (c) {
            case '\0':
                // Dropped, but read: a CR after it is no CR right after an LF.
                afterLineFeed = false;
                continue;
            case '\r':
                if (column == Column::QuotedText) break;
                if (afterLineFeed) {
                    keep = column == Column::Line;
                    break;
                }
                lineEndRule();
                return bytes;
            case '\n':
                keep = column != Column::UnquotedText;
                break;
            case ',':
                if (column == Column::Numeric || column == Column::UnquotedText) return bytes;
                break;
            case ' ':
                if (column == Column::Numeric) {
                    delimiterRule();
                    return bytes;
                }
                break;
            case '"':
                if (column == Column::QuotedText) {
                    delimiterRule();
                    return bytes;
                }
                break;
            default:
                break;
        }
        afterLineFeed = c == '\n';
        if (keep) {
            if (bytes.size() >= MaxTextLength) raiseRunError(ErrOutOfStringSpace);
            bytes.push_back(static_cast<char>(c));
        }
    }
    return bytes;
}

inline Text TextReader::readLine() {
    int c = nextByte();
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    return collect(Column::Line, c);
}

inline Text TextReader::collectNumericField() {
    int c;
    do {
        c = nextByte();
    } while (c == ' ');
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    return collect(Column::Numeric, c);
}

inline Int16 TextReader::readInt16() { return roundToInt16(parseNumber(collectNumericField())); }

inline Int32 TextReader::readInt32() { return roundToInt32(parseNumber(collectNumericField())); }

inline float TextReader::readSingle() { return roundToSingle(parseNumber(collectNumericField())); }

inline Text TextReader::readText() {
    int c;
    do {
        c = nextByte();
    } while (c == ' ');
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    if (c == '"') return collect(Column::QuotedText, nextByte());

    const Text bytes = collect(Column::UnquotedText, c);
    std::size_t start = bytes.find_first_not_of(" \t\n");
    if (start == Text::npos) return {};
    if (bytes[start] == '"') {
        std::size_t close = bytes.find('"', start + 1);
        return bytes.substr(start + 1, close == Text::npos ? Text::npos : close - start - 1);
    }
    std::size_t last = bytes.find_last_not_of(' ');
    return bytes.substr(start, last - start + 1);
}

inline bool TextReader::readRest() {
    if (failed_) return false;
    if (!open_) return true;
    atEndFlag_ = true;
    consumedBefore_ += position_;
    position_ = filled_ = 0;
    for (;;) {
        std::size_t got = 0;
        if (host_.readFile(handle_, buffer_.data(), buffer_.size(), got) != HostFault::None)
            return false;
        if (got == 0) return true;
        if (copy_ != nullptr) copy_->append(buffer_.data(), got);
    }
}

inline bool TextReader::atEnd() {
    if (nextByte() == EndOfData) return true;
    stepBack();
    return false;
}

}  // namespace torvel::reference
