// The reader of one input file: whole lines, or one field at a time converted to a type.
//
// These are the lexical rules of both input files. A read takes exactly one line or field and the
// delimiter that belongs to it, and leaves everything else for the next read. The data end at the
// end of the file or at a Ctrl-Z (a device reader knows no Ctrl-Z); once met, the end is final.
// Every failure raises a RunError: 62 for a read that starts at the end of data, 14 for a line or
// field that takes too many bytes, 6 and 13 from the number conversions, and 70, 75 or 57 when the
// system refuses a read (the file is closed first).
//
// Every byte that one read skips, drops or keeps counts toward the text limit, the blanks before
// a field and those of the delimiter rule behind it too; only the bytes that end the line or
// field do not. So an endless run of blanks, NULs or LFs ends with RunError 14 as an endless line
// does.
//
// A numeric field is scanned once, in place in the read buffer; only a field that is more than a
// plain decimal number, or that crosses the end of a read block, is gathered byte by byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "host/host.h"
#include "textio/number_scan.h"

namespace torvel {

// The most bytes one read may skip, drop or keep; more are RunError 14.
inline constexpr std::size_t MaxTextLength = std::size_t{64} << 20;
// How much a reader asks of the system at a time: a whole data set in one or two reads.
inline constexpr std::size_t ReadBlockSize = std::size_t{64} << 10;

// The Ctrl-Z: the data of a file end at it, and nothing behind it is read.
inline constexpr char EndOfDataByte = 0x1A;

// Only a CR ends a line or a field; an LF right behind it belongs to that line end. An LF
// anywhere else ends nothing: a line keeps it, a field drops it.
inline constexpr char LineEndByte = '\r';
inline constexpr char LineFeedByte = '\n';
// Whether the byte at offset at of bytes is an LF that ends nothing, one behind no CR.
constexpr bool isLoneLineFeed(std::string_view bytes, std::size_t at) {
    return bytes[at] == LineFeedByte && (at == 0 || bytes[at - 1] != LineEndByte);
}

class TextReader {
public:
    // textLimit is MaxTextLength but for tests, which show the limit on small inputs.
    TextReader(Host& host, FileHandle handle, bool device, bool ownsHandle = true,
               std::size_t textLimit = MaxTextLength);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    Text readLine();
    // Reads a line as readLine does, and keeps nothing of it.
    void skipLine();
    // A plain decimal number, read in place: a sign, at most MaxKeptDigits digits and at most one
    // point. plain is false for any other field, which is then still to be read.
    struct PlainNumber {
        bool plain;
        bool negative;
        std::uint64_t digits;  // without the point
        int fractionDigits;    // behind the point
    };
    // The kinds of numeric read, and the plain numbers each converts without rounding or fault.
    enum class NumberKind { Integer16, Integer32, Single };
    template <NumberKind Kind>
    static constexpr bool convertsPlainly(const PlainNumber& n) {
        if constexpr (Kind == NumberKind::Integer16)
            return n.plain && n.fractionDigits == 0 && n.digits <= 32767;
        else if constexpr (Kind == NumberKind::Integer32)
            return n.plain && n.fractionDigits == 0 && n.digits <= 2147483647;
        else
            return n.plain && n.digits <= detail::MaxExactDigits;
    }
    static Int16 plainInt16(const PlainNumber& n) {
        return static_cast<Int16>(n.negative ? -static_cast<int>(n.digits)
                                             : static_cast<int>(n.digits));
    }
    static Int32 plainInt32(const PlainNumber& n) {
        return static_cast<Int32>(n.negative ? -static_cast<std::int64_t>(n.digits)
                                             : static_cast<std::int64_t>(n.digits));
    }
    // The one rounding of the exact quotient to double, then to single; below 10^18 it cannot
    // overflow. Rounding is symmetric, so the sign comes last; a zero is +0.
    static float plainSingle(const PlainNumber& n) {
        const auto magnitude = static_cast<float>(static_cast<double>(n.digits) /
                                                  detail::ExactPowersOfTen[n.fractionDigits]);
        return n.negative && n.digits != 0 ? -magnitude : magnitude;
    }

