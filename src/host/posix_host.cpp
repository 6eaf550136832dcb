#include "host/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/vfs.h>
// The file system type of an overlay mount (OVERLAYFS_SUPER_MAGIC).
#define OVERLAY_MAGIC 0x794c7630UL
#endif

#include <cerrno>
#include <csignal>
#include <ctime>

namespace torvel {

namespace {

HostFault faultOf(int error) {
    switch (error) {
        case ENOENT: return HostFault::NotFound;
        case ENOTDIR: return HostFault::PathNotFound;
        case EACCES:
        case EPERM: return HostFault::AccessDenied;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ETXTBSY:
        case EBUSY: return HostFault::Locked;
        case EROFS: return HostFault::ReadOnly;
        case EISDIR: return HostFault::IsDirectory;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return HostFault::NoSpace;
        case EIO: return HostFault::Io;
        case ENXIO: return HostFault::Unopenable;  // a socket, or a device without a driver
        default: return HostFault::Other;          // EMFILE and ENFILE among them
    }
}

HostFault openPath(const std::string& path, int flags, FileHandle& handle) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return faultOf(errno);
    handle = fd;
    return HostFault::None;
}

FileStatus statusFrom(const struct stat& st) {
    FileStatus status;
    status.isRegularFile = S_ISREG(st.st_mode);
    status.isPipe = S_ISFIFO(st.st_mode);
    status.isDirectory = S_ISDIR(st.st_mode);
    status.isCharDevice = S_ISCHR(st.st_mode);
    status.anyWriteBit = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    status.changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    return status;
}

// The terminal mode to put back if the process is ended while it waits for a key.
struct termios savedTerminal;
volatile std::sig_atomic_t terminalChanged = 0;

extern "C" void restoreTerminalAndDie(int signal) {
    if (terminalChanged) ::tcsetattr(0, TCSANOW, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

PosixHost::PosixHost() {
    // A full pipe or a file size limit must end in a reported error, not a silent kill.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // A closed standard stream keeps its number taken, so that no file of the run gets it: the
    // report would go into that file.
    closed_[0] = holdClosedStream(0, O_WRONLY);
    closed_[1] = holdClosedStream(1, O_RDONLY);
    closed_[2] = holdClosedStream(2, O_RDONLY);
}

// An unconnected socket stands in: every read and write fails on it, as on the closed stream,
// no name opens it, and no other file has its identity, so that a name that reaches it
// (/dev/stdout, /proc/self/fd/1) is told from every real file. Where no socket can be made,
// /dev/null opened the other way round, which a name cannot be told from (the stream is then not
// told closed).
bool PosixHost::holdClosedStream(int stream, int flags) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) return false;
    bool unique = true;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        unique = false;
        fd = ::open("/dev/null", flags | O_NOCTTY);
    }
    if (fd >= 0 && fd != stream) {
        ::dup2(fd, stream);
        ::close(fd);
    }
    return fd >= 0 && unique;
}

bool PosixHost::isClosedStream(FileHandle stream) {
    return stream >= 0 && stream < 3 && closed_[stream];
}

HostFault PosixHost::openForReading(const std::string& path, FileHandle& handle) {
    return openPath(path, O_RDONLY, handle);
}

HostFault PosixHost::openForWriting(const std::string& path, FileHandle& handle) {
    return openPath(path, O_WRONLY, handle);
}

HostFault PosixHost::createFile(const std::string& path) {
    FileHandle handle;
    // Without O_EXCL, so that a dangling symbolic link makes its target; no O_TRUNC, so that a
    // file that came into being meanwhile keeps its content, and O_NONBLOCK, so that a FIFO
    // that did does not wait for a reader.
    HostFault fault = openPath(path, O_WRONLY | O_CREAT | O_NONBLOCK, handle);
    if (fault != HostFault::None) return fault;
    return closeFile(handle);
}

HostFault PosixHost::readFile(FileHandle handle, char* buffer, std::size_t size,
                              std::size_t& got) {
    ssize_t n;
    do {
        n = ::read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        got = 0;
        return faultOf(errno);
    }
    got = static_cast<std::size_t>(n);
    return HostFault::None;
}

