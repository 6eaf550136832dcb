#include "textio/files.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/run_error.h"
#include "textio/host_faults.h"
#include "textio/words.h"

namespace torvel {

namespace {

// 'C:\' and the name as typed.
constexpr std::size_t MaxNameLength = 129;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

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
// otherwise the first case variant in byte order, otherwise the typed spelling (a new file). The
// exact spelling wins anyway, so the directory is listed only when it is missing.
std::string hostSpelling(Host& host, const std::string& directory, const std::string& part) {
    FileStatus status;
    if (host.statusOf((directory == "/" ? "" : directory) + "/" + part, status) == HostFault::None)
        return part;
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
    if (slash == std::string::npos) return ".";  // relative to the working directory
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool parentIsDirectory(Host& host, const std::string& hostPath) {
    FileStatus status;
    return host.statusOf(parentOf(hostPath), status) == HostFault::None && status.isDirectory;
}

// A missing file whose directory is missing too is a path not found.
HostFault withMissingDirectory(Host& host, HostFault fault, const std::string& hostPath) {
    return fault == HostFault::NotFound && !parentIsDirectory(host, hostPath)
               ? HostFault::PathNotFound
               : fault;
}

// A handle just opened: closed again unless a reader or writer came to own it, so that no
// refusal and no memory exhausted on the way leaves it open.
class OpenedHandle {
public:
    OpenedHandle(Host& host, FileHandle handle) : host_(host), handle_(handle) {}
    OpenedHandle(const OpenedHandle&) = delete;
    OpenedHandle& operator=(const OpenedHandle&) = delete;
    ~OpenedHandle() { close(); }

    void close() {
        if (open_) host_.closeFile(handle_);
        open_ = false;
    }
    void release() { open_ = false; }

private:
    Host& host_;
    FileHandle handle_;
    bool open_ = true;
};

}  // namespace

FileIdentity identityOf(const FileStatus& status) {
    return {status.device,   status.inode,   status.size,
            status.modified, status.changed, status.onOverlay};
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.inode != b.inode) return false;
    if (a.device == b.device) return true;
    return (a.onOverlay || b.onOverlay) && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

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

bool OpenFiles::reachesOpenFile(const Text& fullName,
                                const std::optional<FileIdentity>& identity) const {
    for (const OpenFile& file : files_) {
        if (!file.isOpen()) continue;
        if ((!fullName.empty() && file.fullName == fullName) ||
            (identity && file.identity && sameFile(*file.identity, *identity)))
            return true;
    }
    return false;
}

// A built-in device on a standard stream: no name; but a stream redirected to a regular file is
// that file for the same-file rule.
OpenFiles::OpenFile OpenFiles::standardStream(FileHandle stream) {
    OpenFile file;
    file.target = TextWriter::Target::Device;
    FileStatus status;
    if (host_.statusOfHandle(stream, status) == HostFault::None && status.isRegularFile)
        file.identity = identityOf(status);
    return file;
}

// The standard stream whose closed stand-in a file is: a name that reaches it is that stream.
std::optional<FileHandle> OpenFiles::closedStreamOf(const FileIdentity& identity) {
    for (const FileHandle stream :
         {host_.standardInput(), host_.standardOutput(), host_.standardError()}) {
        FileStatus status;
        if (host_.isClosedStream(stream) &&
            host_.statusOfHandle(stream, status) == HostFault::None &&
            sameFile(identityOf(status), identity))
            return stream;
    }
    return std::nullopt;
}

// The same for a name that the host could not open (a stand-in may be no file to open).
std::optional<FileHandle> OpenFiles::closedStreamAt(const std::string& hostPath) {
    FileStatus status;
    const bool anyClosed = host_.isClosedStream(host_.standardInput()) ||
                           host_.isClosedStream(host_.standardOutput()) ||
                           host_.isClosedStream(host_.standardError());
    if (!anyClosed || host_.statusOf(hostPath, status) != HostFault::None) return std::nullopt;
    return closedStreamOf(identityOf(status));
}

// A named file that is a closed stream: written or read as that stream's device, by its name.
OpenFiles::OpenFile OpenFiles::closedStream(const ResolvedName& name) {
    OpenFile file;
    file.fullName = name.fullName;
    file.target = TextWriter::Target::Device;
    return file;
}

// A file just opened, as the handle tells it (not the path, which may name another file by now).
// A directory is no file to read or write.
OpenFiles::OpenFile OpenFiles::openedFile(const ResolvedName& name, FileHandle handle) {
    FileStatus status;
    if (host_.statusOfHandle(handle, status) != HostFault::None || status.isDirectory)
        raiseRunError(ErrPathFileAccess);
    OpenFile file;
    file.fullName = name.fullName;
    file.identity = identityOf(status);
    file.target = status.isCharDevice ? TextWriter::Target::Device
                  : status.isPipe     ? TextWriter::Target::Stream
                                      : TextWriter::Target::DiskFile;
    return file;
}

ResolvedName resolveName(Host& host, const Text& typedName, BadName* why) {
    checkCharacters(typedName, why);
    Text rest = typedName;
    if (typedName.size() >= 2 && typedName[1] == ':') {
        if (upperText(typedName.substr(0, 1)) != "C") raiseRunError(ErrDeviceUnavailable);
        rest = typedName.substr(2);
    }

    std::vector<Component> parts;
    const bool relative = rest.empty() || !isSeparator(rest[0]);
    if (relative) {
        const std::string current = host.workingDirectory();
        if (current.empty() || current[0] != '/') raiseRunError(ErrPathNotFound);
        parts = splitPath(current, false);
    }
    const std::size_t workingParts = parts.size();
    // The typed parts alone, for the length: where the user stands does not count, and a '..'
    // that climbs out of the working directory stays a part.
    std::vector<std::string> typedParts;
    for (Component& part : splitPath(rest, true)) {
        if (part.text == ".") continue;
        if (part.text == "..") {
            if (parts.empty()) refuseName(why, NameFault::AboveRoot, part.text);
            parts.pop_back();
            if (!typedParts.empty() && typedParts.back() != "..")
                typedParts.pop_back();
            else
                typedParts.push_back(part.text);
            continue;
        }
        if (part.text[0] == '.') refuseName(why, NameFault::LeadingPoint, part.text);
        if (std::count(part.text.begin(), part.text.end(), '.') > 1)
            refuseName(why, NameFault::SecondPoint, part.text);
        typedParts.push_back(part.text);
        parts.push_back(std::move(part));
    }

    ResolvedName name;
    name.fullName = "C:\\";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) name.fullName += '\\';
        name.fullName += upperText(parts[i].text);
    }
    Text counted = "C:\\";
    for (std::size_t i = 0; i < typedParts.size(); ++i) {
        if (i > 0) counted += '\\';
        counted += typedParts[i];
    }
    if (counted.size() > MaxNameLength) refuseName(why, NameFault::TooLong, counted);

