/*
 * Plays the operating system in memory, so that callers of the Host calls can be run against
 * chosen files and chosen failures. Nodes are kept by absolute path, links apart from them by
 * their own path, and open handles by number. A call on a path makes it absolute, walks its
 * directories, follows its links and then works on the node found; a handle keeps the resolved
 * path and looks the node up again at each use. Set-up calls fill the same maps, and a counter
 * stands in for time, moving on at each change of a node. Faults set for a path are reported in
 * place of the normal result.
 */
#include "host/memory_host.h"

#include <algorithm>
#include <cstring>

namespace torvel {

namespace {

// The limit holds for a whole walk, nested links included, so a link to itself ends instead of
// recursing without end.
constexpr int MaxLinkHops = 8;

// The path must be spelled as the caller has it. Open and create faults are looked up by the
// absolute path before links are followed; read, write, lock and close faults by the resolved
// path.
HostFault faultFor(const std::map<std::string, HostFault>& faults, const std::string& path) {
    auto it = faults.find(path);
    return it == faults.end() ? HostFault::None : it->second;
}

}  // namespace

MemoryHost::MemoryHost() {
    // The root is put in by hand: addDirectory returns at once for "/", and the recursion through
    // the parents ends there.
    nodes_["/"] = Node{Node::Directory, {}, true, nextInode_++, clock_, clock_};
    addDirectory(workingDirectoryPath);
}

std::string MemoryHost::parentOf(const std::string& path) {
    // "/a/b" gives "/a", and "/a" gives "/". The root is its own parent, which ends the loops and
    // recursions that climb.
    std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

void MemoryHost::addNode(const std::string& path, Node::Kind kind, const std::string& content,
                         bool writable) {
    // Parents come first, by a recursion that stops at the first one that already exists.
    addDirectory(parentOf(path));
    ++clock_;
    // An existing node at the path is replaced and gets a new inode, so a status taken earlier
    // shows that the file is another one.
    nodes_[path] = Node{kind, content, writable, nextInode_++, clock_, clock_};
}

void MemoryHost::addDirectory(const std::string& path) {
    // Any node at the path counts, a file too, and is left as it is. A file can so end up as a
    // directory part, which lookUp answers with PathNotFound.
    if (path == "/" || nodes_.count(path)) return;
    addNode(path, Node::Directory, {}, true);
}

void MemoryHost::addFile(const std::string& path, const std::string& content, bool writable) {
    addNode(path, Node::File, content, writable);
}

void MemoryHost::addDevice(const std::string& path) { addNode(path, Node::Device, {}, true); }

void MemoryHost::addPipe(const std::string& path, const std::string& content) {
    addNode(path, Node::Pipe, content, true);
}

void MemoryHost::addSocket(const std::string& path) { addNode(path, Node::Socket, {}, true); }

void MemoryHost::addLink(const std::string& path, const std::string& target) {
    addDirectory(parentOf(path));
    // The target is not checked, so a dangling link can be made. It is read from the root, not
    // from the link's directory.
    links_[path] = target;
}

std::string MemoryHost::standInOf(FileHandle stream) {
    return "/dev/fd/" + std::to_string(stream);
}

void MemoryHost::closeStandardStream(FileHandle stream) {
    addSocket(standInOf(stream));
    closedStreams_.insert(stream);
}

void MemoryHost::addOverlay(const std::string& merged, const std::string& lower) {
    // The merged directory is a link to the lower one, so a file has the same node and inode under
    // both names, and just the path used tells them apart.
    addLink(merged, lower);
    overlays_.push_back(merged);
}

bool MemoryHost::throughOverlay(const std::string& path) const {
    // The path must be absolute with its links not yet followed, as following them loses the
    // merged name. The slash test keeps whole names: "/m" covers "/m" and "/m/a" but not "/mnt".
    for (const std::string& merged : overlays_)
        if (path.compare(0, merged.size(), merged) == 0 &&
            (path.size() == merged.size() || path[merged.size()] == '/'))
            return true;
    return false;
}

void MemoryHost::touch(Node& node) {
    // Both times get a fresh tick, so two changes in a row never show the same time.
    node.modified = node.changed = ++clock_;
}

void MemoryHost::remove(const std::string& path) {
    // A link goes by itself and its target stays; a node is erased when no link has that name.
    if (links_.erase(path) == 0) nodes_.erase(path);
}

// Every link on the way is followed, directories included, as a real system walks a path; a
// loop ends after a few links, at a name that is no node.
std::string MemoryHost::follow(const std::string& path) const {
    // One count is shared by the nested calls, so that links leading to links use up the same
    // allowance.
    int hops = 0;
    return follow(path, hops);
}

std::string MemoryHost::follow(const std::string& path, int& hops) const {
    std::string resolved;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        // Empty parts are skipped, so "//a/" becomes "/a".
        if (end > at) {
            resolved += '/';
            resolved.append(path, at, end - at);
            auto link = links_.find(resolved);
            // The test runs on the path built so far. With "/a" linked to "/b", "/a/c" first
            // becomes "/a", is replaced by "/b", and ends as "/b/c".
            if (link != links_.end() && hops < MaxLinkHops) {
                ++hops;
                resolved = follow(link->second, hops);
            }
        }
        at = end + 1;
    }
    return resolved.empty() ? "/" : resolved;
}

bool MemoryHost::exists(const std::string& path) const {
    // Links are not followed, so a dangling link exists too.
    return links_.count(path) != 0 || nodes_.count(path) != 0;
}

std::string MemoryHost::contentOf(const std::string& path) const {
    auto it = nodes_.find(follow(path));
    // A missing file and an empty one both give an empty string; exists() tells them apart.
    return it == nodes_.end() ? std::string() : it->second.content;
}

std::map<std::string, std::string> MemoryHost::contents() const {
    std::map<std::string, std::string> all;
    for (const auto& [path, node] : nodes_)
        if (node.kind != Node::Directory) all[path] = node.content;
    return all;
}

// A relative path from the working directory, its '.' and '..' parts applied as they come.
std::string MemoryHost::absolute(const std::string& path) const {
    // An absolute path is returned unchanged, with any '.' or '..' parts still in it.
    if (path.empty() || path[0] == '/') return path;
    // The root becomes an empty string, or the first part would be added behind a second slash.
    std::string resolved = workingDirectoryPath == "/" ? "" : workingDirectoryPath;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        // From "/w/d", "../x//y" goes to "/w", "/w/x" and "/w/x/y". A ".." at the root stays at
        // the root.
        if (part == "..")
            resolved.resize(resolved.empty() ? 0 : resolved.find_last_of('/'));
        else if (!part.empty() && part != ".")
            resolved += '/' + part;
        at = end + 1;
    }
    return resolved.empty() ? "/" : resolved;
}

