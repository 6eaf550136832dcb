// The calibration concentration file: one entry per item, 'NAME value', giving the reference
// concentration of every channel of that name (trimmed, a to z without regard to case).
#pragma once

#include "textio/text_reader.h"

namespace torvel {

// Reads one item and applies it. An entry of fewer than two words (an empty item, a name alone,
// a comment, name and value joined by a TAB or split by a comma) changes nothing: its value would
// otherwise come from a word that an earlier split left behind.
void readCalibrationEntry(TextReader& reader);

}  // namespace torvel
