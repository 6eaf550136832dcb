// The drift correction of one channel in its two halves: the walk that tells, for every record,
// whether it is a reference, which two references bracket it or why it gets no concentration;
// and the computation of one record from two given references.
//
// computeConcentrations puts the two together; torvel-check uses them to explain a channel and
// to compute a reference record from its neighbours.
#pragma once

#include <vector>

#include "measurement/run.h"

namespace torvel {

enum class Standing {
    Reference,             // a reference record: never gets a concentration
    BeforeFirstReference,  // no reference record before it
    AfterLastReference,    // no reference record after it: the walk of the channel ends there
    Bracketed,             // computed from the references at previous and next
};

struct RecordStanding {
    Standing standing = Standing::AfterLastReference;
    int previous = -1;  // for Bracketed: the last reference record before it
    int next = -1;      // for Bracketed: the first reference record after it
};

// One entry per record, in index order. A channel's references serve only its own records.
std::vector<RecordStanding> walkChannel(const std::vector<Measurement>& records);

// Computes record from the references prev and next: stores its refSignal, and with the
// correction on its refPressure and refTemperatureK, then its concentration. Every value is
// formed with a 64-bit significand and rounded to single where it is stored; RunError 11 or 6
// for a floating-point fault, raised at the operation that meets it.
void computeRecord(float referenceConcentration, bool correction, const Measurement& prev,
                   const Measurement& next, Measurement& record);

}  // namespace torvel
