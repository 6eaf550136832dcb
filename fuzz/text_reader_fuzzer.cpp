// The field and line reader on arbitrary bytes, read with a sequence of typed reads that the input
// chooses, until the end of data or a run-time error. Every read must give what the previous
// reader (reference_reader_testing.h) gives on the same bytes; and a reader with a small text
// limit must give the same too, until it fails with error 14 on a read that took more than the
// limit.
//
// Input: a flags byte (bit 0: the file is a character device; the other bits: the largest block
// the system hands over per read, so that short reads split the data anywhere), a count byte (low
// four bits: the number of operation bytes; high four: the system call that fails, if any), that
// many operation bytes (used in a cycle; the high bits of the first set the small limit), then the
// file's bytes.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "base/run_error.h"
#include "fuzz/fuzz_checks.h"
#include "host/host.h"
#include "textio/one_file_host_testing.h"
#include "textio/reference_reader_testing.h"
#include "textio/text_reader.h"

namespace {

using namespace torvel;
using fuzz::check;

constexpr FileHandle TheFile = 3;

// One read-only file in memory, handed over in blocks of at most `block` bytes.
class ChunkedHost final : public FailingHost {
public:
    ChunkedHost(std::string content, std::size_t block, int failingRead, HostFault fault)
        : content_(std::move(content)), block_(block), failingRead_(failingRead), fault_(fault) {}

    bool closed() const { return closed_; }
    bool faulted() const { return reads_ >= failingRead_ && failingRead_ != 0; }

    HostFault readFile(FileHandle handle, char* buffer, std::size_t size,
                       std::size_t& got) override {
        check(handle == TheFile && !closed_, "read of a file that is not open");
        got = 0;
        if (++reads_ == failingRead_) return fault_;
        got = std::min({size, block_, content_.size() - position_});
        std::memcpy(buffer, content_.data() + position_, got);
        position_ += got;
        return HostFault::None;
    }
    HostFault closeFile(FileHandle handle) override {
        check(handle == TheFile && !closed_, "close of a file that is not open");
        closed_ = true;
        return HostFault::None;
    }

private:
    std::string content_;
    std::size_t block_;
    std::size_t position_ = 0;
    bool closed_ = false;
    int reads_ = 0;
    int failingRead_;
    HostFault fault_;
};

// Record: the 16 fields of a results record, in their kinds of read; the reader reads them at
// once where the bytes allow it, the previous reader one at a time.
enum class Operation { Line, Int16, Int32, Single, Text, AtEnd, Record };
constexpr int OperationKinds = 7;
constexpr char RecordKinds[] = "SSSSFFFFFSISSSFF";

// What the column rules allow in a delivered line or text: no NUL ever; a CR only right behind an
// LF (any other CR ends it); no Ctrl-Z from a disk file, since the data end there.
void checkDelivered(const Text& text, bool device, bool isLine) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        check(text[i] != '\0', "NUL delivered", static_cast<long long>(i));
        if (!device) check(text[i] != '\x1A', "Ctrl-Z delivered", static_cast<long long>(i));
        if (isLine && text[i] == '\r')
            check(i > 0 && text[i - 1] == '\n', "CR inside a line not after an LF",
                  static_cast<long long>(i));
    }
}

// What one read gave: its value or error, and where the reader stands after it.
struct Outcome {
    int error = 0;
    Text value;
    std::size_t consumed = 0;
    bool open = true;
    bool operator==(const Outcome&) const = default;
};

// The numbers read whole, for a reader that does not count them.
template <class Reader>
std::string readNumber(Reader& reader, char kind, std::size_t& numbers) {
    std::string value;
    if (kind == 'S')
        value = std::to_string(reader.readInt16());
    else if (kind == 'I')
        value = std::to_string(reader.readInt32());
    else
        value = std::to_string(std::bit_cast<std::uint32_t>(reader.readSingle()));
    ++numbers;
    return value;
}

// The record's line at once; false where it is to be read one field at a time.
bool readRecordLine(TextReader& reader, Text& value) {
    using Kind = TextReader::NumberKind;
    TextReader::PlainNumber f[16];
    if (!reader.readPlainLine<Kind::Integer16, Kind::Integer16, Kind::Integer16, Kind::Integer16,
                              Kind::Single, Kind::Single, Kind::Single, Kind::Single, Kind::Single,
                              Kind::Integer16, Kind::Integer32, Kind::Integer16, Kind::Integer16,
                              Kind::Integer16, Kind::Single, Kind::Single>(f))
        return false;
    for (std::size_t i = 0; i < 16; ++i) {
        if (RecordKinds[i] == 'S')
            value += std::to_string(TextReader::plainInt16(f[i]));
        else if (RecordKinds[i] == 'I')
            value += std::to_string(TextReader::plainInt32(f[i]));
        else
            value += std::to_string(std::bit_cast<std::uint32_t>(TextReader::plainSingle(f[i])));
        value += ' ';
    }
    return true;
}

