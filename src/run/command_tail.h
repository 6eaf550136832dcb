// The command line as the run sequence reads it.
#pragma once

#include <vector>

#include "base/text.h"

namespace torvel {

// The command-line text of this host: the program's arguments joined by single blanks, whole.
Text commandLineText(const std::vector<Text>& arguments);

// The command tail: leading blanks skipped (a TAB is kept), the rest up to the first CR or NUL,
// with a to z upper-cased.
Text commandTail(const Text& commandLine);

// The same text as typed, without the upper-casing, so that its word k is the typed spelling of
// word k of the command tail.
Text typedCommandTail(const Text& commandLine);

// Whether a command line carries name whole as one word of its own: not empty, and without a
// blank, '#', CR or NUL, which end a word or the command line.
bool isCommandWord(const Text& name);

}  // namespace torvel
