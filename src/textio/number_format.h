// The text forms of numbers in everything TORVEL writes.
#pragma once

#include "base/text.h"

namespace torvel {

// A single as at most 7 significant digits, fixed or exponent form, no blanks: '.5', '-123.456',
// '1.234568E+07'. The digits are those of the exact value rounded to 16 places, then cut to 7 by
// the 8th of those 16 alone. Both zeros give '0'. Never given an infinity or a NaN (the run ends
// before one can be stored), so their text is not defined.
Text formatSingle(float value);

// A 32-bit integer in decimal, '-' for negative values.
Text formatLong(Int32 value);

}  // namespace torvel