// Handles from open() that closeFile has not taken back, so a caller's leak shows as a count above
// 0.
int MemoryHost::openHandles() const { return static_cast<int>(handles_.size()); }

HostFault MemoryHost::lookUp(const std::string& path, Node*& node) {
    // Stays null on a fault. On success it points into nodes_, a std::map, and holds until that
    // node is erased.
    node = nullptr;
    // The directory parts from the root down, as a real system walks them: the first one that
    // is missing makes the file not found, the first one that is no directory the path.
    std::vector<std::string> directories;
    // Climbing collects the directories from the deepest up, so "/a/b/c" gives "/a/b" and "/a";
    // the next loop runs backwards to start at the root.
    for (std::string dir = parentOf(path); dir != "/"; dir = parentOf(dir))
        directories.push_back(dir);
    for (auto dir = directories.rbegin(); dir != directories.rend(); ++dir) {
        auto it = nodes_.find(follow(*dir));
        if (it == nodes_.end()) return HostFault::NotFound;
        if (it->second.kind != Node::Directory) return HostFault::PathNotFound;
    }
    auto it = nodes_.find(follow(path));
    if (it == nodes_.end()) return HostFault::NotFound;
    node = &it->second;
    return HostFault::None;
}

HostFault MemoryHost::open(const std::string& given, bool forWriting, FileHandle& handle) {
    if (tooLong(given)) return HostFault::Other;
    const std::string path = absolute(given);
    // The hook runs before the fault and the node are looked up, so whatever it changes takes
    // effect in this same open.
    if (beforeOpen) beforeOpen(path);
    // A fault set for the path wins over the lookup, so the file need not exist for it.
    if (HostFault fault = faultFor(openFaults, path); fault != HostFault::None) return fault;
    Node* node;
    if (HostFault fault = lookUp(path, node); fault != HostFault::None) return fault;
    if (node->kind == Node::Socket) return HostFault::Unopenable;
    if (forWriting) {
        if (node->kind == Node::Directory) return HostFault::IsDirectory;
        // Devices are not held back by a read-only file system, as their bytes do not go to the
        // disk.
        if (readOnlyFileSystem && (node->kind == Node::File || node->kind == Node::Pipe))
            return HostFault::ReadOnly;
        if (!node->writable) return HostFault::AccessDenied;
    }
    handle = nextHandle_++;
    // The resolved path ties the handle to the file itself, whatever becomes of the link. The
    // overlay flag is taken from the unresolved path now, as it could not be worked out later.
    handles_[handle] = Handle{follow(path), forWriting, 0, false, throughOverlay(path)};
    if (!forWriting) pathsRead.insert(follow(path));
    return HostFault::None;
}

