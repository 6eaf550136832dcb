// Text forms shared by the report and the plot of torvel-check.
#pragma once

#include "textio/text.h"

namespace torvel {

// A time in torvel's seconds from the start of the reference day, as a clock time: '10:05:00',
// with the day it falls on when that is not the reference day: '00:10:00+1d', '23:50:00-1d'.
Text clockText(Int32 seconds);

// A length of time: '45 s', '12 min', '12 min 30 s', '2 h 05 min'.
Text durationText(long long seconds);

// A text in double quotes, with control bytes and bytes from 7Fh on escaped ('\t', '\n', '\r',
// '\x1A'), so that what a file holds is seen as it is.
Text quotedText(const Text& text);

// "1 record", "2 records".
Text countText(long long count, const Text& singular, const Text& plural);

}  // namespace torvel