    // The common field, a plain decimal number, is read inline; everything else out of line.
    [[gnu::always_inline]] Int16 readInt16() {
        const PlainNumber n = readPlainNumber();
        if (convertsPlainly<NumberKind::Integer16>(n)) [[likely]] {
            ++numbersRead_;
            return plainInt16(n);
        }
        return int16Of(n.plain, n.negative, n.digits, n.fractionDigits);
    }
    [[gnu::always_inline]] Int32 readInt32() {
        const PlainNumber n = readPlainNumber();
        if (convertsPlainly<NumberKind::Integer32>(n)) [[likely]] {
            ++numbersRead_;
            return plainInt32(n);
        }
        return int32Of(n.plain, n.negative, n.digits, n.fractionDigits);
    }
    [[gnu::always_inline]] float readSingle() {
        const PlainNumber n = readPlainNumber();
        if (convertsPlainly<NumberKind::Single>(n)) [[likely]] {
            ++numbersRead_;
            return plainSingle(n);
        }
        return singleOf(n.plain, n.negative, n.digits, n.fractionDigits);
    }
    // A whole line of numeric fields at once, where the bytes allow: when every field is a plain
    // number that its kind converts plainly, all but the last end at a comma and the last at a CR
    // and an LF, all in the block at hand, fields holds them and the line is read as the reads of
    // each kind in turn would read it. Otherwise nothing is consumed, and false says that the
    // fields are to be read one at a time.
    template <NumberKind... Kinds>
    [[gnu::always_inline]] bool readPlainLine(PlainNumber (&fields)[sizeof...(Kinds)]);

    // counted: bytes read before that count toward this read's limit too.
    Text readText(std::size_t counted = 0);
    // True at the end of data; consumes nothing.
    bool atEnd();

    // Closes the file; a failed close is reported as the run-time error it gives.
    void close();
    bool isOpen() const { return open_; }
    FileHandle handle() const { return handle_; }

    // How many bytes of the file have been consumed: where reading stopped, for reports.
    std::size_t consumedBytes() const { return consumedBefore_ + position_; }
    // How many numeric fields have been read and converted whole: a caller that counted them
    // before a record learns which field a failure met.
    std::size_t numbersRead() const { return numbersRead_; }

    // From now on, appends every byte read from the file to copy, so that a caller who explains
    // the reading can see the bytes the reads passed over, without reading the file again.
    void copyBytesTo(Text* copy) { copy_ = copy; }
    // Reads what is left of the file after the reads, behind a Ctrl-Z too, into the copy; false
    // when the system refused a read, now or earlier. The reads themselves are over after it.
    bool readRest();

private:
    enum class Column { Numeric, UnquotedText, QuotedText, Line };
    static constexpr int EndOfData = -1;

    // The bytes one read may still skip, drop or keep.
    struct Budget {
        std::size_t left;
        void take() {
            if (left == 0) [[unlikely]]
                overrun();
            --left;
        }
        [[noreturn]] static void overrun();
    };

    // The bytes of a numeric field that decide its value, gathered one by one.
    struct NumericField;

    // The next byte, or EndOfData; the common case stays inline.
    int nextByte() {
        if (position_ < filled_) {
            const int c = static_cast<unsigned char>(buffer_[position_]);
            if (c != EndOfDataByte || device_) {
                ++position_;
                return c;
            }
        }
        return nextByteSlow();
    }
    int nextByteSlow();
    int endOfData();
    char* takeBlock();
    void stepBack() { --position_; }  // only ever over the byte just read
    void lineEndRule();
    void delimiterRule(Budget& budget);
    // The delimiter rule behind a plain number that took `taken` bytes of the budget.
    void delimiterRuleAfter(std::size_t taken);
    int firstFieldByte(Budget& budget);
    template <class Sink>
    void collect(Column column, int first, Budget& budget, Sink& sink);
    template <class Sink>
    void collectLine(Sink& sink);
    static const char* scanPlainNumber(const char* first, PlainNumber& n);
    template <NumberKind Kind, bool Last>
    static bool scanPlainField(const char*& p, PlainNumber& n);
    template <NumberKind... Kinds, std::size_t... Index>
    bool readPlainFields(PlainNumber* fields, std::index_sequence<Index...>);
    PlainNumber readPlainNumber();
    double readGeneralNumber();
    // The reads' ends for what is not a plain number in range.
    Int16 int16Of(bool plain, bool negative, std::uint64_t digits, int fractionDigits);
    Int32 int32Of(bool plain, bool negative, std::uint64_t digits, int fractionDigits);
    float singleOf(bool plain, bool negative, std::uint64_t digits, int fractionDigits);
    [[noreturn]] void failRead(HostFault fault);

