// The reader of the realtime results file: the channel names of its first line, then one results
// record of 16 fields at a time, appended to its channel in measurementTable.
//
// Records are not tied to lines: a record is the next 16 fields, wherever they stand. Times become
// seconds from the start of referenceDay, temperatures kelvin. The reader checks no value, except
// that what the tables cannot hold (a seventh channel name, a channel number outside 1 to 6, a
// 202nd record of a channel) is RunError 9 "Subscript out of range" rather than lost in silence.
#pragma once

#include "textio/text.h"
#include "textio/text_reader.h"

namespace torvel {

inline constexpr Int32 SecondsPerDay = 86400;
// The single nearest to 273.15.
inline constexpr float KelvinOffset = 273.15f;

// The day number of the latest record that was the first record of its channel: one for the
// whole file, not one per channel.
extern Int16 referenceDay;

// Reads lines 1 and 2: the names into channelTable and channelCount; line 2 is ignored.
void readChannelHeader(TextReader& reader);

// Reads the next 16 fields and appends the record; nothing is stored unless all 16 were read.
void readResultsRecord(TextReader& reader);

void resetResultsReader();

}  // namespace torvel
