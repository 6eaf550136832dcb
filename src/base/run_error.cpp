/*
 * Turns an error number and a source place into a thrown RunError and renders it for a report. The
 * constructor reduces the place at once to two 16-bit halves, a file name digest and the line, so
 * the error keeps no pointer to the name. The message is looked up by number when asked for, and
 * writeLocation forms the text that location returns as a string.
 */
#include "base/run_error.h"

#include <string_view>

namespace torvel {

namespace {

struct MessageEntry {
    int number;
    const char* text;
};

// Also the texts of numbers that no path raises, so that the table reads as the system's own.
constexpr MessageEntry Messages[] = {
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

std::uint16_t digestFileName(std::string_view path) {
    // Only the base name, so that the location does not depend on where the tree was built.
    if (auto slash = path.find_last_of("/\\"); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    std::uint32_t h = 2166136261u;  // FNV-1a
    // As unsigned char, a byte above 7Fh is not sign-extended into the upper bits of the hash.
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    // Folds the upper half into the lower, so that both count; two names can still share a digest.
    return static_cast<std::uint16_t>(h ^ (h >> 16));
}

}  // namespace

const char* runErrorMessage(int number) {
    for (const auto& m : Messages)
        if (m.number == number) return m.text;
    return "Unprintable error";
}

RunError::RunError(int number, SourceLocation where)
    : number_(number),
      segment_(digestFileName(where.file_name())),
      offset_(static_cast<std::uint16_t>(where.line())) {}

std::string RunError::location() const {
    char text[LocationSize + 1];
    writeLocation(text);
    return text;
}

void RunError::writeLocation(char (&text)[LocationSize + 1]) const {
    constexpr char Digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) {
        text[3 - i] = Digits[(segment_ >> (4 * i)) & 0xF];
        text[8 - i] = Digits[(offset_ >> (4 * i)) & 0xF];
    }
    text[4] = ':';
    text[LocationSize] = '\0';
}

void raiseRunError(int number, SourceLocation where) { throw RunError(number, where); }

}  // namespace torvel
