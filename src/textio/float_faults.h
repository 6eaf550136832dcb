// Real arithmetic of the drift correction: a 64-bit significand (x87 extended), round to nearest
// even, and the floating-point faults checked explicitly at the faulting operation:
// a non-zero value divided by zero is RunError 11, zero divided by zero RunError 6, and a value too
// large for single at a store RunError 6. Results too small become subnormals or zero.
#pragma once

#include <source_location>

namespace torvel {

using Extended = long double;

Extended checkedDivide(Extended dividend, Extended divisor,
                       std::source_location where = std::source_location::current());

// Rounds to single, as every store into a single field or working value does.
float storeSingle(Extended value, std::source_location where = std::source_location::current());

}  // namespace torvel
