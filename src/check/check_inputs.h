// torvel-check on inputs handed over in-process, each its contents or its name: the one way in
// for the library, the page and Python.
#pragma once

#include "check/check_options.h"
#include "check/check_report.h"
#include "torvel/torvel.h"

namespace torvel {

// The names under which inputs given as contents stand in the check, and show in its report
// (for the page, the names of the files that the user chose).
struct ContentNames {
    Text results = "results.dat";
    Text calibration = "calconc.dat";
};

// The check of the two inputs. Contents stand under their names in memory: in a working
// directory of their own when both are contents, else in a memory directory beside the real file
// system, whose other names are read by torvel's rules. A content name that could not stand
// there as it is (see contentName), or two that torvel's rules take for one, give way to
// results.dat and calconc.dat. Nothing is written anywhere. A name (an input of kind Name) that a
// command line cannot carry is refused with std::invalid_argument, before anything is read.
CheckReport checkInputs(const RunInput& results, const RunInput& calibration,
                        const CheckSettings& settings = {}, const ContentNames& names = {});

// The name itself when the command line `torvel-check RESULTS CALIBRATION` takes it as a file
// name, the report shows it as it is (printable ASCII), and torvel's rules find by it the file of
// that name in the working directory (no path, device or name too long); else the fallback.
Text contentName(const Text& name, const Text& fallback);

// `torvel-check --format=json results calibration` on the two inputs: status, the JSON document,
// and for a refused name status 2 and the reason on errors.
CheckResult checkOnInputs(const RunInput& results, const RunInput& calibration);

}  // namespace torvel
