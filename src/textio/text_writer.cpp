#include "textio/text_writer.h"

#include <algorithm>
#include <cstring>

#include "textio/host_faults.h"
#include "base/run_error.h"

namespace torvel {

namespace {

constexpr char CtrlZ = 0x1A;

}  // namespace

TextWriter::TextWriter(Host& host) : host_(host), console_(true) {}

TextWriter::TextWriter(Host& host, FileHandle handle, Target target, bool ownsHandle)
    : host_(host),
      console_(false),
      handle_(handle),
      device_(target == Target::Device),
      ownsHandle_(ownsHandle),
      cutPending_(target == Target::DiskFile),
      buffer_(target == Target::Device ? 1 : FileBufferSize) {}

TextWriter::~TextWriter() {
    if (open_ && ownsHandle_) host_.closeFile(handle_);
}

void TextWriter::writeText(std::string_view text) {
    if (console_) {
        host_.writeConsole(text);
        return;
    }
    if (!device_) {
        // Whole spans into the buffer; a full buffer is transferred before the next byte comes.
        while (!text.empty()) {
            if (fill_ == buffer_.size()) transfer();
            const std::size_t span = std::min(text.size(), buffer_.size() - fill_);
            std::memcpy(buffer_.data() + fill_, text.data(), span);
            fill_ += span;
            text.remove_prefix(span);
        }
        return;
    }
    for (char c : text) {
        if (c == CtrlZ) continue;
        if (fill_ == buffer_.size()) transfer();
        buffer_[fill_++] = c;
    }
    // A device receives every byte as it is written.
    transfer();
}

void TextWriter::endLine() { writeText("\r\n"); }

void TextWriter::transfer() {
    if (cutPending_) {
        cutPending_ = false;
        if (HostFault fault = host_.truncateFile(handle_); fault != HostFault::None)
            failTransfer(fault, false);
    }
    if (fill_ == 0) return;
    std::size_t stored = 0;
    HostFault fault = host_.writeFile(handle_, buffer_.data(), fill_, stored);
    if (fault != HostFault::None || stored < fill_) failTransfer(fault, stored < fill_);
    fill_ = 0;
}

void TextWriter::failTransfer(HostFault fault, bool shortWrite) {
    open_ = false;
    fill_ = 0;
    if (ownsHandle_) host_.closeFile(handle_);
    // A write that stored too few bytes without a reason is a full disk.
    if (shortWrite && fault == HostFault::None) fault = HostFault::NoSpace;
    raiseRunError(errorNumberOf(fault, FileStep::Write, device_));
}

void TextWriter::close() {
    if (console_ || !open_) return;
    transfer();
    open_ = false;
    if (!ownsHandle_) return;
    // Some file systems report a failed write-back only at closing.
    if (HostFault fault = host_.closeFile(handle_); fault != HostFault::None)
        raiseRunError(errorNumberOf(fault, FileStep::Write, device_));
}

}  // namespace torvel
