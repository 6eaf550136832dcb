#include "host/memory_host.h"

#include <algorithm>
#include <cstring>

namespace torvel {

namespace {

HostFault faultFor(const std::map<std::string, HostFault>& faults, const std::string& path) {
    auto it = faults.find(path);
    return it == faults.end() ? HostFault::None : it->second;
}

}  // namespace

MemoryHost::MemoryHost() {
    nodes_["/"] = Node{Node::Directory, {}, true, nextInode_++};
    addDirectory(workingDirectoryPath);
}

std::string MemoryHost::parentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

void MemoryHost::addDirectory(const std::string& path) {
    if (path == "/" || nodes_.count(path)) return;
    addDirectory(parentOf(path));
    nodes_[path] = Node{Node::Directory, {}, true, nextInode_++};
}

void MemoryHost::addFile(const std::string& path, const std::string& content, bool writable) {
    addDirectory(parentOf(path));
    nodes_[path] = Node{Node::File, content, writable, nextInode_++};
}

void MemoryHost::addDevice(const std::string& path) {
    addDirectory(parentOf(path));
    nodes_[path] = Node{Node::Device, {}, true, nextInode_++};
}

void MemoryHost::addLink(const std::string& path, const std::string& target) {
    addDirectory(parentOf(path));
    links_[path] = target;
}

std::string MemoryHost::follow(const std::string& path) const {
    std::string target = path;
    for (int hops = 0; hops < 8; ++hops) {
        auto it = links_.find(target);
        if (it == links_.end()) break;
        target = it->second;
    }
    return target;
}

bool MemoryHost::exists(const std::string& path) const {
    return links_.count(path) != 0 || nodes_.count(path) != 0;
}

std::string MemoryHost::contentOf(const std::string& path) const {
    auto it = nodes_.find(follow(path));
    return it == nodes_.end() ? std::string() : it->second.content;
}

int MemoryHost::openHandles() const { return static_cast<int>(handles_.size()); }

HostFault MemoryHost::lookUp(const std::string& path, Node*& node) {
    node = nullptr;
    // The directory parts from the root down, as a real system walks them: the first one that
    // is missing makes the file not found, the first one that is no directory the path.
    std::vector<std::string> directories;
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

HostFault MemoryHost::open(const std::string& path, bool forWriting, FileHandle& handle) {
    if (HostFault fault = faultFor(openFaults, path); fault != HostFault::None) return fault;
    Node* node;
    if (HostFault fault = lookUp(path, node); fault != HostFault::None) return fault;
    if (forWriting) {
        if (node->kind == Node::Directory) return HostFault::IsDirectory;
        if (readOnlyFileSystem && node->kind == Node::File) return HostFault::ReadOnly;
        if (!node->writable) return HostFault::AccessDenied;
    }
    handle = nextHandle_++;
    handles_[handle] = Handle{follow(path), forWriting};
    return HostFault::None;
}

HostFault MemoryHost::openForReading(const std::string& path, FileHandle& handle) {
    return open(path, false, handle);
}

HostFault MemoryHost::openForWriting(const std::string& path, FileHandle& handle) {
    return open(path, true, handle);
}

HostFault MemoryHost::createFile(const std::string& path) {
    if (HostFault fault = faultFor(createFaults, path); fault != HostFault::None) return fault;
    if (readOnlyFileSystem) return HostFault::ReadOnly;
    Node* parent;
    if (HostFault fault = lookUp(parentOf(path), parent); fault != HostFault::None) return fault;
    if (parent->kind != Node::Directory) return HostFault::PathNotFound;
    if (exists(path)) return HostFault::Other;
    nodes_[path] = Node{Node::File, {}, true, nextInode_++};
    return HostFault::None;
}

HostFault MemoryHost::readFile(FileHandle handle, char* buffer, std::size_t size,
                             std::size_t& got) {
    got = 0;
    if (handle == standardInput()) {
        got = std::min(size, standardInputBytes.size() - inputPosition_);
        std::memcpy(buffer, standardInputBytes.data() + inputPosition_, got);
        inputPosition_ += got;
        return HostFault::None;
    }
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    Handle& h = it->second;
    if (HostFault fault = faultFor(readFaults, h.path); fault != HostFault::None) return fault;
    const Node& node = nodes_.at(h.path);
    if (node.kind == Node::Directory) return HostFault::IsDirectory;
    got = std::min(size, node.content.size() - std::min(node.content.size(), h.position));
    std::memcpy(buffer, node.content.data() + h.position, got);
    h.position += got;
    return HostFault::None;
}

HostFault MemoryHost::writeFile(FileHandle handle, const char* bytes, std::size_t size,
                              std::size_t& stored) {
    stored = 0;
    if (handle == standardOutput()) {
        console.append(bytes, size);
        stored = size;
        return HostFault::None;
    }
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.forWriting) return HostFault::Other;
    Handle& h = it->second;
    writeSizes.push_back(size);
    if (HostFault fault = faultFor(writeFaults, h.path); fault != HostFault::None) return fault;
    Node& node = nodes_.at(h.path);
    if (node.kind == Node::Device) {
        console.append(bytes, size);
        stored = size;
        return HostFault::None;
    }
    std::size_t fits = size;
    if (diskSpace) fits = std::min(size, *diskSpace);
    node.content.resize(std::max(node.content.size(), h.position + fits));
    node.content.replace(h.position, fits, bytes, fits);
    h.position += fits;
    stored = fits;
    if (diskSpace) *diskSpace -= fits;
    return fits < size ? HostFault::NoSpace : HostFault::None;
}

HostFault MemoryHost::truncateFile(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    if (HostFault fault = faultFor(writeFaults, it->second.path); fault != HostFault::None)
        return fault;
    Node& node = nodes_.at(it->second.path);
    if (node.kind == Node::File) node.content.clear();
    it->second.position = 0;
    return HostFault::None;
}

HostFault MemoryHost::closeFile(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    const std::string path = it->second.path;
    handles_.erase(it);
    return faultFor(closeFaults, path);
}

HostFault MemoryHost::statusOf(const std::string& path, FileStatus& status) {
    Node* node;
    if (HostFault fault = lookUp(path, node); fault != HostFault::None) return fault;
    status = FileStatus{node->kind == Node::Directory, node->kind == Node::Device,
                        node->writable, 1, node->inode};
    return HostFault::None;
}

HostFault MemoryHost::statusOfHandle(FileHandle handle, FileStatus& status) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return HostFault::Other;
    return statusOf(it->second.path, status);
}

HostFault MemoryHost::listDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    Node* node;
    if (HostFault fault = lookUp(path, node); fault != HostFault::None) return fault;
    if (node->kind != Node::Directory) return HostFault::PathNotFound;
    const std::string directory = follow(path);
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    auto take = [&](const std::string& name) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find('/', prefix.size()) == std::string::npos)
            names.push_back(name.substr(prefix.size()));
    };
    for (const auto& entry : nodes_) take(entry.first);
    for (const auto& entry : links_) take(entry.first);
    // A real directory is listed in no particular order; reversed, no caller can count on
    // byte order.
    std::sort(names.rbegin(), names.rend());
    return HostFault::None;
}

bool MemoryHost::isTerminal(FileHandle handle) {
    return handle == standardInput() ? inputIsTerminal
                                     : handle == standardOutput() && outputIsTerminal;
}

}  // namespace torvel