    // A relative name stays relative on the host, from the working directory up by the parts of
    // it that a '..' took back: so no depth of the working directory makes a path too long.
    std::size_t kept = 0;
    while (kept < parts.size() && !parts[kept].typed) ++kept;
    const std::string root = relative ? "." : "/";
    for (std::size_t up = kept; up < workingParts; ++up) name.hostPath += up > kept ? "/.." : "..";
    for (std::size_t i = kept; i < parts.size(); ++i) {
        const std::string directory = name.hostPath.empty() ? root : name.hostPath;
        if (!name.hostPath.empty() || !relative) name.hostPath += '/';
        name.hostPath += hostSpelling(host, directory, parts[i].text);
    }
    if (name.hostPath.empty()) name.hostPath.assign(root);
    return name;
}

TextReader& OpenFiles::openReader(const Text& typedName) {
    if (typedName.empty()) raiseRunError(ErrBadFileNameOrNumber);
    switch (builtInDevice(typedName)) {
        case Device::Keyboard:
        case Device::Console: {
            files_.push_back(standardStream(host_.standardInput()));
            OpenFile& file = files_.back();
            file.reader = std::make_unique<TextReader>(host_, host_.standardInput(), true, false);
            return *file.reader;
        }
        case Device::Screen:
        case Device::Unserved:
            raiseRunError(ErrDeviceUnavailable);
        case Device::None:
            break;
    }
    const ResolvedName name = resolveName(host_, typedName);
    FileHandle handle;
    std::optional<FileHandle> stream;
    const HostFault fault = host_.openForReading(name.hostPath, handle);
    if (fault != HostFault::None) {
        stream = closedStreamAt(name.hostPath);
        if (!stream)
            raiseRunError(errorNumberOf(withMissingDirectory(host_, fault, name.hostPath),
                                        FileStep::OpenInput));
    } else {
        OpenedHandle opening(host_, handle);
        OpenFile opened = openedFile(name, handle);
        stream = closedStreamOf(*opened.identity);
        if (!stream) {
            files_.push_back(std::move(opened));
            OpenFile& file = files_.back();
            file.reader = std::make_unique<TextReader>(host_, handle,
                                                       file.target == TextWriter::Target::Device);
            opening.release();
            return *file.reader;
        }
    }
    files_.push_back(closedStream(name));
    files_.back().reader = std::make_unique<TextReader>(host_, *stream, true, false);
    return *files_.back().reader;
}

