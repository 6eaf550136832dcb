// torvel-check for a library: its JSON report on two inputs, each its contents or its name.
#pragma once

#include "check/check_run.h"
#include "torvel/torvel.h"

namespace torvel {

// Runs `torvel-check --format=json results calibration`. Contents stand as results.dat and
// calconc.dat in memory (beside a name, in a memory directory of their own); names are read on
// the real file system by torvel's rules. Nothing is written anywhere. A name that a command
// line cannot carry is refused as torvel-check refuses it: status 2, the reason in errors.
CheckResult checkOnInputs(const RunInput& results, const RunInput& calibration);

}  // namespace torvel
