/*
 * Drives a writer over an in-memory host and compares three things: the size of each block
 * written, the content each path ends up with, and the error number raised. The tests share one
 * host and one writer; a test with a table of cases resets both at the start of each case, so
 * recorded sizes, faults and open handles don't leak into the next. Faults are set on the host,
 * usually after the file is open, and take effect at the next transfer or at the close. An
 * expected number of 0 stands for no error.
 */
#include "textio/text_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/memory_host.h"
#include "base/run_error.h"
#include "base/run_error_testing.h"

namespace torvel {
namespace {

using namespace std::string_literals;

const std::string OutPath = "/home/user/out.txt";
const std::string DevicePath = "/dev/aux";

// n bytes that differ from block to block, so a misplaced block shows.
std::string patternBytes(std::size_t n) {
    std::string bytes;
    // The letters repeat every 26 bytes, and i / 512 shifts them from one block to the next. Byte
    // 0 is 'a', while byte 512 gives (3584 + 1) % 26 = 23, an 'x'. A lost or swapped block
    // therefore changes the compared content.
    for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>('a' + (i * 7 + i / 512) % 26);
    return bytes;
}

class TextWriterTest : public ::testing::Test {
protected:
    // The returned reference is valid until the next openOn or startOver, which destroys the
    // writer behind it.
    TextWriter& openFile(const std::string& oldContent = "") {
        host.addFile(OutPath, oldContent);
        return openOn(OutPath, TextWriter::Target::DiskFile);
    }

    TextWriter& openDevice() {
        host.addDevice(DevicePath);
        return openOn(DevicePath, TextWriter::Target::Device);
    }

    // A new host for the next case; the writer on the old one goes first.
    void startOver() {
        // The writer keeps a reference to host, and its destructor closes a handle that is still
        // open. It must go while the host that issued the handle still has its old state.
        writer.reset();
        host = MemoryHost();
    }

    TextWriter& openOn(const std::string& path, TextWriter::Target target) {
        FileHandle handle;
        // EXPECT is needed here: the ASSERT macros return without a value, so they don't compile
        // in a function that returns a reference.
        EXPECT_EQ(host.openForWriting(path, handle), HostFault::None);
        writer = std::make_unique<TextWriter>(host, handle, target);
        return *writer;
    }

