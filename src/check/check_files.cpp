/*
 * Reads, writes and empties whole files through the Host, and keeps an output from overwriting an
 * input. Names are turned into host paths by hostPath for opening, and into torvel's own resolved
 * names by resolvedByTorvel for comparing. writeOutputFile and emptyOutputFile both ask inputClash
 * before they open anything, so a refused output is left untouched. Faults come back as text from
 * faultText, not as exceptions.
 */
#include "check/check_files.h"

#include "base/run_error.h"
#include "check/attempt.h"
#include "textio/files.h"

namespace torvel {

// HostFault::None also gets the default text, so the result has a meaning just for a real fault.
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

namespace {

// A relative name is joined to the working directory; an empty one gives that directory itself.
std::string hostPath(Host& host, const Text& name) {
    return !name.empty() && name[0] == '/' ? name : host.workingDirectory() + "/" + name;
}

// The name by torvel's rules; nothing for a name that they refuse, which torvel cannot open.
std::optional<ResolvedName> resolvedByTorvel(Host& host, const Text& name) {
    if (name.empty() || builtInDevice(name) != Device::None) return std::nullopt;
    std::optional<ResolvedName> resolved;
    // attempt holds a value when resolveName raised a RunError, so a value here means that the
    // name was refused.
    if (attempt([&] { resolved = resolveName(host, name); })) return std::nullopt;
    return resolved;
}

// Why the output may not be written or emptied: its name, or the file it reaches (target, when
// it exists), is one of the inputs as torvel finds them. With strict, also when it is an input's
// file by the host's own name, or when an input's file cannot be told apart from it (unsure).
FileProblem inputClash(Host& host, const Text& name, const FileStatus* target,
                       const std::vector<Text>& inputs, bool strict, bool* unsure = nullptr) {
    // Compares in two ways: by torvel's full names, which works even for an output that does not
    // exist yet, and by file identity, which also finds one file reached under two names.
    const std::optional<ResolvedName> asTorvel = resolvedByTorvel(host, name);
    for (const Text& input : inputs) {
        if (strict && name == input) return "it is the input file " + input;
        const std::optional<ResolvedName> in = resolvedByTorvel(host, input);
        if (in && asTorvel && asTorvel->fullName == in->fullName)
            return "torvel would find the input file " + input + " under that name";
        if (!target) continue;
        std::vector<std::string> paths;
        if (in) paths.push_back(in->hostPath);
        if (strict) paths.push_back(hostPath(host, input));
        for (const std::string& path : paths) {
            FileStatus status;
            const HostFault fault = host.statusOf(path, status);
            if (fault == HostFault::None && sameFile(identityOf(status), identityOf(*target)))
                return "it is the input file " + input;
            // An input that is not there cannot be the output's file. After another fault the
            // question stays open, and strict counts that as a clash; unsure lets the caller tell
            // doubt from a proven match.
            if (strict && fault != HostFault::None && fault != HostFault::NotFound &&
                fault != HostFault::PathNotFound) {
                if (unsure) *unsure = true;
                return "it cannot be told from the input file " + input + " (" +
                       faultText(fault) + ")";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// The directory and clash tests must come before the opening, since the truncation that follows
// destroys the old content. opened tells the caller whether that point was reached: a failure with
// opened false has changed no content, one with opened true may leave the file empty or cut short.
FileProblem writeOutputFile(Host& host, const Text& name, const Text& bytes,
                            const std::vector<Text>& inputs, bool* opened) {
    if (opened) *opened = false;
    const std::string path = hostPath(host, name);
    FileStatus target;
    const bool exists = host.statusOf(path, target) == HostFault::None;
    if (exists && target.isDirectory) return Text("it is a directory");
    if (FileProblem clash = inputClash(host, name, exists ? &target : nullptr, inputs, false))
        return clash;
    FileHandle handle;
    HostFault fault = host.openForWriting(path, handle);
    // Just a missing file is created; a missing directory stays a fault.
    if (fault == HostFault::NotFound) {
        fault = host.createFile(path);
        if (fault == HostFault::None) fault = host.openForWriting(path, handle);
    }
    if (fault != HostFault::None) return faultText(fault);
    if (opened) *opened = true;
    fault = host.truncateFile(handle);
    std::size_t written = 0;
    // A write may store less than asked: of 10000 bytes, 4096 stored leave 5904 for the next turn.
    while (fault == HostFault::None && written < bytes.size()) {
        std::size_t stored = 0;
        fault = host.writeFile(handle, bytes.data() + written, bytes.size() - written, stored);
        // Without this, a write that stores nothing and reports no fault would repeat forever.
        if (fault == HostFault::None && stored == 0) fault = HostFault::NoSpace;
        written += stored;
    }
    // The handle is closed after a failed write too. A fault in closing counts as a failed output,
    // but does not replace an earlier one.
    const HostFault closing = host.closeFile(handle);
    if (fault == HostFault::None) fault = closing;
    if (fault != HostFault::None) return faultText(fault);
    return std::nullopt;
}

// Nothing means there was no old content to remove, Input that the name is an input's, Failed that
// old content may still be there. problem is also set on success, so it should be read just for
// Input and Failed.
Emptying emptyOutputFile(Host& host, const Text& name, const std::vector<Text>& inputs,
                         Text& problem) {
    const std::string path = hostPath(host, name);
    FileStatus target;
    const HostFault looked = host.statusOf(path, target);
    if (looked == HostFault::NotFound || looked == HostFault::PathNotFound)
        return Emptying::Nothing;
    problem = faultText(looked);
    if (looked != HostFault::None) return Emptying::Failed;
    // A directory, a device or a pipe holds no plot or flags of an earlier run; a pipe opened
    // for writing would wait for a reader.
    if (!target.isRegularFile) return Emptying::Nothing;
    bool unsure = false;
    if (FileProblem clash = inputClash(host, name, &target, inputs, true, &unsure)) {
        problem = *clash;
        return unsure ? Emptying::Failed : Emptying::Input;
    }
    FileHandle handle;
    HostFault fault = host.openForWriting(path, handle);
    if (fault == HostFault::None) {
        // The file opened must be the one judged, not one put in its name meanwhile.
        FileStatus opened;
        // Asks the open handle, not the path, and does so before truncating, while the content is
        // still whole.
        fault = host.statusOfHandle(handle, opened);
        if (fault == HostFault::None && !sameFile(identityOf(opened), identityOf(target))) {
            host.closeFile(handle);
            problem = "it changed while it was looked at";
            return Emptying::Failed;
        }
        if (fault == HostFault::None) fault = host.truncateFile(handle);
        const HostFault closing = host.closeFile(handle);
        if (fault == HostFault::None) fault = closing;
    }
    problem = faultText(fault);
    if (fault != HostFault::None) return Emptying::Failed;
    // target.size was taken before the truncation, so a file that was already empty gives Nothing.
    return target.size > 0 ? Emptying::Emptied : Emptying::Nothing;
}

// A name that torvel refuses equals none, not even itself: two empty names give false.
bool sameByTorvelRules(Host& host, const Text& a, const Text& b) {
    const std::optional<ResolvedName> first = resolvedByTorvel(host, a);
    const std::optional<ResolvedName> second = resolvedByTorvel(host, b);
    return first && second && first->fullName == second->fullName;
}

// Appends to bytes, so the caller should pass it empty; after a read fault it keeps what was read
// so far.
FileProblem readWholeFile(Host& host, const Text& name, Text& bytes) {
    FileHandle handle;
    HostFault fault = host.openForReading(hostPath(host, name), handle);
    if (fault != HostFault::None) return faultText(fault);
    FileStatus status;
    // A host may let a directory be opened for reading, so the handle is asked before the first
    // read.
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