HostFault MemoryHost::openForReading(const std::string& path, FileHandle& handle) {
    return open(path, false, handle);
}

HostFault MemoryHost::openForWriting(const std::string& path, FileHandle& handle) {
    return open(path, true, handle);
}

HostFault MemoryHost::createFile(const std::string& given) {
    if (tooLong(given)) return HostFault::Other;
    const std::string path = absolute(given);
    if (HostFault fault = faultFor(createFaults, path); fault != HostFault::None) return fault;
    if (readOnlyFileSystem) return HostFault::ReadOnly;
    // Through a dangling link, its target is made.
    const std::string target = follow(path);
    // An existing node is left untouched, its times included, so creating twice does no harm.
    if (auto it = nodes_.find(target); it != nodes_.end())
        return it->second.kind == Node::Directory ? HostFault::IsDirectory : HostFault::None;
    Node* parent;
    // It is the parent of the link's target that must exist, not that of the given path.
    if (HostFault fault = lookUp(parentOf(target), parent); fault != HostFault::None) return fault;
    if (parent->kind != Node::Directory) return HostFault::PathNotFound;
    ++clock_;
    nodes_[target] = Node{Node::File, {}, true, nextInode_++, clock_, clock_};
    return HostFault::None;
}

// The node a standard stream is redirected to, as an open call finds it; "" when there is none.
std::string MemoryHost::redirectedNode(const std::string& path) {
    Node* node;
    return lookUp(path, node) == HostFault::None ? follow(path) : std::string();
}

HostFault MemoryHost::readFile(FileHandle handle, char* buffer, std::size_t size,
                               std::size_t& got) {
    got = 0;
    if (handle == standardInput() && isClosedStream(handle)) return HostFault::Other;
    // Standard input reads from its own bytes unless it is redirected. Redirected, it takes the
    // node's content but keeps inputPosition_, so successive reads still move on.
    std::string* content = &standardInputBytes;
    std::size_t* position = &inputPosition_;
    if (handle != standardInput() || !standardInputPath.empty()) {
        std::string path;
        if (handle == standardInput()) {
            path = redirectedNode(standardInputPath);
            if (path.empty()) return HostFault::Other;
            pathsRead.insert(path);
        } else {
            auto it = handles_.find(handle);
            if (it == handles_.end()) return HostFault::Other;
            path = it->second.path;
            position = &it->second.position;
        }
        if (HostFault fault = faultFor(readFaults, path); fault != HostFault::None) return fault;
        auto node = nodes_.find(path);
        // The node may have been removed since the handle was opened.
        if (node == nodes_.end()) return HostFault::Other;
        if (node->second.kind == Node::Directory) return HostFault::IsDirectory;
        content = &node->second.content;
    }
    // Limiting the position first keeps the unsigned subtraction from wrapping when the file was
    // cut behind a reader: 5 bytes at position 8 give 0. With 12 bytes, position 8 and size 10,
    // got is 4.
    got = std::min(size, content->size() - std::min(content->size(), *position));
    std::memcpy(buffer, content->data() + *position, got);
    *position += got;
    return HostFault::None;
}

