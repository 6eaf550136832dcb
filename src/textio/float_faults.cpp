#include "textio/float_faults.h"

#include <cmath>

#include "textio/run_error.h"

namespace torvel {

namespace {

// The midpoint between the largest single and 2^128: from here on a value rounds to infinity
// (the largest single has an odd significand, so the tie goes up).
constexpr Extended SingleOverflowThreshold = 0x1.ffffffp127L;

}  // namespace

Extended checkedDivide(Extended dividend, Extended divisor, std::source_location where) {
    if (divisor == 0) raiseRunError(dividend == 0 ? ErrOverflow : ErrDivisionByZero, where);
    Extended quotient = dividend / divisor;
    // Beyond the extended range, or an invalid operation on an infinite operand.
    if (!std::isfinite(quotient)) raiseRunError(ErrOverflow, where);
    return quotient;
}

float storeSingle(Extended value, std::source_location where) {
    // Checked before the conversion, which is undefined for values a float cannot hold.
    if (std::isnan(value) || std::fabs(value) >= SingleOverflowThreshold)
        raiseRunError(ErrOverflow, where);
    return static_cast<float>(value);
}

}  // namespace torvel
