#include "textio/files.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "textio/run_error.h"
#include "textio/words.h"

namespace torvel {

namespace {

constexpr std::size_t MaxFullNameLength = 129;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

[[noreturn]] void refuseName(BadName* why, NameFault fault, const Text& detail,
                            SourceLocation where = SourceLocation::current()) {
    if (why != nullptr) *why = {fault, detail};
    raiseRunError(ErrBadFileName, where);
}

void checkCharacters(const Text& name, BadName* why) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20) refuseName(why, NameFault::Character, name.substr(i, 1));
        if (c == ':' && i == 1) continue;
        if (Text("\"+,:;<=>[]|*?").find(static_cast<char>(c)) != Text::npos)
            refuseName(why, NameFault::Character, name.substr(i, 1));
    }
}

struct Component {
    std::string text;
    bool typed;  // from the name as typed, so its host spelling is still to be found
};

// A typed name separates its parts by either slash; a host path by '/' alone, since a
// backslash is an ordinary character in a host's own directory names.
std::vector<Component> splitPath(const std::string& path, bool typed) {
    std::vector<Component> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = at;
        while (end < path.size() && !(typed ? isSeparator(path[end]) : path[end] == '/')) ++end;
        if (end > at) parts.push_back({path.substr(at, end - at), typed});
        at = end + 1;
    }
    return parts;
}

// The directory entry that a typed name part stands for: the exact spelling if there is one,
// otherwise the first case variant in byte order, otherwise the typed spelling (a new file).
std::string hostSpelling(Host& host, const std::string& directory, const std::string& part) {
    std::vector<std::string> names;
    if (host.listDirectory(directory, names) != HostFault::None) return part;
    const Text key = upperText(part);
    const std::string* best = nullptr;
    for (const std::string& name : names) {
        if (name == part) return part;
        if (upperText(name) == key && (best == nullptr || name < *best)) best = &name;
    }
    return best != nullptr ? *best : part;
}

std::string parentOf(const std::string& hostPath) {
    std::size_t slash = hostPath.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

bool parentIsDirectory(Host& host, const std::string& hostPath) {
    FileStatus status;
    return host.statusOf(parentOf(hostPath), status) == HostFault::None &&
           status.isDirectory;
}

int openFaultNumber(Host& host, HostFault fault, const std::string& hostPath) {
    switch (fault) {
        case HostFault::NotFound:
            return parentIsDirectory(host, hostPath) ? ErrFileNotFound : ErrPathNotFound;
        case HostFault::PathNotFound: return ErrPathNotFound;
        case HostFault::Locked:
        case HostFault::ReadOnly: return ErrPermissionDenied;
        case HostFault::AccessDenied:
        case HostFault::IsDirectory: return ErrPathFileAccess;
        default: return 0;
    }
}

}  // namespace

Device builtInDevice(const Text& name) {
    if (name.size() < 5 || name[4] != ':') return Device::None;
    const Text prefix = upperText(name.substr(0, 4));
    if (prefix == "KYBD") return Device::Keyboard;
    if (prefix == "SCRN") return Device::Screen;
    if (prefix == "CONS") return Device::Console;
    for (const char* other : {"COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"})
        if (prefix == other) return Device::Unserved;
    return Device::None;
}

OpenFiles::OpenFiles(Host& host) : host_(host) {}

OpenFiles::~OpenFiles() = default;

// A built-in device: no name, no identity.
OpenFiles::OpenFile& OpenFiles::addDevice() {
    files_.emplace_back();
    return files_.back();
}

// A file just opened. A directory is no file to read or write; the identity of the file tells
// the same file under another name.
OpenFiles::OpenFile& OpenFiles::addFile(const ResolvedName& name, FileHandle handle) {
    FileStatus status;
    if (host_.statusOfHandle(handle, status) != HostFault::None || status.isDirectory) {
        host_.closeFile(handle);
        raiseRunError(ErrPathFileAccess);
    }
    OpenFile file;
    file.fullName = name.fullName;
    file.hasIdentity = true;
    file.device = status.device;
    file.inode = status.inode;
    file.isCharDevice = status.isCharDevice;
    files_.push_back(std::move(file));
    return files_.back();
}

