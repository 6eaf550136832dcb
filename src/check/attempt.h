// torvel's own code tells a failure by raising a RunError, which ends a torvel run. torvel-check
// asks that code questions instead (how far would a run get, can this reference be computed,
// which rule does this name break) and takes the answer as a value. This is the one place in
// torvel-check where a RunError is caught.
#pragma once

#include <optional>

#include "base/run_error.h"

namespace torvel {

// Runs call; the RunError it raised, or nothing when it returned.
template <typename Call>
std::optional<RunError> attempt(Call&& call) {
    try {
        call();
    } catch (const RunError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace torvel
