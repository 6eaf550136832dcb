// Number scanning: the one reading of number texts, shared by the numeric field reads of
// TextReader and by parseNumber, and the conversions of a scanned value to int16, int32 and single.
//
// Locale-independent and exact: decimal numbers keep at most 18 significant digits (by truncation)
// and are rounded once to double; radix numbers (&H, &O, &) are read as 16- or 32-bit integers.
// Any bytes are accepted; a number is looked at for no more than 255 bytes. Failures raise
// RunError 6 "Overflow" or 13 "Type mismatch"; a text that holds no number gives +0.
#pragma once

#include <string_view>

#include "textio/text.h"

namespace torvel {

// The number at the start of the text, as a double; whatever follows it is ignored. Never -0.
double parseNumber(std::string_view text);

// Conversions of a scanned value (round to nearest, ties to even);
// out of range, infinity and NaN are RunError 6. A single too small to hold the value gives +0
// or a subnormal.
Int16 roundToInt16(double value);
Int32 roundToInt32(double value);
float roundToSingle(double value);

}  // namespace torvel
