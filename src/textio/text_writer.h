// Writers of text and line ends: the file writer of the output file, and the console writer.
//
// The file writer gathers bytes in a 512-byte buffer and hands the system one block per full
// buffer, and a last short block when it is closed. Until its first transfer the file keeps its
// old content (cut pending); that transfer cuts it to length 0 first. A stream (a pipe or FIFO)
// is written exactly as a disk file, but never cut. On a character device the buffer holds one
// byte, nothing is cut, and a Ctrl-Z is never passed on. The console writer passes every byte at
// once. A refused or short transfer closes the file and raises a RunError: 61 on a disk file that
// stored too few bytes, 57 on a device or for a hardware error, 70 or 75 for a refused write.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "base/text.h"

namespace torvel {

inline constexpr std::size_t FileBufferSize = 512;

class TextWriter {
public:
    enum class Target { DiskFile, Stream, Device };

    // The console writer.
    explicit TextWriter(Host& host);
    // A file writer on an open handle.
    TextWriter(Host& host, FileHandle handle, Target target, bool ownsHandle = true);
    // A file writer on a disk file, or a device writer when device is set.
    TextWriter(Host& host, FileHandle handle, bool device, bool ownsHandle = true)
        : TextWriter(host, handle, device ? Target::Device : Target::DiskFile, ownsHandle) {}
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter();

    void writeText(std::string_view text);
    void endLine();

    // Transfers what the buffer holds (making a pending cut) and closes the file.
    void close();
    bool isOpen() const { return open_; }
    FileHandle handle() const { return handle_; }

private:
    void transfer();
    [[noreturn]] void failTransfer(HostFault fault, bool shortWrite);

    Host& host_;
    bool console_;
    FileHandle handle_ = -1;
    bool device_ = false;
    bool ownsHandle_ = false;
    bool open_ = true;
    bool cutPending_ = false;
    std::vector<char> buffer_;
    std::size_t fill_ = 0;
};

}  // namespace torvel
