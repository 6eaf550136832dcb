// The files torvel-check itself reads and writes, through the host and by the host's own names
// (not by torvel's name rules): the plot, the flags file and the list of a summary.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "host/host.h"

namespace torvel {

// Why a file cannot be written or read, in words; nothing when it went well.
using FileProblem = std::optional<Text>;

// A host's fault in the words of a file problem.
Text faultText(HostFault fault);

// Writes the bytes as the new content of the file, made if missing. Refused when the name or
// the file it reaches is one of the inputs, as torvel would find them: by torvel's file-name
// rules, without regard to case, or as the same file under another name. opened, when given,
// tells whether the file was opened, so that its old content may be gone even if it failed.
FileProblem writeOutputFile(Host& host, const Text& name, const Text& bytes,
                            const std::vector<Text>& inputs, bool* opened = nullptr);

// What emptying an output did.
enum class Emptying {
    Nothing,  // no file with bytes: missing, empty, or no regular file (a device, a directory)
    Emptied,  // its bytes are gone
    Input,    // it is one of the inputs, and left as it is
    Failed,   // it could not be emptied, or not be told from an input: left as it is
};

// Empties the regular file that the name reaches, so that no plot or flags file of an earlier
// run outlives a run that gives none. Nothing is made, and nothing but a regular file is
// touched. Refused, leaving the file as it is, when it is one of the inputs by torvel's rules or
// by the host's, or when an input's file cannot be looked at to tell. problem says why it is
// left.
Emptying emptyOutputFile(Host& host, const Text& name, const std::vector<Text>& inputs,
                         Text& problem);

// Whether torvel's file-name rules make one name of the two (a name they refuse is none).
bool sameByTorvelRules(Host& host, const Text& a, const Text& b);

// The whole content of a file.
FileProblem readWholeFile(Host& host, const Text& name, Text& bytes);

}  // namespace torvel
