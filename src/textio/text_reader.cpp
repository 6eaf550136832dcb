#include "textio/text_reader.h"

#include <string_view>

#include "base/run_error.h"
#include "textio/host_faults.h"
#include "textio/number_scan.h"

namespace torvel {

namespace {

// Gathers a line or a text field of at most limit bytes. Its capacity doubles, but where that
// would pass half the limit it takes the whole limit at once: a text is never copied from more
// than half the limit, and a text of the limit's length costs about that much memory.
struct TextSink {
    Text& text;
    std::size_t limit;
    void put(char c) {
        if (text.size() == text.capacity()) [[unlikely]]
            grow();
        text.push_back(c);
    }
    void grow() {
        const std::size_t doubled = 2 * text.capacity();
        text.reserve(doubled > limit / 2 && limit > text.capacity() ? limit : doubled);
    }
};

// Takes a line that is read only to be passed over.
struct NoSink {
    void put(char) {}
};

}  // namespace

// What the scanner looks at of a numeric field gathered byte by byte: the bytes behind its
// leading skip, as far as they decide the value. Nothing is kept of the rest, however long.
struct TextReader::NumericField {
    bool skipping = true;
    std::size_t size = 0;
    char bytes[NumberDecidingBytes];

    void put(char c) {
        if (skipping && isLeadingSkip(c)) return;
        skipping = false;
        if (size < NumberDecidingBytes) bytes[size++] = c;
    }
};

TextReader::TextReader(Host& host, FileHandle handle, bool device, bool ownsHandle,
                       std::size_t textLimit)
    : host_(host),
      handle_(handle),
      device_(device),
      ownsHandle_(ownsHandle),
      textLimit_(textLimit),
      smallLimit_(textLimit < ReadBlockSize) {}

TextReader::~TextReader() {
    if (open_ && ownsHandle_) host_.closeFile(handle_);
}

void TextReader::close() {
    if (!open_) return;
    open_ = false;
    if (!ownsHandle_) return;
    if (HostFault fault = host_.closeFile(handle_); fault != HostFault::None)
        raiseRunError(errorNumberOf(fault, FileStep::Read, device_));
}

void TextReader::failRead(HostFault fault) {
    open_ = false;
    failed_ = true;
    if (ownsHandle_) host_.closeFile(handle_);
    raiseRunError(errorNumberOf(fault, FileStep::Read, device_));
}

void TextReader::Budget::overrun() {
    raiseRunError(ErrOutOfStringSpace);
}

char* TextReader::takeBlock() {
    // Not zero-filled: a fresh block's pages are touched only as far as a read fills them.
    if (!block_) block_.reset(new char[ReadBlockSize + 1]);
    return block_.get();
}

// The end flag, and the block given back: what it still holds is never delivered.
int TextReader::endOfData() {
    atEndFlag_ = true;
    consumedBefore_ += position_;
    position_ = filled_ = 0;
    buffer_ = NoData;
    block_.reset();
    return EndOfData;
}

// At the end of the buffer, at a Ctrl-Z, or at the end of data.
int TextReader::nextByteSlow() {
    if (atEndFlag_) return EndOfData;
    if (position_ == filled_) {
        consumedBefore_ += filled_;
        position_ = filled_ = 0;
        buffer_ = NoData;
        char* const block = takeBlock();
        std::size_t got = 0;
        if (HostFault fault = host_.readFile(handle_, block, ReadBlockSize, got);
            fault != HostFault::None)
            failRead(fault);
        if (got == 0) return endOfData();
        filled_ = got;
        block[got] = '\0';
        buffer_ = block;
        if (copy_ != nullptr) copy_->append(block, got);
    }
    int c = static_cast<unsigned char>(buffer_[position_]);
    // The Ctrl-Z and all behind it are never delivered.
    if (c == EndOfDataByte && !device_) return endOfData();
    ++position_;
    return c;
}

void TextReader::lineEndRule() {
    int c = nextByte();
    if (c != LineFeedByte && c != EndOfData) stepBack();
}

void TextReader::delimiterRule(Budget& budget) {
    int c;
    while ((c = nextByte()) == ' ') budget.take();
    if (c == '\r')
        lineEndRule();
    else if (c != ',' && c != EndOfData)
        stepBack();
}

// Skips the blanks before a field and gives its first byte.
int TextReader::firstFieldByte(Budget& budget) {
    int c;
    while ((c = nextByte()) == ' ') budget.take();
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    return c;
}

// Collects one field or line from its first byte on: what each byte does depends on the column.
// Every byte but those that end it is taken from the budget.
template <class Sink>
void TextReader::collect(Column column, int first, Budget& budget, Sink& sink) {
    bool afterLineFeed = false;  // the last byte read for the field was an LF
    for (int c = first; c != EndOfData; c = nextByte()) {
        bool keep = true;
        switch (c) {
            case '\0':
                // Dropped, but read: a CR after it is no CR right after an LF.
                budget.take();
                afterLineFeed = false;
                continue;
            case '\r':
                if (column == Column::QuotedText) break;
                if (afterLineFeed) {
                    keep = column == Column::Line;
                    break;
                }
                lineEndRule();
                return;
            case '\n':
                keep = column != Column::UnquotedText;
                break;
            case ',':
                if (column == Column::Numeric || column == Column::UnquotedText) return;
                break;
            case ' ':
                if (column == Column::Numeric) {
                    delimiterRule(budget);
                    return;
                }
                break;
            case '"':
                if (column == Column::QuotedText) {
                    delimiterRule(budget);
                    return;
                }
                break;
            default:
                break;
        }
        budget.take();
        afterLineFeed = c == '\n';
        if (keep) sink.put(static_cast<char>(c));
    }
}

template <class Sink>
void TextReader::collectLine(Sink& sink) {
    Budget budget{textLimit_};
    const int c = nextByte();
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    collect(Column::Line, c, budget, sink);
}

Text TextReader::readLine() {
    Text line;
    TextSink sink{line, textLimit_};
    collectLine(sink);
    return line;
}

void TextReader::skipLine() {
    NoSink sink;
    collectLine(sink);
}

void TextReader::delimiterRuleAfter(std::size_t taken) {
    Budget budget{textLimit_ - taken};
    delimiterRule(budget);
}

double TextReader::readGeneralNumber() {
    Budget budget{textLimit_};
    NumericField field;
    const int first = firstFieldByte(budget);
    collect(Column::Numeric, first, budget, field);
    return parseNumber(std::string_view(field.bytes, field.size));
}

Int16 TextReader::int16Of(bool plain, bool negative, std::uint64_t digits, int fractionDigits) {
    const auto value = plain ? roundToInt16(plainDecimalValue(digits, fractionDigits, negative))
                             : roundToInt16(readGeneralNumber());
    ++numbersRead_;
    return value;
}

Int32 TextReader::int32Of(bool plain, bool negative, std::uint64_t digits, int fractionDigits) {
    const auto value = plain ? roundToInt32(plainDecimalValue(digits, fractionDigits, negative))
                             : roundToInt32(readGeneralNumber());
    ++numbersRead_;
    return value;
}

float TextReader::singleOf(bool plain, bool negative, std::uint64_t digits, int fractionDigits) {
    const auto value = plain ? roundToSingle(plainDecimalValue(digits, fractionDigits, negative))
                             : roundToSingle(readGeneralNumber());
    ++numbersRead_;
    return value;
}

Text TextReader::readText(std::size_t counted) {
    if (counted > textLimit_) Budget::overrun();
    Budget budget{textLimit_ - counted};
    const int c = firstFieldByte(budget);
    Text bytes;
    TextSink sink{bytes, budget.left};
    if (c == '"') {
        budget.take();
        collect(Column::QuotedText, nextByte(), budget, sink);
        return bytes;
    }

    collect(Column::UnquotedText, c, budget, sink);
    // Cut in place: a field may be as long as the limit.
    std::size_t start = bytes.find_first_not_of(" \t\n");
    if (start == Text::npos) return {};
    if (bytes[start] == '"') {
        std::size_t close = bytes.find('"', start + 1);
        if (close != Text::npos) bytes.erase(close);
        bytes.erase(0, start + 1);
        return bytes;
    }
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    bytes.erase(0, start);
    return bytes;
}

bool TextReader::readRest() {
    if (failed_) return false;
    if (!open_) return true;
    endOfData();
    char* const block = takeBlock();
    bool complete = true;
    for (;;) {
        std::size_t got = 0;
        if (host_.readFile(handle_, block, ReadBlockSize, got) != HostFault::None) {
            complete = false;
            break;
        }
        if (got == 0) break;
        if (copy_ != nullptr) copy_->append(block, got);
    }
    block_.reset();
    return complete;
}

bool TextReader::atEnd() {
    if (nextByte() == EndOfData) return true;
    stepBack();
    return false;
}

}  // namespace torvel
