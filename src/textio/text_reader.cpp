#include "textio/text_reader.h"

#include "textio/number_scan.h"
#include "textio/run_error.h"

namespace torvel {

namespace {

int readFaultNumber(HostFault fault, bool device) {
    if (fault == HostFault::Locked) return ErrPermissionDenied;
    return device ? ErrDeviceIO : ErrPathFileAccess;
}

}  // namespace

TextReader::TextReader(Host& host, FileHandle handle, bool device, bool ownsHandle)
    : host_(host), handle_(handle), device_(device), ownsHandle_(ownsHandle),
      buffer_(ReadBlockSize) {}

TextReader::~TextReader() {
    if (open_ && ownsHandle_) host_.closeFile(handle_);
}

void TextReader::close() {
    if (!open_) return;
    open_ = false;
    if (!ownsHandle_) return;
    if (HostFault fault = host_.closeFile(handle_); fault != HostFault::None)
        raiseRunError(readFaultNumber(fault, device_));
}

void TextReader::failRead(HostFault fault) {
    open_ = false;
    failed_ = true;
    if (ownsHandle_) host_.closeFile(handle_);
    raiseRunError(readFaultNumber(fault, device_));
}

// At the end of the buffer, at a Ctrl-Z, or at the end of data.
int TextReader::nextByteSlow() {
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
void TextReader::stepBack() { --position_; }

void TextReader::lineEndRule() {
    int c = nextByte();
    if (c != '\n' && c != EndOfData) stepBack();
}

void TextReader::delimiterRule() {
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
Text TextReader::collect(Column column, int first) {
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

Text TextReader::readLine() {
    int c = nextByte();
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    return collect(Column::Line, c);
}

Text TextReader::collectNumericField() {
    int c;
    do {
        c = nextByte();
    } while (c == ' ');
    if (c == EndOfData) raiseRunError(ErrInputPastEnd);
    return collect(Column::Numeric, c);
}

Int16 TextReader::readInt16() { return roundToInt16(parseNumber(collectNumericField())); }

Int32 TextReader::readInt32() { return roundToInt32(parseNumber(collectNumericField())); }

float TextReader::readSingle() { return roundToSingle(parseNumber(collectNumericField())); }

Text TextReader::readText() {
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

bool TextReader::readRest() {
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

bool TextReader::atEnd() {
    if (nextByte() == EndOfData) return true;
    stepBack();
    return false;
}

}  // namespace torvel