template <class Reader>
Outcome readOnce(Reader& reader, Operation operation, std::size_t& numbers) {
    Outcome outcome;
    try {
        switch (operation) {
            case Operation::Line:
                outcome.value = reader.readLine();
                break;
            case Operation::Int16:
                outcome.value = readNumber(reader, 'S', numbers);
                break;
            case Operation::Int32:
                outcome.value = readNumber(reader, 'I', numbers);
                break;
            case Operation::Single:
                outcome.value = readNumber(reader, 'F', numbers);
                break;
            case Operation::Text:
                outcome.value = reader.readText();
                break;
            case Operation::AtEnd:
                outcome.value = reader.atEnd() ? "end" : "more";
                break;
            case Operation::Record:
                if constexpr (std::is_same_v<Reader, TextReader>) {
                    if (readRecordLine(reader, outcome.value)) {
                        numbers += 16;
                        break;
                    }
                }
                for (int i = 0; i < 16; ++i)
                    outcome.value += readNumber(reader, RecordKinds[i], numbers) + ' ';
                break;
        }
    } catch (const RunError& error) {
        outcome.error = error.number();
    }
    outcome.consumed = reader.consumedBytes();
    outcome.open = reader.isOpen();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool device = (data[0] & 1) != 0;
    const std::size_t block = (data[0] >> 1) == 0 ? 4096 : data[0] >> 1;
    const std::size_t count = std::min<std::size_t>(data[1] % 16 + 1, size - 2);
    const int failingRead = data[1] >> 4;  // 0: every read succeeds
    const HostFault faults[] = {HostFault::Locked, HostFault::Io, HostFault::Other};
    const HostFault fault = faults[failingRead % 3];
    // A refused read is 70 for a lock, 57 on a device, 75 otherwise.
    const int faultNumber = fault == HostFault::Locked ? 70 : device ? 57 : 75;
    const std::uint8_t* operations = data + 2;
    const std::string content(reinterpret_cast<const char*>(data + 2 + count), size - 2 - count);
    const std::size_t smallLimit = count > 0 ? 1 + (operations[0] >> 3) : 1;

    Operation sequence[17];  // room for the read added below
    std::size_t reads = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sequence[i] = static_cast<Operation>(operations[i] % OperationKinds);
        if (sequence[i] != Operation::AtEnd) ++reads;
    }
    // A sequence of atEnd alone would never move on.
    std::size_t length = count;
    if (reads == 0) sequence[length++] = Operation::Line;

    // A disk file's data end at its first Ctrl-Z.
    const std::size_t dataEnd =
        device ? content.size() : std::min(content.find('\x1A'), content.size());

    ChunkedHost host(content, block, failingRead, fault);
    TextReader reader(host, TheFile, device);
    ChunkedHost referenceHost(content, block, failingRead, fault);
    reference::TextReader previous(referenceHost, TheFile, device);
    // What torvel-check sees of the file: every byte read, and at the end the rest.
    Text copy, previousCopy;
    reader.copyBytesTo(&copy);
    previous.copyBytesTo(&previousCopy);
    ChunkedHost limitedHost(content, block, failingRead, fault);
    TextReader limited(limitedHost, TheFile, device, true, smallLimit);
    bool limitMet = false;
    bool endSeen = false;
    std::size_t numbers = 0, previousNumbers = 0, limitedNumbers = 0;
    for (std::size_t step = 0;; ++step) {
        const Operation operation = sequence[step % length];
        const std::size_t before = reader.consumedBytes();
        const Outcome now = readOnce(reader, operation, numbers);
        check(now == readOnce(previous, operation, previousNumbers),
              "not what the previous reader gave", static_cast<long long>(step));
        check(reader.numbersRead() == previousNumbers && numbers == previousNumbers,
              "numbers read not as the previous reader read them", static_cast<long long>(step));
        if (!limitMet) {
            const Outcome small = readOnce(limited, operation, limitedNumbers);
            if (small.error == 14 && now.error != 14) {
                check(now.consumed - before > smallLimit, "error 14 within the limit",
                      static_cast<long long>(now.consumed - before));
                limitMet = true;
            } else {
                check(small == now || now.consumed - before > smallLimit,
                      "a read within the limit differs under it", static_cast<long long>(step));
                limitMet = !(small == now);
            }
        }
        if (now.error == 0 && (operation == Operation::Line || operation == Operation::Text))
            checkDelivered(now.value, device, operation == Operation::Line);
        if (operation == Operation::AtEnd && now.error == 0) {
            const bool atEnd = now.value == "end";
            check(now.consumed == before, "atEnd consumed a byte");
            check(!endSeen || atEnd, "the end of data was not final");
            endSeen = endSeen || atEnd;
            check(!host.faulted(), "a refused read was not reported");
            continue;
        }
        if (now.error != 0) {
            check(fuzz::isOneOf(now.error, fuzz::ReadErrors), "unspecified error number",
                  now.error);
            // Past the end every read is error 62; otherwise a read fails on what it met.
            if (endSeen) check(now.error == 62, "a read past the end was not error 62");
            // A refused read is reported at once, the file closed first; nothing else gives
            // those numbers.
            if (host.faulted()) {
                check(now.error == faultNumber, "a refused read gave the wrong number", now.error);
                check(host.closed() && !reader.isOpen(), "a refused read left the file open");
            } else {
                check(!fuzz::isOneOf(now.error, {70, 75, 57}), "a refusal that never came",
                      now.error);
            }
            break;
        }
        if (operation == Operation::Single) {
            const auto bits = static_cast<std::uint32_t>(std::stoul(now.value));
            check(std::isfinite(std::bit_cast<float>(bits)), "infinite or NaN single");
        }
        check(!endSeen, "a read succeeded after atEnd was true");
        check(!host.faulted(), "a refused read was not reported");
        // Every read that delivers takes at least one byte, so the loop ends.
        check(now.consumed > before, "a read consumed nothing");
        check(now.consumed <= dataEnd, "consumed past the end of data");
    }
    check(reader.readRest() == previous.readRest(), "readRest not as the previous reader's");
    check(copy == previousCopy, "the copy not as the previous reader's");
    return 0;
}