    Host& host_;
    FileHandle handle_;
    bool device_;
    bool ownsHandle_;
    bool open_ = true;
    bool atEndFlag_ = false;
    bool failed_ = false;  // a read failed and closed the file
    std::size_t textLimit_;
    bool smallLimit_;  // smaller than a read block, as only tests make it
    // The bytes of the block read last, then a NUL behind them, where the scan of a plain number
    // stops without a bound of its own: in block_, which is taken at the first read and given
    // back at the end of data (so that the next file's reader finds its pages in use already),
    // or in NoData, a NUL alone, when there is no block.
    static constexpr char NoData[1] = {'\0'};
    std::unique_ptr<char[]> block_;
    const char* buffer_ = NoData;
    std::size_t position_ = 0;  // next byte in buffer_
    std::size_t filled_ = 0;
    std::size_t consumedBefore_ = 0;
    std::size_t numbersRead_ = 0;
    Text* copy_ = nullptr;
};

// Scans the plain decimal number that starts at first, behind any blanks, up to the byte that
// ends it, which it returns; nullptr when more digits than are kept make it no plain number.
[[gnu::always_inline]] inline const char* TextReader::scanPlainNumber(const char* first,
                                                                      PlainNumber& n) {
    const char* p = first;
    while (*p == ' ') ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* const digitsStart = p;
    std::uint64_t digits = 0;
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    for (; digit < 10; digit = static_cast<unsigned char>(*++p) - unsigned{'0'})
        digits = digits * 10 + digit;
    const char* fractionStart = p;
    const bool point = *p == '.';
    if (point) {
        fractionStart = ++p;
        digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        for (; digit < 10; digit = static_cast<unsigned char>(*++p) - unsigned{'0'})
            digits = digits * 10 + digit;
    }
    // With at most 18 digits every digit is kept; the scanner would cut a longer number. So
    // the number is shorter than the scanner's limit too.
    if (p - digitsStart > MaxKeptDigits && (p - digitsStart) - (point ? 1 : 0) > MaxKeptDigits)
        [[unlikely]]
        return nullptr;
    n = {true, negative, digits, static_cast<int>(p - fractionStart)};
    return p;
}

// The common numeric field, a plain decimal number that ends in this buffer at a comma, a blank
// or a CR, read where it stands. It holds no NUL, LF, TAB or Ctrl-Z, so its bytes are exactly
// what the collection keeps. Consumes nothing for any other field, and where the rest of the
// buffer is more than the budget (for the small limits of tests).
[[gnu::always_inline]] inline TextReader::PlainNumber TextReader::readPlainNumber() {
    PlainNumber n{false, false, 0, 0};
    if (smallLimit_ && filled_ - position_ > textLimit_) [[unlikely]]
        return n;
    const char* const first = buffer_ + position_;
    const char* const p = scanPlainNumber(first, n);
    if (p == nullptr) [[unlikely]]
        return {false, false, 0, 0};
    const char ending = *p;
    if (ending != ',' && ending != '\r' && ending != ' ') return {false, false, 0, 0};

    const auto taken = static_cast<std::size_t>(p - first);
    position_ += taken + 1;
    if (ending == '\r') {
        // Behind the data stands the NUL, so an LF seen here is in this buffer.
        if (p[1] == '\n')
            ++position_;
        else
            lineEndRule();
    } else if (ending == ' ') {
        delimiterRuleAfter(taken);
    }
    return n;
}

// One field of a plain line, as readPlainNumber reads it where it ends at a comma or, the last,
// at a CR with its LF; the read of its kind would then take the plain conversion.
template <TextReader::NumberKind Kind, bool Last>
[[gnu::always_inline]] inline bool TextReader::scanPlainField(const char*& p, PlainNumber& n) {
    const char* const end = scanPlainNumber(p, n);
    if (end == nullptr || !convertsPlainly<Kind>(n)) return false;
    if constexpr (!Last) {
        p = end + 1;
        return *end == ',';
    } else {
        // Behind the data stands the NUL, so an LF seen here is in this buffer.
        p = end + 2;
        return end[0] == '\r' && end[1] == '\n';
    }
}

template <TextReader::NumberKind... Kinds, std::size_t... Index>
[[gnu::always_inline]] inline bool TextReader::readPlainFields(PlainNumber* fields,
                                                               std::index_sequence<Index...>) {
    const char* p = buffer_ + position_;
    if (!(scanPlainField<Kinds, Index + 1 == sizeof...(Kinds)>(p, fields[Index]) && ...))
        return false;
    numbersRead_ += sizeof...(Kinds);
    position_ = static_cast<std::size_t>(p - buffer_);
    return true;
}

template <TextReader::NumberKind... Kinds>
[[gnu::always_inline]] inline bool TextReader::readPlainLine(
    PlainNumber (&fields)[sizeof...(Kinds)]) {
    if (smallLimit_) [[unlikely]]
        return false;
    return readPlainFields<Kinds...>(fields, std::make_index_sequence<sizeof...(Kinds)>());
}

}  // namespace torvel
