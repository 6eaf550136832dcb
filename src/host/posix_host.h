// The Host of a real POSIX system. Making one ignores SIGPIPE and SIGXFSZ (a failed write is
// reported, not a silent end) and puts a stand-in in the place of a closed standard stream.
#pragma once

#include "host.h"  // its neighbour here and where both are installed (torvel/)

namespace torvel {

class PosixHost final : public Host {
public:
    PosixHost();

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
    std::string workingDirectory() override;
    FileHandle standardInput() override { return 0; }
    FileHandle standardOutput() override { return 1; }
    FileHandle standardError() override { return 2; }
    bool isClosedStream(FileHandle stream) override;
    HostFault writeConsole(std::string_view bytes) override;
    void writeErrorConsole(std::string_view bytes) override;
    bool isTerminal(FileHandle handle) override;
    void awaitKey() override;

private:
    static bool holdClosedStream(int stream, int flags);

    bool closed_[3] = {};
};

}  // namespace torvel
