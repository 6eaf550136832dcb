// A Host over another one that keeps one directory of its own in memory.
//
// For runs from a library: the input files may be real, read through the inner host by the
// usual rules, while the output file, and any input given as bytes, live in the memory
// directory at Root, which the inner host never sees. Nothing is created, cut or written
// through the inner host, so a run over an OverlayHost leaves the real file system as it was.
// The console, and an empty standard input, are in memory too; neither is a terminal, so a
// run-time error never waits for a key.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/memory_host.h"

namespace torvel {

class OverlayHost final : public Host {
public:
    // The memory directory, listed in the root directory of the inner host.
    static constexpr const char* Root = "/TORVEL-MEMORY";

    explicit OverlayHost(Host& inner);

    // A file of the memory directory: path is Root, a slash and a name.
    void addFile(const std::string& path, const std::string& content);
    bool exists(const std::string& path) const { return memory_.exists(path); }
    std::string contentOf(const std::string& path) const { return memory_.contentOf(path); }
    // Every byte written to the console.
    const std::string& console() const { return memory_.console; }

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
    std::string workingDirectory() override { return inner_.workingDirectory(); }
    FileHandle standardInput() override { return 0; }
    FileHandle standardOutput() override { return 1; }
    FileHandle standardError() override { return 2; }
    bool isClosedStream(FileHandle) override { return false; }
    HostFault writeConsole(std::string_view bytes) override { return memory_.writeConsole(bytes); }
    void writeErrorConsole(std::string_view bytes) override { memory_.writeErrorConsole(bytes); }
    bool isTerminal(FileHandle) override { return false; }
    void awaitKey() override {}

private:
    static bool inMemory(const std::string& path);
    // Handles of both hosts may be equal numbers, so the overlay gives out its own.
    HostFault open(Host& host, const std::string& path, bool forWriting, FileHandle& handle);
    std::pair<Host*, FileHandle> route(FileHandle handle) const;

    Host& inner_;
    MemoryHost memory_;
    std::map<FileHandle, std::pair<Host*, FileHandle>> handles_;
    FileHandle nextHandle_ = 3;
};

}  // namespace torvel