HostFault MemoryHost::writeNode(const std::string& path, std::size_t& position, const char* bytes,
                                std::size_t size, std::size_t& stored) {
    stored = 0;
    auto it = nodes_.find(path);
    if (it == nodes_.end()) return HostFault::Other;
    Node& node = it->second;
    const HostFault fault = faultFor(writeFaults, path);
    std::size_t fits = size;
    if (fault != HostFault::None) {
        auto at = writeFaultAtByte.find(path);
        const std::size_t limit = at == writeFaultAtByte.end() ? 0 : at->second;
        // Without a byte set for the path the limit is 0 and nothing is stored. With limit 10,
        // position 8 and size 5, 2 bytes are stored and the fault is returned; at or past the
        // limit, none.
        fits = std::min(size, limit > position ? limit - position : 0);
    }
    const bool onDisk = node.kind == Node::File;
    if (diskSpace && onDisk) fits = std::min(fits, *diskSpace);
    // A pipe or a device passes every byte on behind the ones before, wherever its writer stands.
    const std::size_t at = onDisk ? position : node.content.size();
    // Growing first keeps replace() inside the string. A writer standing past the end, after
    // another handle cut the file, leaves zero bytes in the gap.
    node.content.resize(std::max(node.content.size(), at + fits));
    node.content.replace(at, fits, bytes, fits);
    if (fits > 0) touch(node);
    if (diskSpace && onDisk) *diskSpace -= fits;
    position += fits;
    stored = fits;
    // A fault whose byte is not reached yet stays silent, so earlier writes succeed. When both a
    // fault and a full disk apply, the fault is named.
    if (fits == size) return HostFault::None;
    return fault != HostFault::None ? fault : HostFault::NoSpace;
}

void MemoryHost::writeErrorConsole(std::string_view bytes) {
    if (isClosedStream(standardError())) return;
    if (!standardErrorPath.empty()) {
        const std::string path = redirectedNode(standardErrorPath);
        auto node = nodes_.find(path);
        if (node != nodes_.end() && node->second.kind != Node::Device) {
            // Starting at the node's end makes console output append, whatever was written to the
            // file before.
            std::size_t end = node->second.content.size();
            std::size_t stored;
            writeNode(path, end, bytes.data(), bytes.size(), stored);
        }
    }
    // The whole text is recorded here even if the file took less of it.
    errorConsole.append(bytes);
}

HostFault MemoryHost::writeConsole(std::string_view bytes) {
    if (isClosedStream(standardOutput())) return HostFault::Other;
    std::size_t fits = bytes.size();
    HostFault fault = HostFault::None;
    if (consoleFault != HostFault::None) {
        // The limit counts all bytes the console has taken so far, over all calls. With
        // consoleFaultAtByte 10 and 8 bytes there, a write of 5 puts out 2 and reports the fault.
        fits = std::min(fits, consoleFaultAtByte > console.size()
                                  ? consoleFaultAtByte - console.size()
                                  : std::size_t{0});
        if (fits < bytes.size()) fault = consoleFault;
    }
    // Redirected to a file, standard output takes what the file takes.
    if (!standardOutputPath.empty()) {
        const std::string path = redirectedNode(standardOutputPath);
        auto node = nodes_.find(path);
        if (node != nodes_.end() && node->second.kind != Node::Device) {
            std::size_t end = node->second.content.size();
            std::size_t stored;
            const HostFault fileFault = writeNode(path, end, bytes.data(), fits, stored);
            // The file can take still less than the console limit allows, and then its own fault
            // is the one reported.
            if (stored < fits) {
                fits = stored;
                fault = fileFault;
            }
        }
    }
    console.append(bytes.substr(0, fits));
    return fault;
}

HostFault MemoryHost::writeFile(FileHandle handle, const char* bytes, std::size_t size,
                                std::size_t& stored) {
    stored = 0;
    if (handle == standardOutput()) {
        const std::size_t before = console.size();
        const HostFault fault = writeConsole(std::string_view(bytes, size));
        // writeConsole returns no count, but it appends exactly the bytes that went out, so the
        // growth of console gives it.
        stored = console.size() - before;
        return fault;
    }
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.forWriting) return HostFault::Other;
    Handle& h = it->second;
    // The size asked for is noted before the outcome is known, so failed and partial writes are in
    // the list too.
    writeSizes.push_back(size);
    return writeNode(h.path, h.position, bytes, size, stored);
}

HostFault MemoryHost::truncateFile(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    const std::string& path = it->second.path;
    // A fault bound to a byte lets the cut pass, so that it strikes at that byte in a later write.
    if (HostFault fault = faultFor(writeFaults, path);
        fault != HostFault::None && !writeFaultAtByte.count(path))
        return fault;
    auto node = nodes_.find(path);
    if (node == nodes_.end()) return HostFault::Other;
    // As ftruncate, which takes only a regular file (a device passes it by unchanged).
    if (node->second.kind == Node::Pipe) return HostFault::Other;
    if (node->second.kind == Node::File) {
        node->second.content.clear();
        touch(node->second);
    }
    // Without this the next write through the handle would start at the old position and leave a
    // gap of zero bytes.
    it->second.position = 0;
    return HostFault::None;
}