    MemoryHost host;
    // Declared after host so that it is destroyed first; its destructor may still call the host.
    std::unique_ptr<TextWriter> writer;
};

using Sizes = std::vector<std::size_t>;

TEST_F(TextWriterTest, DiskFileIsWrittenInBlocksOf512AndALastShortBlockAtClose) {
    struct Case {
        std::size_t bytes;
        Sizes beforeClose;
        Sizes afterClose;
    };
    const Case cases[] = {
        {0, {}, {}},
        {1, {}, {1}},
        {511, {}, {511}},
        {512, {}, {512}},  // a full buffer waits for the 513th byte
        {513, {512}, {512, 1}},
        {1000, {512}, {512, 488}},
        {1536, {512, 512}, {512, 512, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        startOver();
        TextWriter& out = openFile();
        const std::string bytes = patternBytes(c.bytes);
        out.writeText(bytes);
        // A block is written when a further byte finds the buffer full. With 1536 bytes the third
        // block is complete but still buffered here, so two sizes are recorded and close adds the
        // third.
        EXPECT_EQ(host.writeSizes, c.beforeClose);
        out.close();
        EXPECT_EQ(host.writeSizes, c.afterClose);
        EXPECT_EQ(host.contentOf(OutPath), bytes);
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(TextWriterTest, BlocksDoNotDependOnHowTheTextIsCut) {
    // 100 lines of 8 bytes and their line ends: 1000 bytes.
    TextWriter& out = openFile();
    std::string expected;
    for (int line = 0; line < 100; ++line) {
        const std::string text = "line" + std::to_string(1000 + line).substr(0, 4);
        out.writeText(text);
        out.writeText("");
        out.endLine();
        expected += text + "\r\n";
    }
    out.close();
    EXPECT_EQ(host.writeSizes, (Sizes{512, 488}));
    EXPECT_EQ(host.contentOf(OutPath), expected);
}

TEST_F(TextWriterTest, EveryByteReachesTheFileUnchangedAndNothingIsAppended) {
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string longLine(200, 'H');

    TextWriter& out = openFile();
    out.writeText(all);  // Ctrl-Z, CR, LF, TAB and NUL too, on a disk file
    out.endLine();
    out.writeText(longLine);
    out.endLine();
    out.endLine();
    out.writeText("");
    out.close();
    EXPECT_EQ(host.contentOf(OutPath), all + "\r\n" + longLine + "\r\n\r\n");
}

TEST_F(TextWriterTest, OldContentStaysUntilTheFirstTransfer) {
    const std::string old = "old content, longer than the new one\r\n";
    TextWriter& out = openFile(old);
    out.writeText("new");
    EXPECT_EQ(host.contentOf(OutPath), old);
    out.close();
    EXPECT_EQ(host.contentOf(OutPath), "new");  // cut, not overwritten in place
}

TEST_F(TextWriterTest, FirstFullBlockCutsTheOldContent) {
    TextWriter& out = openFile(std::string(2000, 'o'));
    const std::string bytes = patternBytes(600);
    out.writeText(bytes);
    // The 513th byte forces the transfer: 2000 old bytes are cut, 512 new ones stored, and the
    // last 88 wait in the buffer.
    EXPECT_EQ(host.contentOf(OutPath), bytes.substr(0, 512));
    out.close();
    EXPECT_EQ(host.contentOf(OutPath), bytes);
}

TEST_F(TextWriterTest, OpenedAndClosedWithoutWritesLeavesAnEmptyFile) {
    TextWriter& out = openFile("old content\r\n");
    // With an empty buffer the transfer still makes the pending cut, then returns before writing.
    // That is why the file is empty although no write size is recorded.
    out.close();
    EXPECT_EQ(host.contentOf(OutPath), "");
    EXPECT_TRUE(host.writeSizes.empty());
    EXPECT_FALSE(out.isOpen());
    out.close();  // a second close does nothing
    EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(TextWriterTest, DeviceGetsEveryByteAtOnceOneByteAWriteWithoutCtrlZ) {
    TextWriter& out = openDevice();
    // The literal is split because a hex escape takes every hex digit that follows, and 'b' is
    // one.
    out.writeText(
        "a\x1A"
        "b");
    EXPECT_EQ(host.contentOf(DevicePath), "ab");  // before any close
    out.writeText("\x1A");
    out.endLine();
    EXPECT_EQ(host.contentOf(DevicePath), "ab\r\n");
    EXPECT_EQ(host.writeSizes, (Sizes{1, 1, 1, 1}));
    out.close();
    EXPECT_EQ(host.writeSizes, (Sizes{1, 1, 1, 1}));
    EXPECT_EQ(host.openHandles(), 0);
}

// A pipe or FIFO: the blocks of a disk file, a Ctrl-Z passes, and no cut (which a pipe refuses).
TEST_F(TextWriterTest, StreamIsWrittenAsADiskFileButNeverCut) {
    const std::string pipe = "/home/user/out.fifo";
    const std::string bytes = patternBytes(600) + "\x1A" + patternBytes(399);
    // The text has 1000 bytes. A fault at 0 hits the first block inside writeText, one at 700 hits
    // the second block at close after 188 of its bytes, and 2000 lies past the end, so nothing
    // fails.
    for (const std::size_t failAt : {std::size_t{0}, std::size_t{700}, std::size_t{2000}}) {
        SCOPED_TRACE(failAt);
        startOver();
        host.addPipe(pipe, "taken earlier ");
        if (failAt < bytes.size()) {
            host.writeFaults[pipe] = HostFault::Other;  // as a broken pipe
            host.writeFaultAtByte[pipe] = failAt;
        }
        TextWriter& out = openOn(pipe, TextWriter::Target::Stream);
        const int number = runErrorOf([&] {
            out.writeText(bytes);
            // Not reached when failAt is 0, since writeText has already raised the error.
            EXPECT_EQ(host.writeSizes, Sizes{512});
            out.close();
        });
        const std::size_t stored = std::min(failAt, bytes.size());
        EXPECT_EQ(number, failAt < bytes.size() ? 75 : 0);
        EXPECT_EQ(host.contentOf(pipe), "taken earlier " + bytes.substr(0, stored));
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(TextWriterTest, ConsoleWriterPassesEachTextAtOnce) {
    TextWriter console(host);
    console.writeText("Required");
    EXPECT_EQ(host.console, "Required");
    console.writeText("");
    console.writeText("\tx");
    console.endLine();
    EXPECT_EQ(host.console, "Required\tx\r\n");
    console.close();  // never closed: nothing happens
    console.writeText("y");
    EXPECT_EQ(host.console, "Required\tx\r\ny");
    EXPECT_TRUE(host.writeSizes.empty());
}

// A transfer that fails: the run-time error, and what the file holds then.
TEST_F(TextWriterTest, FailedTransferClosesTheFileWithWhatWasStored) {
    const std::string bytes = patternBytes(1000);
    struct Case {
        const char* name;
        std::function<void(MemoryHost&)> prepare;  // before anything is written
        std::size_t firstPart;                   // bytes written before failAfterFirst applies
        std::function<void(MemoryHost&)> failAfterFirst;
        int number;
        std::string content;
    };
    auto refuse = [](HostFault fault) {
        // The fault is captured by value because the returned lambda outlives the parameter of
        // refuse.
        return [fault](MemoryHost& h) { h.writeFaults[OutPath] = fault; };
    };
    auto none = [](MemoryHost&) {};
    // In the rows with a first part of 600, one block is stored and 88 bytes are buffered when the
    // fault is set. The other 400 bring the buffer to 488, which still fits, so the refusal comes
    // at close and the file keeps 512 bytes.
    const Case cases[] = {
        {"disk full in the first block", [](MemoryHost& h) { h.diskSpace = 300; }, 1000, none, 61,
         bytes.substr(0, 300)},
        {"disk full in the block of the close", [](MemoryHost& h) { h.diskSpace = 700; }, 1000, none,
         61, bytes.substr(0, 700)},
        {"disk full exactly at a block", [](MemoryHost& h) { h.diskSpace = 512; }, 1000, none, 61,
         bytes.substr(0, 512)},
        {"no space reported", none, 600, refuse(HostFault::NoSpace), 61, bytes.substr(0, 512)},
        {"refused write", none, 600, refuse(HostFault::AccessDenied), 75, bytes.substr(0, 512)},
        {"lock violation", none, 600, refuse(HostFault::Locked), 70, bytes.substr(0, 512)},
        {"read-only file system", none, 600, refuse(HostFault::ReadOnly), 70, bytes.substr(0, 512)},
        {"hardware error", none, 600, refuse(HostFault::Io), 57, bytes.substr(0, 512)},
        {"other refusal", none, 600, refuse(HostFault::Other), 75, bytes.substr(0, 512)},
        // The cut is the first transfer: a refused cut leaves the old content.
        {"refused cut", refuse(HostFault::AccessDenied), 0, none, 75, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        TextWriter& out = openFile("old");
        c.prepare(host);
        const int number = runErrorOf([&] {
            out.writeText(bytes.substr(0, c.firstPart));
            c.failAfterFirst(host);
            // With a first part of 1000 this is an empty text: substr accepts a position equal to
            // the size. If the earlier write failed, this line is skipped.
            out.writeText(bytes.substr(c.firstPart));
            out.close();
        });
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(host.contentOf(OutPath), c.content);
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(host.openHandles(), 0);
        // The failed file is closed: closing it again neither fails nor writes.
        const std::size_t writes = host.writeSizes.size();
        EXPECT_EQ(runErrorOf([&] { out.close(); }), 0);
        EXPECT_EQ(host.writeSizes.size(), writes);
    }
}

TEST_F(TextWriterTest, FailedDeviceWriteIsADeviceError) {
    for (HostFault fault :
         {HostFault::Io, HostFault::NoSpace, HostFault::AccessDenied, HostFault::Other}) {
        SCOPED_TRACE(static_cast<int>(fault));
        startOver();
        TextWriter& out = openDevice();
        out.writeText("ab");
        host.writeFaults[DevicePath] = fault;
        // The error comes from writeText itself, as a device transfer is made before it returns.
        // Even NoSpace gives 57 here, where a disk file gives 61.
        EXPECT_EQ(runErrorOf([&] { out.writeText("c"); }), 57);
        EXPECT_EQ(host.contentOf(DevicePath), "ab");
        EXPECT_EQ(host.openHandles(), 0);
    }
}

TEST_F(TextWriterTest, FailureAtCloseComesAfterEveryByteWasStored) {
    struct Case {
        HostFault fault;
        int number;
    };
    const Case cases[] = {
        {HostFault::NoSpace, 61},
        {HostFault::Io, 57},
        {HostFault::AccessDenied, 75},
        {HostFault::Locked, 70},
    };
    const std::string bytes = patternBytes(700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        startOver();
        TextWriter& out = openFile("old");
        out.writeText(bytes);
        host.closeFaults[OutPath] = c.fault;
        // close first stores the remaining 188 bytes, then marks the writer closed, and then
        // closes the handle. The content is thus complete despite the error, and the second close
        // below returns at once.
        EXPECT_EQ(runErrorOf([&] { out.close(); }), c.number);
        EXPECT_EQ(host.contentOf(OutPath), bytes);
        EXPECT_EQ(host.openHandles(), 0);
        EXPECT_EQ(runErrorOf([&] { out.close(); }), 0);
    }
}

}  // namespace
}  // namespace torvel
