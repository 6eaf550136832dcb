#include "check/check_files.h"

#include "base/run_error.h"
#include "check/attempt.h"
#include "textio/files.h"

namespace torvel {

namespace {

Text faultText(HostFault fault) {
    switch (fault) {
        case HostFault::NotFound:
            return "no such file";
        case HostFault::PathNotFound:
            return "a directory of its path is missing";
        case HostFault::AccessDenied:
            return "permission denied";
        case HostFault::Locked:
            return "the file is locked";
        case HostFault::ReadOnly:
            return "a read-only file system";
        case HostFault::IsDirectory:
            return "it is a directory";
        case HostFault::NoSpace:
            return "no space left";
        case HostFault::Io:
            return "an input/output error";
        default:
            return "the system refused it";
    }
}

std::string hostPath(Host& host, const Text& name) {
    return !name.empty() && name[0] == '/' ? name : host.workingDirectory() + "/" + name;
}

// The name by torvel's rules; nothing for a name that they refuse, which torvel cannot open.
std::optional<ResolvedName> resolvedByTorvel(Host& host, const Text& name) {
    if (name.empty() || builtInDevice(name) != Device::None) return std::nullopt;
    std::optional<ResolvedName> resolved;
    if (attempt([&] { resolved = resolveName(host, name); })) return std::nullopt;
    return resolved;
}

}  // namespace

FileProblem writeOutputFile(Host& host, const Text& name, const Text& bytes,
                            const std::vector<Text>& inputs) {
    const std::string path = hostPath(host, name);
    const std::optional<ResolvedName> asTorvel = resolvedByTorvel(host, name);
    FileStatus target;
    const bool exists = host.statusOf(path, target) == HostFault::None;
    if (exists && target.isDirectory) return Text("it is a directory");
    for (const Text& input : inputs) {
        const std::optional<ResolvedName> in = resolvedByTorvel(host, input);
        if (!in) continue;
        if (asTorvel && asTorvel->fullName == in->fullName)
            return "torvel would find the input file " + input + " under that name";
        FileStatus status;
        if (exists && host.statusOf(in->hostPath, status) == HostFault::None &&
            sameFile(identityOf(status), identityOf(target)))
            return "it is the input file " + input;
    }
    FileHandle handle;
    HostFault fault = host.openForWriting(path, handle);
    if (fault == HostFault::NotFound) {
        fault = host.createFile(path);
        if (fault == HostFault::None) fault = host.openForWriting(path, handle);
    }
    if (fault != HostFault::None) return faultText(fault);
    fault = host.truncateFile(handle);
    std::size_t written = 0;
    while (fault == HostFault::None && written < bytes.size()) {
        std::size_t stored = 0;
        fault = host.writeFile(handle, bytes.data() + written, bytes.size() - written, stored);
        if (fault == HostFault::None && stored == 0) fault = HostFault::NoSpace;
        written += stored;
    }
    const HostFault closing = host.closeFile(handle);
    if (fault == HostFault::None) fault = closing;
    if (fault != HostFault::None) return faultText(fault);
    return std::nullopt;
}

bool sameByTorvelRules(Host& host, const Text& a, const Text& b) {
    const std::optional<ResolvedName> first = resolvedByTorvel(host, a);
    const std::optional<ResolvedName> second = resolvedByTorvel(host, b);
    return first && second && first->fullName == second->fullName;
}

FileProblem readWholeFile(Host& host, const Text& name, Text& bytes) {
    FileHandle handle;
    HostFault fault = host.openForReading(hostPath(host, name), handle);
    if (fault != HostFault::None) return faultText(fault);
    FileStatus status;
    if (host.statusOfHandle(handle, status) == HostFault::None && status.isDirectory) {
        host.closeFile(handle);
        return faultText(HostFault::IsDirectory);
    }
    char buffer[16384];
    for (;;) {
        std::size_t got = 0;
        fault = host.readFile(handle, buffer, sizeof buffer, got);
        if (fault != HostFault::None || got == 0) break;
        bytes.append(buffer, got);
    }
    host.closeFile(handle);
    if (fault != HostFault::None) return faultText(fault);
    return std::nullopt;
}

}  // namespace torvel
