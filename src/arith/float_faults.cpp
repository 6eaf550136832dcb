#include "arith/float_faults.h"

#include "base/run_error.h"

namespace torvel {

Extended checkedDivide(Extended dividend, Extended divisor, SourceLocation where) {
    // Checked here rather than left to the division, so that the fault names the caller.
    if (divisor.isZero()) raiseRunError(dividend.isZero() ? ErrOverflow : ErrDivisionByZero, where);
    return dividend / divisor;
}

float storeSingle(Extended value, SourceLocation where) {
    return value.toSingle(where);
}

}  // namespace torvel
