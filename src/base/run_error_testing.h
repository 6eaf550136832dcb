// Test helper: the number of the RunError that a call raises, or 0 when it returns.
#pragma once

#include "base/run_error.h"

namespace torvel {

template <typename Call>
int runErrorOf(Call&& call) {
    try {
        call();
    } catch (const RunError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace torvel
