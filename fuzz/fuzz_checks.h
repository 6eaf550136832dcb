// Shared by the fuzz targets: what a target may see end a call, and how it reports a defect.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace torvel::fuzz {

// The run-time errors that field and line reads may raise.
inline constexpr std::initializer_list<int> ReadErrors = {62, 14, 6, 13, 70, 75, 57};

// What a whole run may end with: the reads' errors, the decided mends for what the tables cannot
// hold (9), the arithmetic (11), and those of opening, writing and closing files.
inline constexpr std::initializer_list<int> RunErrors = {62, 14, 6,  13, 70, 75, 57, 9, 11,
                                                         52, 53, 55, 61, 64, 67, 68, 76};

inline bool isOneOf(int number, std::initializer_list<int> allowed) {
    for (int n : allowed)
        if (n == number) return true;
    return false;
}

// A broken property: abort, so that libFuzzer keeps the input and prints the stack.
[[noreturn]] inline void defect(const char* what, long long detail = 0) {
    std::fprintf(stderr, "fuzz defect: %s (%lld)\n", what, detail);
    std::abort();
}

inline void check(bool holds, const char* what, long long detail = 0) {
    if (!holds) defect(what, detail);
}

}  // namespace torvel::fuzz
