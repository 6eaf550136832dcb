/*
 * Sends each call to one of two hosts, the inner one or the one in memory. Calls that take a path
 * choose by its prefix. Calls that take a handle look it up in a table, which an open fills with
 * the host and that host's own handle. Calls that would change a file reach the memory host alone;
 * for the inner host they end in ReadOnly, and an unknown handle gives Other.
 */
#include "host/overlay_host.h"

#include <cstdint>
#include <cstring>

namespace torvel {

namespace {

// The device number of the memory directory's files, so that no real file has their identity.
constexpr std::uint64_t MemoryDevice = ~std::uint64_t{0};

}  // namespace

// The three streams lead to the memory host's own, so handle 0 reads its standard input and not
// the inner host's. New handles start at 3 and cannot replace these entries.
OverlayHost::OverlayHost(Host& inner) : inner_(inner) {
    memory_.addDirectory(Root);
    handles_[standardInput()] = {&memory_, memory_.standardInput()};
    handles_[standardOutput()] = {&memory_, memory_.standardOutput()};
    handles_[standardError()] = {&memory_, memory_.standardError()};
}

// The prefix must end at a slash or at the end of the path: /TORVEL-MEMORY/A is in memory, while
// /TORVEL-MEMORY2 goes to the inner host. The bytes are compared as given, with no change of case
// and no resolving of a relative path.
bool OverlayHost::inMemory(const std::string& path) {
    const std::size_t length = std::strlen(Root);
    return path.compare(0, length, Root) == 0 && (path.size() == length || path[length] == '/');
}

void OverlayHost::addFile(const std::string& path, const std::string& content) {
    memory_.addFile(path, content);
}

HostFault OverlayHost::open(Host& host, const std::string& path, bool forWriting,
                            FileHandle& handle) {
    FileHandle inner;
    HostFault fault =
        forWriting ? host.openForWriting(path, inner) : host.openForReading(path, inner);
    if (fault != HostFault::None) return fault;
    // Reached only after a successful open, so a refused one uses up no number and leaves the
    // caller's handle as it was.
    handle = nextHandle_++;
    handles_[handle] = {&host, inner};
    return HostFault::None;
}

std::pair<Host*, FileHandle> OverlayHost::route(FileHandle handle) const {
    auto it = handles_.find(handle);
    return it == handles_.end() ? std::pair<Host*, FileHandle>{nullptr, 0} : it->second;
}

HostFault OverlayHost::openForReading(const std::string& path, FileHandle& handle) {
    return open(inMemory(path) ? static_cast<Host&>(memory_) : inner_, path, false, handle);
}

HostFault OverlayHost::openForWriting(const std::string& path, FileHandle& handle) {
    // Refused before the inner host is asked, so a name that does not exist there gives ReadOnly
    // too, not NotFound.
    if (!inMemory(path)) return HostFault::ReadOnly;
    return open(memory_, path, true, handle);
}

HostFault OverlayHost::createFile(const std::string& path) {
    return inMemory(path) ? memory_.createFile(path) : HostFault::ReadOnly;
}

HostFault OverlayHost::readFile(FileHandle handle, char* buffer, std::size_t size,
                                std::size_t& got) {
    auto [host, inner] = route(handle);
    got = 0;
    return host ? host->readFile(inner, buffer, size, got) : HostFault::Other;
}

HostFault OverlayHost::writeFile(FileHandle handle, const char* bytes, std::size_t size,
                                 std::size_t& stored) {
    auto [host, inner] = route(handle);
    stored = 0;
    // A null host also differs from the memory host, so this one test stops both an inner handle
    // and an unknown one.
    if (host != &memory_) return host ? HostFault::ReadOnly : HostFault::Other;
    return memory_.writeFile(inner, bytes, size, stored);
}

HostFault OverlayHost::truncateFile(FileHandle handle) {
    auto [host, inner] = route(handle);
    if (host != &memory_) return host ? HostFault::ReadOnly : HostFault::Other;
    return memory_.truncateFile(inner);
}

HostFault OverlayHost::lockFile(FileHandle handle) {
    auto [host, inner] = route(handle);
    if (host != &memory_) return host ? HostFault::ReadOnly : HostFault::Other;
    return memory_.lockFile(inner);
}

HostFault OverlayHost::closeFile(FileHandle handle) {
    auto [host, inner] = route(handle);
    if (host == nullptr || handle == standardInput() || handle == standardOutput() ||
        handle == standardError())
        return HostFault::Other;
    // The entry goes first, so the number is spent even when the host's close reports a fault.
    handles_.erase(handle);
    return host->closeFile(inner);
}

HostFault OverlayHost::statusOf(const std::string& path, FileStatus& status) {
    if (!inMemory(path)) return inner_.statusOf(path, status);
    HostFault fault = memory_.statusOf(path, status);
    // An inner MemoryHost counts its inodes from 1 as well, so the device has to tell the two
    // apart. statusOfHandle sets the same value, so that a path and a handle of one file agree.
    status.device = MemoryDevice;
    return fault;
}

HostFault OverlayHost::statusOfHandle(FileHandle handle, FileStatus& status) {
    auto [host, inner] = route(handle);
    if (host == nullptr) return HostFault::Other;
    HostFault fault = host->statusOfHandle(inner, status);
    if (host == &memory_) status.device = MemoryDevice;
    return fault;
}

HostFault OverlayHost::listDirectory(const std::string& path, std::vector<std::string>& names) {
    if (inMemory(path)) return memory_.listDirectory(path, names);
    HostFault fault = inner_.listDirectory(path, names);
    // Root + 1 skips the leading slash, as a listing holds bare names.
    if (fault == HostFault::None && path == "/") names.push_back(Root + 1);
    return fault;
}

}  // namespace torvel
