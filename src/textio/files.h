// Opening and closing the run's files, by TORVEL's file-name rules mapped onto the host.
//
// Names are resolved to a full name in the drive form (drive C:, backslashes, upper case) for the
// checks and the "same file" rule, and to a host path for the system: the host's root is C:\ and
// its working directory the current directory; each typed name part finds its directory entry
// without regard to the case of a to z (an entry of exactly the typed spelling wins), and a new
// file takes the typed spelling. Every failure raises its RunError; see openReader, openWriter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/host.h"
#include "base/text.h"
#include "textio/text_reader.h"
#include "textio/text_writer.h"

namespace torvel {

// A name resolved for opening.
struct ResolvedName {
    Text fullName;         // "C:\DIR\FILE.DAT"
    // The path on the host, in the spelling of its directory entries; relative to the working
    // directory for a relative name (from it up by the '..' parts that climb out of it).
    std::string hostPath;
};

// Why a name is a bad file name (RunError 64), for a caller that explains it.
enum class NameFault {
    None,
    Character,     // a character that no file name may hold
    SecondPoint,   // a second point in one name part
    LeadingPoint,  // a name part that begins with a point and is neither "." nor ".."
    AboveRoot,     // a ".." that climbs above the root
    TooLong,       // the name, as the length rule counts it, is too long
};
struct BadName {
    NameFault fault = NameFault::None;
    Text detail;  // the character, the name part, or the name as counted
};

// Resolves a file name as typed; RunError 64 for a name that breaks the rules (why, when given,
// tells which rule), 68 for another drive, 76 when the working directory cannot be told. The name
// may be 129 characters long, counted as 'C:\' and the typed name's parts joined by '\', after
// '.' and '..' are applied among them (a '..' that climbs out of the working directory stays);
// where the user stands does not count.
ResolvedName resolveName(Host& host, const Text& typedName, BadName* why = nullptr);

// The names that stand for a device of the system rather than a file, whatever follows the colon.
enum class Device { None, Keyboard, Screen, Console, Unserved };
Device builtInDevice(const Text& name);

// What tells one file from another, whatever its names: its device and inode, and for a file
// seen under another device its size and times.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    bool onOverlay = false;
};

// The same inode on one device is one file. An overlay mount shows a file of its layers under a
// device of its own with the file's inode, size and times: when one of the two is on an overlay,
// the same inode, size, modification and status-change time (to the nanosecond) on another device
// is that file too. A distinct file agrees in all four only by chance: a copy may take the size
// and the modification time, but its status changes when it is made.
bool sameFile(const FileIdentity& a, const FileIdentity& b);
FileIdentity identityOf(const FileStatus& status);

// The files of one run. Every file it opens stays open, and the reader or writer it returned
// stays valid, until closeAll or the end of the OpenFiles.
class OpenFiles {
public:
    explicit OpenFiles(Host& host);
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;
    ~OpenFiles();

    Host& host() { return host_; }

    // Opens an existing file for reading. RunError 52 for an empty name, 64, 68, 76 as
    // resolveName, 76 for a missing directory, 53 for a missing file, 75 for a directory, a socket
    // or a refusal, 70 for a lock. KYBD: and CONS: read the standard input as a device. A pipe or
    // FIFO is read as a disk file. A name that reaches the stand-in of a closed standard stream
    // (/dev/stdin) reads that stream as a device, which fails as KYBD: does then.
    TextReader& openReader(const Text& typedName);

    // Opens the output file for writing, creating it empty when it is missing (through a dangling
    // symbolic link, its target), without cutting it (its old content goes at the first transfer).
    // RunError 55 when the name, or the file opened, is an open file already (a standard stream
    // redirected to a file is that file), 75 for a directory or a file without write permission,
    // 67 when it cannot be made, and the errors of openReader. SCRN: and CONS: write to the
    // standard output as a device; a pipe or FIFO is written as a disk file but never cut. A name
    // that reaches the stand-in of a closed standard stream (/dev/stdout) writes that stream as a
    // device, which fails as SCRN: does then.
    TextWriter& openWriter(const Text& typedName);

    // Whether a standard stream is a file that one of the run's inputs is, open or closed by now:
    // what is written to the stream would change that input.
    bool streamIsInput(FileHandle stream);

    // Closes every open file, writers first transferring what they hold; a failure closes the file
    // concerned and raises its RunError, so a second closeAll does not meet it again.
    void closeAll();

    // Closes every file still open without a transfer and without reporting a failure: for a
    // caller that only read, once it is done with the host.
    void abandonAll() { files_.clear(); }

private:
    struct OpenFile {
        Text fullName;  // empty for a built-in device
        std::optional<FileIdentity> identity;
        // How it is written; a reader of a device reads byte-exact, without a Ctrl-Z end.
        TextWriter::Target target = TextWriter::Target::DiskFile;
        std::unique_ptr<TextReader> reader;
        std::unique_ptr<TextWriter> writer;

        bool isOpen() const { return reader ? reader->isOpen() : writer && writer->isOpen(); }
    };

    bool reachesOpenFile(const Text& fullName, const std::optional<FileIdentity>& identity) const;
    std::optional<FileHandle> closedStreamOf(const FileIdentity& identity);
    std::optional<FileHandle> closedStreamAt(const std::string& hostPath);
    OpenFile standardStream(FileHandle stream);
    OpenFile closedStream(const ResolvedName& name);
    TextWriter& closedStreamWriter(const ResolvedName& name, FileHandle stream);
    OpenFile openedFile(const ResolvedName& name, FileHandle handle);

    Host& host_;
    std::vector<OpenFile> files_;
};

}  // namespace torvel
