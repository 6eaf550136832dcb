// Test support: a Host with one open file whose reads a function serves, for streams that
// MemoryHost does not make (blocks of chosen sizes, bytes without end). Every other call fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace torvel {

// Every call fails, or does nothing: the base of hosts that serve one file's reads.
class FailingHost : public Host {
public:
    HostFault readFile(FileHandle, char*, std::size_t, std::size_t& got) override {
        got = 0;
        return HostFault::Other;
    }
    HostFault closeFile(FileHandle) override { return HostFault::None; }
    HostFault openForReading(const std::string&, FileHandle&) override { return HostFault::Other; }
    HostFault openForWriting(const std::string&, FileHandle&) override { return HostFault::Other; }
    HostFault createFile(const std::string&) override { return HostFault::Other; }
    HostFault writeFile(FileHandle, const char*, std::size_t, std::size_t& stored) override {
        stored = 0;
        return HostFault::Other;
    }
    HostFault truncateFile(FileHandle) override { return HostFault::Other; }
    HostFault lockFile(FileHandle) override { return HostFault::Other; }
    HostFault statusOf(const std::string&, FileStatus&) override { return HostFault::Other; }
    HostFault statusOfHandle(FileHandle, FileStatus&) override { return HostFault::Other; }
    HostFault listDirectory(const std::string&, std::vector<std::string>&) override {
        return HostFault::Other;
    }
    std::string workingDirectory() override { return "/"; }
    FileHandle standardInput() override { return 0; }
    FileHandle standardOutput() override { return 1; }
    FileHandle standardError() override { return 2; }
    bool isClosedStream(FileHandle) override { return false; }
    HostFault writeConsole(std::string_view) override { return HostFault::None; }
    void writeErrorConsole(std::string_view) override {}
    bool isTerminal(FileHandle) override { return false; }
    void awaitKey() override {}
};

class OneFileHost final : public FailingHost {
public:
    static constexpr FileHandle TheFile = 3;
    using Source = std::function<HostFault(char* buffer, std::size_t size, std::size_t& got)>;

    explicit OneFileHost(Source source) : source_(std::move(source)) {}

    HostFault readFile(FileHandle, char* buffer, std::size_t size, std::size_t& got) override {
        got = 0;
        return source_(buffer, size, got);
    }

private:
    Source source_;
};

}  // namespace torvel
