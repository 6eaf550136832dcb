// The record types of the results file, and the two questions the phases ask of a type.
#pragma once

#include "base/text.h"

namespace torvel {

enum RecordType : Int16 {
    ReferenceRecord = 1,
    SampleRecord = 2,
};

// 1 for a reference record type, 0 for every other value.
inline Int16 isReference(Int16 recordType) { return recordType == ReferenceRecord ? 1 : 0; }

// 1 for a sample record type, 0 for every other value.
inline Int16 isSample(Int16 recordType) { return recordType == SampleRecord ? 1 : 0; }

}  // namespace torvel
