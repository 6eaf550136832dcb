// Run-time errors: the one way a run fails.
//
// A RunError is raised where the failure happens, by the operation that meets it, and is caught in
// exactly one place: the end of the run (runFiles), which reports it on the console, closes all
// files and hands it over in the run's end, where torvel-check keeps it with the place it stopped
// the run. torvel-check also asks torvel's code questions that end in one (attempt). Nothing else
// catches it and nothing is retried. Memory exhausted in a run (std::bad_alloc) becomes the
// RunError Out of memory in that same place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/portable.h"

namespace torvel {

// The error numbers that this system raises.
enum ErrorNumber : int {
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrOutOfStringSpace = 14,
    ErrDeviceTimeout = 24,
    ErrDeviceFault = 25,
    ErrOutOfPaper = 27,
    ErrBadFileNameOrNumber = 52,
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrDeviceIO = 57,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrBadFileName = 64,
    ErrTooManyFiles = 67,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrDiskMedia = 72,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
};

// The message of an error number; "Unprintable error" for a number without one.
const char* runErrorMessage(int number);

class RunError {
public:
    RunError(int number, SourceLocation where);

    int number() const { return number_; }
    const char* message() const { return runErrorMessage(number_); }
    // Where it was raised, as four hex digits, a colon and four more: a digest of the source file's
    // name and its line, so the same raise gives the same text in every run and build.
    std::string location() const;
    static constexpr std::size_t LocationSize = 9;
    // The same into text, LocationSize bytes and a NUL, without allocating.
    void writeLocation(char (&text)[LocationSize + 1]) const;

private:
    int number_;
    std::uint16_t segment_;
    std::uint16_t offset_;
};

// Abandons the operation in progress: never returns.
[[noreturn]] void raiseRunError(int number, SourceLocation where = SourceLocation::current());

}  // namespace torvel