ResolvedName resolveName(Host& host, const Text& typedName, BadName* why) {
    checkCharacters(typedName, why);
    Text rest = typedName;
    if (typedName.size() >= 2 && typedName[1] == ':') {
        if (upperText(typedName.substr(0, 1)) != "C") raiseRunError(ErrDeviceUnavailable);
        rest = typedName.substr(2);
    }

    std::vector<Component> parts;
    if (rest.empty() || !isSeparator(rest[0])) {
        const std::string current = host.workingDirectory();
        if (current.empty() || current[0] != '/') raiseRunError(ErrPathNotFound);
        parts = splitPath(current, false);
    }
    for (Component& part : splitPath(rest, true)) {
        if (part.text == ".") continue;
        if (part.text == "..") {
            if (parts.empty()) refuseName(why, NameFault::AboveRoot, part.text);
            parts.pop_back();
            continue;
        }
        if (part.text[0] == '.') refuseName(why, NameFault::LeadingPoint, part.text);
        if (std::count(part.text.begin(), part.text.end(), '.') > 1)
            refuseName(why, NameFault::SecondPoint, part.text);
        parts.push_back(std::move(part));
    }

    ResolvedName name;
    name.fullName = "C:\\";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) name.fullName += '\\';
        name.fullName += upperText(parts[i].text);
    }
    if (name.fullName.size() > MaxFullNameLength)
        refuseName(why, NameFault::TooLong, name.fullName);

    for (const Component& part : parts) {
        const std::string directory = name.hostPath.empty() ? "/" : name.hostPath;
        name.hostPath += '/';
        name.hostPath += part.typed ? hostSpelling(host, directory, part.text) : part.text;
    }
    if (name.hostPath.empty()) name.hostPath = "/";
    return name;
}

TextReader& OpenFiles::openReader(const Text& typedName) {
    if (typedName.empty()) raiseRunError(ErrBadFileNameOrNumber);
    switch (builtInDevice(typedName)) {
        case Device::Keyboard:
        case Device::Console: {
            OpenFile& file = addDevice();
            file.reader = std::make_unique<TextReader>(host_, host_.standardInput(), true, false);
            return *file.reader;
        }
        case Device::Screen:
        case Device::Unserved: raiseRunError(ErrDeviceUnavailable);
        case Device::None: break;
    }
    const ResolvedName name = resolveName(host_, typedName);
    FileHandle handle;
    if (HostFault fault = host_.openForReading(name.hostPath, handle); fault != HostFault::None) {
        const int number = openFaultNumber(host_, fault, name.hostPath);
        raiseRunError(number != 0 ? number : ErrFileNotFound);
    }
    OpenFile& file = addFile(name, handle);
    file.reader = std::make_unique<TextReader>(host_, handle, file.isCharDevice);
    return *file.reader;
}

TextWriter& OpenFiles::openWriter(const Text& typedName) {
    if (typedName.empty()) raiseRunError(ErrBadFileNameOrNumber);
    switch (builtInDevice(typedName)) {
        case Device::Screen:
        case Device::Console: {
            OpenFile& file = addDevice();
            file.writer = std::make_unique<TextWriter>(host_, host_.standardOutput(), true, false);
            return *file.writer;
        }
        case Device::Keyboard:
        case Device::Unserved: raiseRunError(ErrDeviceUnavailable);
        case Device::None: break;
    }
    const ResolvedName name = resolveName(host_, typedName);
    Host& host = host_;

    // The same file under another name (a link, another spelling) is the same file too.
    FileStatus existing;
    const bool exists = host.statusOf(name.hostPath, existing) == HostFault::None;
    for (const OpenFile& file : files_) {
        if (!file.isOpen()) continue;
        if ((!file.fullName.empty() && file.fullName == name.fullName) ||
            (exists && file.hasIdentity && file.device == existing.device &&
             file.inode == existing.inode))
            raiseRunError(ErrFileAlreadyOpen);
    }
    if (exists && existing.isDirectory) raiseRunError(ErrPathFileAccess);
    // A file marked read-only stays unwritten even for a user whom the system would let write it.
    if (exists && !existing.isCharDevice && !existing.anyWriteBit)
        raiseRunError(ErrPathFileAccess);

    FileHandle handle;
    HostFault fault = host.openForWriting(name.hostPath, handle);
    if (fault == HostFault::NotFound) {
        if (!parentIsDirectory(host, name.hostPath)) raiseRunError(ErrPathNotFound);
        switch (host.createFile(name.hostPath)) {
            case HostFault::None: break;
            case HostFault::AccessDenied: raiseRunError(ErrPathFileAccess);
            case HostFault::ReadOnly:
            case HostFault::Locked: raiseRunError(ErrPermissionDenied);
            case HostFault::PathNotFound: raiseRunError(ErrPathNotFound);
            default: raiseRunError(ErrTooManyFiles);
        }
        switch (fault = host.openForWriting(name.hostPath, handle)) {
            case HostFault::None: break;
            case HostFault::NotFound: raiseRunError(ErrFileNotFound);
            case HostFault::Locked:
            case HostFault::ReadOnly: raiseRunError(ErrPermissionDenied);
            case HostFault::AccessDenied:
            case HostFault::IsDirectory: raiseRunError(ErrPathFileAccess);
            default: raiseRunError(ErrTooManyFiles);
        }
    }
    if (fault != HostFault::None) {
        const int number = openFaultNumber(host, fault, name.hostPath);
        raiseRunError(number != 0 ? number : ErrTooManyFiles);
    }
    OpenFile& file = addFile(name, handle);
    file.writer = std::make_unique<TextWriter>(host, handle, file.isCharDevice);
    return *file.writer;
}

void OpenFiles::closeAll() {
    for (OpenFile& file : files_) {
        if (file.reader) file.reader->close();
        if (file.writer) file.writer->close();
    }
}

}  // namespace torvel
