// Memory exhausted at every allocation of a run: each ends with the report of Out of memory, its
// files closed and left as the run's phase leaves them. The allocations are made to fail by a
// replacement of the global operator new in this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "host/memory_host.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "run/run_testing.h"

namespace {

// Disarmed, every allocation succeeds. Armed, the first `allocationsLeft` succeed and every one
// after them fails, except those of the system (the host's own calls).
struct Exhaustion {
    bool armed = false;
    bool inSystem = false;
    long allocationsLeft = 0;
    long counted = 0;  // allocations while armed and not in the system
};
Exhaustion exhaustion;

bool allocationFails() {
    if (!exhaustion.armed || exhaustion.inSystem) return false;
    ++exhaustion.counted;
    if (exhaustion.allocationsLeft == 0) return true;
    --exhaustion.allocationsLeft;
    return false;
}

void* allocate(std::size_t size) {
    if (allocationFails()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace torvel {
namespace {

using namespace fixtures;

const std::string Dir = "/home/user/";
const std::string Prompt = "\r\nHit any key to return to system\r\n";

// The system as the run sees it: the in-memory host, whose calls take none of the run's memory,
// as a real system's do not.
class System final : public Host {
public:
    MemoryHost memory;

    HostFault openForReading(const std::string& path, FileHandle& handle) override {
        const InSystem call;
        return memory.openForReading(path, handle);
    }
    HostFault openForWriting(const std::string& path, FileHandle& handle) override {
        const InSystem call;
        return memory.openForWriting(path, handle);
    }
    HostFault createFile(const std::string& path) override {
        const InSystem call;
        return memory.createFile(path);
    }
    HostFault readFile(FileHandle handle, char* buffer, std::size_t size,
                       std::size_t& got) override {
        const InSystem call;
        return memory.readFile(handle, buffer, size, got);
    }
    HostFault writeFile(FileHandle handle, const char* bytes, std::size_t size,
                        std::size_t& stored) override {
        const InSystem call;
        return memory.writeFile(handle, bytes, size, stored);
    }
    HostFault truncateFile(FileHandle handle) override {
        const InSystem call;
        return memory.truncateFile(handle);
    }
    HostFault lockFile(FileHandle handle) override {
        const InSystem call;
        return memory.lockFile(handle);
    }
    HostFault closeFile(FileHandle handle) override {
        const InSystem call;
        return memory.closeFile(handle);
    }
    HostFault statusOf(const std::string& path, FileStatus& status) override {
        const InSystem call;
        return memory.statusOf(path, status);
    }
    HostFault statusOfHandle(FileHandle handle, FileStatus& status) override {
        const InSystem call;
        return memory.statusOfHandle(handle, status);
    }
    HostFault listDirectory(const std::string& path, std::vector<std::string>& names) override {
        const InSystem call;
        return memory.listDirectory(path, names);
    }
    std::string workingDirectory() override {
        const InSystem call;
        return memory.workingDirectory();
    }
    FileHandle standardInput() override { return memory.standardInput(); }
    FileHandle standardOutput() override { return memory.standardOutput(); }
    FileHandle standardError() override { return memory.standardError(); }
    bool isClosedStream(FileHandle stream) override {
        const InSystem call;
        return memory.isClosedStream(stream);
    }
    HostFault writeConsole(std::string_view bytes) override {
        const InSystem call;
        return memory.writeConsole(bytes);
    }
    void writeErrorConsole(std::string_view bytes) override {
        const InSystem call;
        memory.writeErrorConsole(bytes);
    }
    bool isTerminal(FileHandle handle) override { return memory.isTerminal(handle); }
    void awaitKey() override { memory.awaitKey(); }

private:
    struct InSystem {
        InSystem() { exhaustion.inSystem = true; }
        ~InSystem() { exhaustion.inSystem = false; }
    };
};

struct Outcome {
    RunEnd end;
    std::string console;
    std::string errorConsole;
    std::string output;
    int openHandles = 0;
    int keysAwaited = 0;
};

const int Samples = 40;  // a table of more than one block of the writer

// The data set of the fixtures on an interactive console, into an existing output; with
// allocationsLeft set, memory is exhausted after that many allocations of the run.
Outcome runOnce(long allocationsLeft, long* counted = nullptr) {
    System system;
    system.memory.addFile(Dir + "res.dat", resultsWithSamples(Samples));
    system.memory.addFile(Dir + "cal.dat", Calibration);
    system.memory.addFile(Dir + "out.txt", "old\r\n");
    system.memory.inputIsTerminal = system.memory.outputIsTerminal = true;
    const RunFiles names{"res.dat", "cal.dat", Text("out.txt")};
    Outcome outcome;
    {
        Run run;
        exhaustion = Exhaustion{true, false, allocationsLeft, 0};
        outcome.end = runFiles(system, run, names);
        exhaustion.armed = false;
    }
    if (counted != nullptr) *counted = exhaustion.counted;
    outcome.console = system.memory.console;
    outcome.errorConsole = system.memory.errorConsole;
    outcome.output = system.memory.contentOf(Dir + "out.txt");
    outcome.openHandles = system.memory.openHandles();
    outcome.keysAwaited = system.memory.keysAwaited;
    EXPECT_EQ(system.memory.contentOf(Dir + "res.dat"), resultsWithSamples(Samples));
    EXPECT_EQ(system.memory.contentOf(Dir + "cal.dat"), Calibration);
    return outcome;
}

TEST(OutOfMemory, AtEveryAllocationOfARunIsReportedAndClosedLikeEveryRunTimeError) {
    long allocations = 0;
    const Outcome whole = runOnce(-1, &allocations);
    ASSERT_EQ(whole.end.status, 0);
    ASSERT_EQ(whole.output, tableWithSamples(Samples));
    ASSERT_GT(allocations, 0);

    std::set<std::string> reports;
    std::set<RunPhase> phases;
    for (long left = 0; left < allocations; ++left) {
        SCOPED_TRACE(left);
        const Outcome o = runOnce(left);
        ASSERT_EQ(o.end.status, 1);
        ASSERT_TRUE(o.end.error);
        EXPECT_EQ(o.end.error->number(), 7);
        EXPECT_TRUE(o.end.closing.empty());
        // The report needs no memory: it is whole on the console, then the prompt.
        ASSERT_GE(o.console.size(), Prompt.size());
        const std::string report = o.console.substr(0, o.console.size() - Prompt.size());
        EXPECT_TRUE(isReport(report, "Out of memory")) << report;
        EXPECT_EQ(o.console.substr(report.size()), Prompt);
        EXPECT_EQ(o.errorConsole, "");
        EXPECT_EQ(o.keysAwaited, 1);
        reports.insert(report);
        phases.insert(o.end.phase);
        // Every file closed, the one being opened when memory ran out included.
        EXPECT_EQ(o.openHandles, 0);
        // Opening leaves the old output; reading and computing leave it empty; writing leaves
        // what was written before.
        switch (o.end.phase) {
            case RunPhase::OpenResults:
            case RunPhase::OpenCalibration:
            case RunPhase::OpenOutput:
                EXPECT_EQ(o.output, "old\r\n");
                break;
            case RunPhase::Write:
                EXPECT_EQ(o.output, tableWithSamples(Samples).substr(0, o.output.size()));
                break;
            case RunPhase::Close:
                ADD_FAILURE() << "closing allocates";
                break;
            default:
                EXPECT_EQ(o.output, "");
                break;
        }
    }
    // One address: the place where exhausted memory becomes the run-time error.
    EXPECT_EQ(reports.size(), 1u);
    // Every phase that allocates was reached.
    for (RunPhase phase : {RunPhase::OpenResults, RunPhase::OpenOutput, RunPhase::Header,
                           RunPhase::Records, RunPhase::Write})
        EXPECT_TRUE(phases.count(phase)) << static_cast<int>(phase);
}

TEST(OutOfMemory, EveryReportIsMadeWithoutAllocating) {
    for (int number = 0; number <= 80; ++number) {
        SCOPED_TRACE(number);
        const RunError error(number, SourceLocation::current());
        exhaustion = Exhaustion{true, false, 0, 0};
        const ErrorReport report(error);
        exhaustion.armed = false;
        EXPECT_EQ(exhaustion.counted, 0);
        EXPECT_EQ(std::string(report.text()), "\r\n" + std::string(runErrorMessage(number)) +
                                                  ReportMiddle + error.location() + "\r\n");
    }
}

}  // namespace
}  // namespace torvel
