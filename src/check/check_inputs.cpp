/*
 * Runs the check on two inputs that the caller holds, each a file name or the bytes themselves.
 * Given names are tested first, so that a refusal comes before any reading. Names are then settled
 * for contents, and the two must differ because they may stand in one directory. Two contents go
 * into a host of memory alone; any other pair goes through a memory layer laid over the real file
 * system. Both ways end in the same checkDataSet, whose report checkOnInputs turns into JSON and a
 * status.
 */
#include "check/check_inputs.h"

#include <stdexcept>

#include "check/attempt.h"
#include "check/check_json.h"
#include "host/memory_host.h"
#include "host/overlay_host.h"
#include "host/posix_host.h"
#include "textio/files.h"

namespace torvel {

namespace {

// A blank fails too. A byte from 80h on fails whether char is signed (it is negative, so below the
// blank) or unsigned (above '~').
bool printable(const Text& name) {
    for (const char c : name)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// Whether torvel's rules take the two names for one file.
bool sameName(const Text& a, const Text& b) {
    // An empty memory host is enough to resolve names, so no real file is looked at. A name that
    // cannot be resolved equals no other.
    MemoryHost probe;
    std::optional<ResolvedName> first, second;
    if (attempt([&] {
            first = resolveName(probe, a);
            second = resolveName(probe, b);
        }))
        return false;
    return first->fullName == second->fullName;
}

// The pair is compared after the fallbacks, since a fallback can itself collide: "calconc.dat" for
// the results and "-x" for the calibration both come out as calconc.dat, and then both defaults
// are used.
ContentNames standing(const ContentNames& names) {
    const ContentNames defaults;
    ContentNames chosen{contentName(names.results, defaults.results),
                        contentName(names.calibration, defaults.calibration)};
    if (sameName(chosen.results, chosen.calibration)) return defaults;
    return chosen;
}

// For an input of kind Name, bytes holds the name; contents pass untested.
void refuseUncarried(const RunInput& input) {
    if (input.kind != RunInput::Name) return;
    if (const auto problem = checkFileName(input.bytes)) throw std::invalid_argument(problem->text);
}

}  // namespace

Text contentName(const Text& name, const Text& fallback) {
    if (name.empty() || name[0] == '-' || name == "." || name == ".." || !printable(name) ||
        checkFileName(name) || name.find_first_of("/\\:") != Text::npos)
        return fallback;
    MemoryHost probe;
    std::optional<ResolvedName> resolved;
    if (attempt([&] { resolved = resolveName(probe, name); })) return fallback;
    // A short name goes to the host as it stands, relative to the working directory.
    const std::string& path = resolved->hostPath;
    return path == name || path == probe.workingDirectory() + "/" + name ? name : fallback;
}

CheckReport checkInputs(const RunInput& results, const RunInput& calibration,
                        const CheckSettings& settings, const ContentNames& names) {
    refuseUncarried(results);
    refuseUncarried(calibration);
    const ContentNames chosen = standing(names);
    if (results.kind == RunInput::Contents && calibration.kind == RunInput::Contents) {
        MemoryHost host;
        const std::string directory = host.workingDirectory() + "/";
        host.addFile(directory + chosen.results, results.bytes);
        host.addFile(directory + chosen.calibration, calibration.bytes);
        return checkDataSet(host, chosen.results, chosen.calibration, settings);
    }
    PosixHost system;
    OverlayHost host(system);
    // Gives the name to check: a Name as it stands, contents as a path under the overlay's root,
    // where they are added first.
    const auto nameOf = [&host](const RunInput& input, const Text& memoryName) {
        if (input.kind == RunInput::Name) return input.bytes;
        const std::string path = std::string(OverlayHost::Root) + "/" + memoryName;
        host.addFile(path, input.bytes);
        return path;
    };
    const Text resultsName = nameOf(results, chosen.results);
    const Text calibrationName = nameOf(calibration, chosen.calibration);
    return checkDataSet(host, resultsName, calibrationName, settings);
}

CheckResult checkOnInputs(const RunInput& results, const RunInput& calibration) {
    CheckResult result;
    try {
        const CheckReport report = checkInputs(results, calibration);
        result.status = report.status;
        // Only a refused argument becomes a result; any other exception goes on to the caller.
        result.output = checkJson(report);
    } catch (const std::invalid_argument& refused) {
        result.status = CheckUsage;
        result.errors = "torvel-check: " + Text(refused.what()) + "\n";
    }
    return result;
}

}  // namespace torvel
