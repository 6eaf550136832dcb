#include "textio/host_faults.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

// The manual's table of host failures, row by row: an input's unlisted failure is 53 and an
// output's 67; a read or write that the system refuses is 75, a full disk 61.
TEST(HostFaults, EachFailureGivesTheNumberOfItsStep) {
    struct Row {
        HostFault fault;
        int openInput, createOutput, openOutput, read, write;
    };
    const Row rows[] = {
        {HostFault::NotFound, 53, 76, 53, 75, 75},
        {HostFault::PathNotFound, 76, 76, 76, 75, 75},
        {HostFault::AccessDenied, 75, 75, 75, 75, 75},
        {HostFault::Locked, 70, 70, 70, 70, 70},
        {HostFault::ReadOnly, 70, 70, 70, 70, 70},
        {HostFault::IsDirectory, 75, 75, 75, 75, 75},
        {HostFault::NoSpace, 53, 67, 67, 75, 61},
        {HostFault::NoDirectoryEntry, 53, 67, 67, 75, 75},
        {HostFault::Io, 53, 67, 67, 75, 57},
        {HostFault::Unopenable, 75, 75, 75, 75, 75},
        {HostFault::Other, 53, 67, 67, 75, 75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault));
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::OpenInput), row.openInput);
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::CreateOutput), row.createOutput);
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::OpenOutput), row.openOutput);
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::Read), row.read);
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::Write), row.write);
        // On a character device a refused transfer is a device error, but for a lock.
        const int onDevice = row.read == 70 ? 70 : 57;
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::Read, true), onDevice);
        EXPECT_EQ(errorNumberOf(row.fault, FileStep::Write, true), onDevice);
    }
    for (FileStep step : {FileStep::OpenInput, FileStep::CreateOutput, FileStep::OpenOutput,
                          FileStep::Read, FileStep::Write})
        EXPECT_EQ(errorNumberOf(HostFault::None, step), 0);
}

}  // namespace
}  // namespace torvel
