// Which run-time error a failure of the host gives: the one place where a HostFault becomes an
// error number, by what was being done with the file when the host failed. The manual's error list
// gives the same table.
#pragma once

#include "host/host.h"

namespace torvel {

enum class FileStep {
    OpenInput,     // opening an input file for reading
    CreateOutput,  // creating a missing output file
    OpenOutput,    // opening the output file for writing
    Read,          // reading an input file, or closing it
    Write,         // cutting or writing the output file, or closing it
};

// The error number of a fault (0 for none). On a character device every failure of a read or a
// write is 57, except a lock or a read-only file system (70). Not found at an opening means a
// missing file; the caller tells a missing directory (PathNotFound) from it first.
int errorNumberOf(HostFault fault, FileStep step, bool device = false);

}  // namespace torvel
