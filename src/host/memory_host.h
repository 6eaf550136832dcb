// An in-memory Host: a small file system of directories, files, character devices, pipes (FIFOs),
// sockets and links, a console, and switches that make any call fail the way a real system can.
// The calls take absolute paths and paths relative to the working directory.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"

namespace torvel {

class MemoryHost final : public Host {
public:
    MemoryHost();

    // The file system. Paths are absolute; parents are made as needed.
    void addDirectory(const std::string& path);
    void addFile(const std::string& path, const std::string& content, bool writable = true);
    // A character device: its content is every byte written to it, in order.
    void addDevice(const std::string& path);
    // A FIFO: read and written like a file, but it cannot be cut.
    void addPipe(const std::string& path, const std::string& content = {});
    // A socket: it has a name, but no open call can open it.
    void addSocket(const std::string& path);
    // A second name for the node at target, as a symbolic or a hard link gives: every call on
    // path acts on target. The target need not exist (a dangling link).
    void addLink(const std::string& path, const std::string& target);
    // An overlay mount at merged over the one directory lower: every path below merged names the
    // node below lower, whose status there shows the same inode, size and times under a device
    // of the overlay's own, as on a real overlay mount.
    void addOverlay(const std::string& merged, const std::string& lower);
    // Takes a node or link away (not a directory's content).
    void remove(const std::string& path);
    // Closes a standard stream, as '>&-' does: a socket at /dev/fd/N (N the stream's number)
    // stands in, which the stream's status shows and every read and write of the stream fails on.
    void closeStandardStream(FileHandle stream);
    bool exists(const std::string& path) const;
    std::string contentOf(const std::string& path) const;
    // The path of the node that path names, every link on the way followed.
    std::string follow(const std::string& path) const;
    // Every node but a directory, by its path, with its content.
    std::map<std::string, std::string> contents() const;

    std::string workingDirectoryPath = "/home/user";
    // The longest path a call takes, as a system's PATH_MAX: a longer one fails (Other), however
    // short the path it names is.
    std::optional<std::size_t> pathLimit;
    std::string console;               // every byte written to the standard output
    std::string errorConsole;          // every byte written to the standard error
    std::string standardInputBytes;    // what the standard input gives, unless redirected
    // A standard stream redirected to a file, as '< path' and '>> path' give; empty, a device.
    // The bytes written to a redirected standard output are appended to the file (unless it is a
    // device) and to console.
    std::string standardInputPath;
    std::string standardOutputPath;
    std::string standardErrorPath;  // the same for errorConsole
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    int keysAwaited = 0;

    // Failures to inject. A fault set for a path applies to the calls on that path.
    std::map<std::string, HostFault> openFaults;
    std::map<std::string, HostFault> createFaults;
    std::map<std::string, HostFault> readFaults;
    std::map<std::string, HostFault> closeFaults;
    // A write fault comes at a byte of the file (writeFaultAtByte, default 0): a write stores the
    // bytes before it, then fails. A fault without its byte refuses the cut too.
    std::map<std::string, HostFault> writeFaults;
    std::map<std::string, std::size_t> writeFaultAtByte;
    // A lock is held by the handle that took it until it is closed; a second handle of the same
    // file, as another run would open it, is refused. A fault set here refuses every lock.
    std::map<std::string, HostFault> lockFaults;
    std::optional<std::size_t> diskSpace;  // bytes that still fit on the disk
    bool readOnlyFileSystem = false;
    // A fault of the standard output, from its byte consoleFaultAtByte on (counted in console).
    HostFault consoleFault = HostFault::None;
    std::size_t consoleFaultAtByte = 0;
    // Called at the start of every open call with its path: a test changes the file system here,
    // as another process could between two calls.
    std::function<void(const std::string& path)> beforeOpen;

    std::vector<std::size_t> writeSizes;  // the size of every write to a file, in order
    std::set<std::string> pathsRead;      // every file opened or read as an input, links followed
    int openHandles() const;

    HostFault openForReading(const std::string& path, FileHandle& handle) override;
    HostFault openForWriting(const std::string& path, FileHandle& handle) override;
    HostFault createFile(const std::string& path) override;
    HostFault readFile(FileHandle handle, char* buffer, std::size_t size,
                       std::size_t& got) override;
    HostFault writeFile(FileHandle handle, const char* bytes, std::size_t size,
                        std::size_t& stored) override;
    HostFault truncateFile(FileHandle handle) override;
    HostFault lockFile(FileHandle handle) override;
    HostFault closeFile(FileHandle handle) override;
    HostFault statusOf(const std::string& path, FileStatus& status) override;
    HostFault statusOfHandle(FileHandle handle, FileStatus& status) override;
    HostFault listDirectory(const std::string& path, std::vector<std::string>& names) override;
    std::string workingDirectory() override { return workingDirectoryPath; }
    FileHandle standardInput() override { return 0; }
    FileHandle standardOutput() override { return 1; }
    FileHandle standardError() override { return 2; }
    bool isClosedStream(FileHandle stream) override { return closedStreams_.count(stream) != 0; }
    HostFault writeConsole(std::string_view bytes) override;
    void writeErrorConsole(std::string_view bytes) override;
    bool isTerminal(FileHandle handle) override;
    void awaitKey() override { ++keysAwaited; }

private:
    struct Node {
        enum Kind { Directory, File, Device, Pipe, Socket } kind;
        std::string content;
        bool writable = true;
        std::uint64_t inode = 0;
        std::int64_t modified = 0;  // the host's clock at the last change of the content
        std::int64_t changed = 0;   // the same for the last change of the content or status
    };
    struct Handle {
        std::string path;
        bool forWriting;
        std::size_t position = 0;
        bool locked = false;
        bool throughOverlay = false;
    };

    void addNode(const std::string& path, Node::Kind kind, const std::string& content,
                 bool writable);
    HostFault lookUp(const std::string& path, Node*& node);
    std::string absolute(const std::string& path) const;
    bool tooLong(const std::string& path) const { return pathLimit && path.size() > *pathLimit; }
    std::string redirectedNode(const std::string& path);
    HostFault open(const std::string& path, bool forWriting, FileHandle& handle);
    HostFault writeNode(const std::string& path, std::size_t& position, const char* bytes,
                        std::size_t size, std::size_t& stored);
    FileStatus statusFrom(const Node& node, bool throughOverlay) const;
    bool throughOverlay(const std::string& path) const;
    void touch(Node& node);
    std::string follow(const std::string& path, int& hops) const;
    static std::string parentOf(const std::string& path);
    static std::string standInOf(FileHandle stream);

    std::map<std::string, Node> nodes_;
    std::map<std::string, std::string> links_;
    std::map<FileHandle, Handle> handles_;
    std::set<FileHandle> closedStreams_;
    FileHandle nextHandle_ = 3;
    std::uint64_t nextInode_ = 1;
    std::int64_t clock_ = 0;  // nanoseconds; every change ticks it on
    std::vector<std::string> overlays_;
    std::size_t inputPosition_ = 0;
};

}  // namespace torvel