HostFault PosixHost::writeFile(FileHandle handle, const char* bytes, std::size_t size,
                               std::size_t& stored) {
    stored = 0;
    while (stored < size) {
        ssize_t n = ::write(handle, bytes + stored, size - stored);
        if (n < 0) {
            if (errno == EINTR) continue;
            return faultOf(errno);
        }
        if (n == 0) return HostFault::NoSpace;
        stored += static_cast<std::size_t>(n);
    }
    return HostFault::None;
}

HostFault PosixHost::truncateFile(FileHandle handle) {
    if (::ftruncate(handle, 0) != 0) return faultOf(errno);
    return HostFault::None;
}

HostFault PosixHost::lockFile(FileHandle handle) {
    // A write lock of the whole file, however long it grows. An open file description's lock
    // belongs to the handle, so closing another descriptor of the process cannot drop it, and it
    // conflicts with the record locks of other programs too; a system without such locks takes
    // the process's lock instead.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    int result = ::fcntl(handle, F_OFD_SETLK, &lock);
    if (result != 0 && errno == EINVAL) result = ::fcntl(handle, F_SETLK, &lock);
#else
    const int result = ::fcntl(handle, F_SETLK, &lock);
#endif
    if (result == 0) return HostFault::None;
    // Only another holder is a refusal; a file system without locks is written as before.
    return errno == EAGAIN || errno == EACCES ? HostFault::Locked : HostFault::None;
}

HostFault PosixHost::closeFile(FileHandle handle) {
    // After a failed close the descriptor is gone all the same; retrying could close another.
    if (::close(handle) != 0 && errno != EINTR) return faultOf(errno);
    return HostFault::None;
}

HostFault PosixHost::statusOf(const std::string& path, FileStatus& status) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return faultOf(errno);
    status = statusFrom(st);
#ifdef OVERLAY_MAGIC
    struct statfs fs;
    status.onOverlay = status.isRegularFile && ::statfs(path.c_str(), &fs) == 0 &&
                       static_cast<unsigned long>(fs.f_type) == OVERLAY_MAGIC;
#endif
    return HostFault::None;
}

HostFault PosixHost::statusOfHandle(FileHandle handle, FileStatus& status) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return faultOf(errno);
    status = statusFrom(st);
#ifdef OVERLAY_MAGIC
    struct statfs fs;
    status.onOverlay = status.isRegularFile && ::fstatfs(handle, &fs) == 0 &&
                       static_cast<unsigned long>(fs.f_type) == OVERLAY_MAGIC;
#endif
    return HostFault::None;
}

HostFault PosixHost::listDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return faultOf(errno);
    while (const struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return HostFault::None;
}

std::string PosixHost::workingDirectory() {
    std::string path(256, '\0');
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    return path;
}

HostFault PosixHost::writeConsole(std::string_view bytes) {
    std::size_t stored;
    return writeFile(standardOutput(), bytes.data(), bytes.size(), stored);
}

void PosixHost::writeErrorConsole(std::string_view bytes) {
    std::size_t stored;
    writeFile(standardError(), bytes.data(), bytes.size(), stored);
}

bool PosixHost::isTerminal(FileHandle handle) { return ::isatty(handle) == 1; }

void PosixHost::awaitKey() {
    struct termios raw;
    bool changed = ::tcgetattr(0, &savedTerminal) == 0;
    if (changed) {
        raw = savedTerminal;
        // Ctrl-C counts as the key rather than killing the process in raw mode.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminalChanged = 1;
        std::signal(SIGHUP, restoreTerminalAndDie);
        std::signal(SIGTERM, restoreTerminalAndDie);
        ::tcsetattr(0, TCSANOW, &raw);
    }
    struct timespec pause = {0, 100'000'000};
    ::nanosleep(&pause, nullptr);
    ::tcflush(0, TCIFLUSH);
    char key;
    ssize_t n;
    do {
        n = ::read(0, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (changed) {
        ::tcsetattr(0, TCSANOW, &savedTerminal);
        terminalChanged = 0;
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

}  // namespace torvel