HostFault MemoryHost::lockFile(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.forWriting) return HostFault::Other;
    const std::string& path = it->second.path;
    if (HostFault fault = faultFor(lockFaults, path); fault != HostFault::None) return fault;
    // Paths are compared resolved, so a lock taken through one name also holds against another
    // name of the file. A handle does not block itself.
    for (const auto& [other, h] : handles_)
        if (other != handle && h.locked && h.path == path) return HostFault::Locked;
    it->second.locked = true;
    return HostFault::None;
}

HostFault MemoryHost::closeFile(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    // Copied, because erasing the entry destroys the string. The handle is gone even when a fault
    // is returned, and the lock it held goes with it.
    const std::string path = it->second.path;
    handles_.erase(it);
    return faultFor(closeFaults, path);
}

FileStatus MemoryHost::statusFrom(const Node& node, bool overlay) const {
    FileStatus status;
    status.isRegularFile = node.kind == Node::File;
    status.isDirectory = node.kind == Node::Directory;
    status.isCharDevice = node.kind == Node::Device;
    status.isPipe = node.kind == Node::Pipe;
    status.anyWriteBit = node.writable;
    // The inode is the same with and without the overlay, so comparing device and inode takes the
    // two names of one file for two files.
    status.device = overlay ? 2 : 1;
    status.inode = node.inode;
    status.size = node.content.size();
    status.modified = node.modified;
    status.changed = node.changed;
    status.onOverlay = overlay && node.kind == Node::File;
    return status;
}

HostFault MemoryHost::statusOf(const std::string& path, FileStatus& status) {
    if (tooLong(path)) return HostFault::Other;
    Node* node;
    const std::string full = absolute(path);
    if (HostFault fault = lookUp(full, node); fault != HostFault::None) return fault;
    // The overlay is judged by the full path as given, before its links are followed.
    status = statusFrom(*node, throughOverlay(full));
    return HostFault::None;
}

HostFault MemoryHost::statusOfHandle(FileHandle handle, FileStatus& status) {
    if (handle == standardInput() || handle == standardOutput() || handle == standardError()) {
        if (isClosedStream(handle)) return statusOf(standInOf(handle), status);
        const std::string& path = handle == standardInput()    ? standardInputPath
                                  : handle == standardOutput() ? standardOutputPath
                                                               : standardErrorPath;
        // A redirected stream shows the status of its target. Otherwise it is a plain character
        // device, with the other fields at their defaults.
        if (!path.empty()) return statusOf(path, status);
        status = FileStatus{};
        status.isCharDevice = true;
        return HostFault::None;
    }
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    auto node = nodes_.find(it->second.path);
    if (node == nodes_.end()) return HostFault::Other;
    // The handle's path is already resolved and no longer names the overlay, hence the flag kept
    // at opening.
    status = statusFrom(node->second, it->second.throughOverlay);
    return HostFault::None;
}

HostFault MemoryHost::listDirectory(const std::string& given, std::vector<std::string>& names) {
    names.clear();
    if (tooLong(given)) return HostFault::Other;
    const std::string path = absolute(given);
    Node* node;
    if (HostFault fault = lookUp(path, node); fault != HostFault::None) return fault;
    if (node->kind != Node::Directory) return HostFault::PathNotFound;
    const std::string directory = follow(path);
    // The root already ends in a slash, so adding another would match nothing.
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    auto take = [&](const std::string& name) {
        // Takes direct entries: with the prefix "/a/", "/a/b" gives "b", while "/a/b/c" and "/ab"
        // are left out. The size test drops the root, which equals its own prefix.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find('/', prefix.size()) == std::string::npos)
            names.push_back(name.substr(prefix.size()));
    };
    for (const auto& entry : nodes_) take(entry.first);
    // Links have no node, so they are gathered separately; dangling ones are listed as well.
    for (const auto& entry : links_) take(entry.first);
    // A real directory is listed in no particular order; reversed, no caller can count on
    // byte order.
    std::sort(names.rbegin(), names.rend());
    return HostFault::None;
}

bool MemoryHost::isTerminal(FileHandle handle) {
    // Any handle other than standard input and standard output is no terminal, standard error
    // included.
    return handle == standardInput() ? inputIsTerminal
                                     : handle == standardOutput() && outputIsTerminal;
}

}  // namespace torvel
