// The one seam over the operating system: files, console, process.
//
// Everything TORVEL asks of the system goes through a Host, so that every failure a real disk or
// console can give can also be driven from a test through a fake host. A Host only passes calls
// on and names what went wrong; which run-time error a fault becomes is decided in one place above
// it (textio/host_faults.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvel {

// Why a host call failed, as far as TORVEL tells failures apart.
enum class HostFault {
    None,
    NotFound,          // no such file
    PathNotFound,      // a directory part is missing or is not a directory
    AccessDenied,      // refused for want of permission
    Locked,            // a sharing or lock violation
    ReadOnly,          // a read-only file system
    IsDirectory,
    NoSpace,           // disk full, quota exceeded, file size limit
    NoDirectoryEntry,  // no entry could be made for a new file
    Io,                // an input/output error of the device
    Unopenable,        // a kind of file that cannot be opened by name, such as a socket
    Other,             // anything else, too many open files included
};

using FileHandle = int;

struct FileStatus {
    bool isRegularFile = false;
    bool isDirectory = false;
    bool isCharDevice = false;
    bool isPipe = false;       // a pipe or FIFO: a stream, which cannot be cut
    bool anyWriteBit = false;  // some write permission bit is set
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    // The times of the last modification and of the last status change, in nanoseconds.
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    // On an overlay mount, which shows the files of its layers, with their inodes, under a device
    // of its own.
    bool onOverlay = false;
};

class Host {
public:
    virtual ~Host() = default;

    // Opens an existing file; neither call creates or truncates.
    virtual HostFault openForReading(const std::string& path, FileHandle& handle) = 0;
    virtual HostFault openForWriting(const std::string& path, FileHandle& handle) = 0;
    // Creates the file, empty, when it is missing, and closes it again; an existing file is left
    // as it is. A symbolic link to a missing file makes that file, as shell redirection does.
    virtual HostFault createFile(const std::string& path) = 0;
    // Reads up to size bytes; got is 0 at the end of the file.
    virtual HostFault readFile(FileHandle handle, char* buffer, std::size_t size,
                               std::size_t& got) = 0;
    // Writes the bytes; stored tells how many reached the file, also when the write failed.
    virtual HostFault writeFile(FileHandle handle, const char* bytes, std::size_t size,
                                std::size_t& stored) = 0;
    // Cuts the file to length 0.
    virtual HostFault truncateFile(FileHandle handle) = 0;
    // Takes the lock of a file open for writing, without waiting, held until the handle is
    // closed: Locked when another holds it. None on a file system that keeps no locks.
    virtual HostFault lockFile(FileHandle handle) = 0;
    virtual HostFault closeFile(FileHandle handle) = 0;

    // Status of a path (links followed) or of an open file, the standard streams included.
    virtual HostFault statusOf(const std::string& path, FileStatus& status) = 0;
    virtual HostFault statusOfHandle(FileHandle handle, FileStatus& status) = 0;
    // The names in a directory, without "." and "..".
    virtual HostFault listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
    // The absolute path of the working directory.
    virtual std::string workingDirectory() = 0;

    // The standard streams, usable as file handles of character devices; never closed.
    virtual FileHandle standardInput() = 0;
    virtual FileHandle standardOutput() = 0;
    virtual FileHandle standardError() = 0;
    // Whether the standard stream was closed when the host was made. A stand-in then holds its
    // number, a file of its own that every read and write of the stream fails on and that no name
    // can open, but whose status a name that reaches it (/dev/stdout) shows.
    virtual bool isClosedStream(FileHandle stream) = 0;
    // Writes to the standard output at once, unbuffered; tells whether every byte went out.
    virtual HostFault writeConsole(std::string_view bytes) = 0;
    // Writes to the standard error at once, unbuffered; failures are ignored, as nothing is left
    // to tell them to.
    virtual void writeErrorConsole(std::string_view bytes) = 0;
    virtual bool isTerminal(FileHandle handle) = 0;
    // After a short pause, discards waiting key presses and waits for one, without echo; the
    // terminal's mode is restored however the wait ends.
    virtual void awaitKey() = 0;
};

}  // namespace torvel