TextWriter& OpenFiles::openWriter(const Text& typedName) {
    if (typedName.empty()) raiseRunError(ErrBadFileNameOrNumber);
    switch (builtInDevice(typedName)) {
        case Device::Screen:
        case Device::Console: {
            OpenFile screen = standardStream(host_.standardOutput());
            if (screen.identity && reachesOpenFile({}, screen.identity))
                raiseRunError(ErrFileAlreadyOpen);
            files_.push_back(std::move(screen));
            OpenFile& file = files_.back();
            file.writer = std::make_unique<TextWriter>(host_, host_.standardOutput(),
                                                       TextWriter::Target::Device, false);
            return *file.writer;
        }
        case Device::Keyboard:
        case Device::Unserved:
            raiseRunError(ErrDeviceUnavailable);
        case Device::None:
            break;
    }
    const ResolvedName name = resolveName(host_, typedName);

    // The same file under another name (a link, another spelling) is the same file too.
    FileStatus existing;
    const bool exists = host_.statusOf(name.hostPath, existing) == HostFault::None;
    if (reachesOpenFile(name.fullName, exists ? std::optional(identityOf(existing)) : std::nullopt))
        raiseRunError(ErrFileAlreadyOpen);
    if (exists)
        if (const std::optional<FileHandle> stream = closedStreamOf(identityOf(existing)))
            return closedStreamWriter(name, *stream);
    if (exists && existing.isDirectory) raiseRunError(ErrPathFileAccess);
    // A file marked read-only stays unwritten even for a user whom the system would let write it.
    if (exists && !existing.isCharDevice && !existing.anyWriteBit) raiseRunError(ErrPathFileAccess);

    FileHandle handle;
    HostFault fault = host_.openForWriting(name.hostPath, handle);
    if (fault == HostFault::NotFound) {
        if (!parentIsDirectory(host_, name.hostPath)) raiseRunError(ErrPathNotFound);
        if (const int number =
                errorNumberOf(host_.createFile(name.hostPath), FileStep::CreateOutput))
            raiseRunError(number);
        fault = host_.openForWriting(name.hostPath, handle);
    }
    if (const int number = errorNumberOf(fault, FileStep::OpenOutput)) raiseRunError(number);

    // The name was checked before opening; what was opened is checked again, since a link put in
    // its place meanwhile would reach an input.
    OpenedHandle opening(host_, handle);
    OpenFile opened = openedFile(name, handle);
    if (reachesOpenFile({}, opened.identity)) raiseRunError(ErrFileAlreadyOpen);
    if (const std::optional<FileHandle> stream = closedStreamOf(*opened.identity)) {
        opening.close();
        return closedStreamWriter(name, *stream);
    }
    // Locked before anything is cut, for the whole write: a second run on the same output stops
    // here instead of cutting and writing at its own offset. A stream or device is never cut.
    if (opened.target == TextWriter::Target::DiskFile) {
        if (const int number = errorNumberOf(host_.lockFile(handle), FileStep::OpenOutput))
            raiseRunError(number);
    }
    files_.push_back(std::move(opened));
    OpenFile& file = files_.back();
    file.writer = std::make_unique<TextWriter>(host_, handle, file.target);
    opening.release();
    return *file.writer;
}

TextWriter& OpenFiles::closedStreamWriter(const ResolvedName& name, FileHandle stream) {
    files_.push_back(closedStream(name));
    OpenFile& file = files_.back();
    file.writer = std::make_unique<TextWriter>(host_, stream, TextWriter::Target::Device, false);
    return *file.writer;
}

bool OpenFiles::streamIsInput(FileHandle stream) {
    FileStatus status;
    if (host_.statusOfHandle(stream, status) != HostFault::None || !status.isRegularFile)
        return false;
    const FileIdentity identity = identityOf(status);
    for (const OpenFile& file : files_)
        if (file.reader && file.identity && sameFile(*file.identity, identity)) return true;
    return false;
}

void OpenFiles::closeAll() {
    for (OpenFile& file : files_) {
        if (file.reader) file.reader->close();
        if (file.writer) file.writer->close();
    }
}

}  // namespace torvel
