// The calibration concentration file: one entry per item, 'NAME value', giving the reference
// concentration of every channel of that name (trimmed, a to z without regard to case).
#pragma once

#include <vector>

#include "measurement/run.h"
#include "textio/text_reader.h"

namespace torvel {

// One entry as read, and what it did to the run.
struct CalibrationEntry {
    Text item;             // the item as the text read gave it
    Int16 wordCount = 0;   // of the item
    Text name;             // the first word
    Text valueText;        // the second word; empty for an entry of fewer than two words
    bool hasValue = false;  // two words or more: the entry gives a value
    float value = 0;
    std::vector<int> matched;  // the channels (table indices) whose reference concentration it set
};

// The key by which entries and channels are matched.
Text channelKey(const Text& name);

// Reads one item and applies it. An entry of fewer than two words (an empty item, a name alone,
// a comment, name and value joined by a TAB or split by a comma) changes nothing: its value would
// otherwise come from a word that an earlier split left behind. The entries of a file count
// together toward the text limit: the bytes of the file before an entry, those that ended the
// entries before it included, count toward its own (RunError 14 beyond it).
CalibrationEntry readCalibrationEntry(Run& run, TextReader& reader);

}  // namespace torvel
