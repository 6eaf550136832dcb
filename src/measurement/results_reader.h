// The reader of the realtime results file: the channel names of its first line, then one results
// record of 16 fields at a time, appended to its channel in the run.
//
// Records are not tied to lines: a record is the next 16 fields, wherever they stand. Times become
// seconds from the start of the run's reference day, temperatures kelvin. The reader checks no
// value, except that what the tables cannot hold (a seventh channel name, a channel number outside
// 1 to 6, a 202nd record of a channel) is RunError 9 "Subscript out of range" rather than lost in
// silence.
#pragma once

#include <vector>

#include "base/text.h"
#include "measurement/run.h"
#include "textio/text_reader.h"

namespace torvel {

inline constexpr Int32 SecondsPerDay = 86400;
// The single nearest to 273.15.
inline constexpr float KelvinOffset = 273.15f;

// The channel names of line 1 as they stand, before they are upper-cased and cut to the name
// width: the texts between the ';' separators, the last one without its leading blanks.
std::vector<Text> splitChannelHeader(const Text& line);

// Reads lines 1 and 2: the names of line 1 into the run's channel table; line 2 is ignored.
// Returns line 1 as read.
Text readChannelHeader(Run& run, TextReader& reader);

// The fields of a record.
inline constexpr int RecordFields = 16;

// How a field is read: the number conversion it goes through, with that conversion's faults.
enum class FieldForm { Integer16, Integer32, Single };

struct RecordField {
    FieldForm form;
    const char* meaning;  // what the record takes it for; nullptr when it is read and dropped
};

// The fields of a record in the order of the file, from field 1.
inline constexpr RecordField RecordFieldTable[RecordFields] = {
    {FieldForm::Integer16, nullptr},
    {FieldForm::Integer16, nullptr},
    {FieldForm::Integer16, "the channel number"},
    {FieldForm::Integer16, nullptr},
    {FieldForm::Single, nullptr},
    {FieldForm::Single, nullptr},
    {FieldForm::Single, nullptr},
    {FieldForm::Single, "the signal"},
    {FieldForm::Single, nullptr},
    {FieldForm::Integer16, "the record type"},
    {FieldForm::Integer32, "the seconds"},
    {FieldForm::Integer16, "the day number"},
    {FieldForm::Integer16, nullptr},
    {FieldForm::Integer16, nullptr},
    {FieldForm::Single, "the temperature"},
    {FieldForm::Single, "the pressure"},
};

// The field of a results record, from 1, as the table has it.
constexpr const RecordField& recordField(int field) {
    return RecordFieldTable[field - 1];
}

// Reads the next 16 fields and appends the record; nothing is stored unless all 16 were read.
// Returns where the record was stored.
RecordPlace readResultsRecord(Run& run, TextReader& reader);

}  // namespace torvel
