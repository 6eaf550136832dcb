// The floating-point faults of the drift correction, raised at the operation that the caller
// names, so that the report points at the faulting arithmetic: a non-zero value divided by zero is
// RunError 11, zero divided by zero RunError 6, and a value too large for single at a store
// RunError 6. Results too small become subnormals or zero.
#pragma once

#include "arith/extended.h"
#include "base/portable.h"

namespace torvel {

Extended checkedDivide(Extended dividend, Extended divisor,
                       SourceLocation where = SourceLocation::current());

// Rounds to single, as every store into a single field or working value does.
float storeSingle(Extended value, SourceLocation where = SourceLocation::current());

}  // namespace torvel
