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

// Writes the bytes as the new content of the file, made if missing. Refused when the name or
// the file it reaches is one of the inputs, as torvel would find them: by torvel's file-name
// rules, without regard to case, or as the same file under another name.
FileProblem writeOutputFile(Host& host, const Text& name, const Text& bytes,
                            const std::vector<Text>& inputs);

// Whether torvel's file-name rules make one name of the two (a name they refuse is none).
bool sameByTorvelRules(Host& host, const Text& a, const Text& b);

// The whole content of a file.
FileProblem readWholeFile(Host& host, const Text& name, Text& bytes);

}  // namespace torvel
