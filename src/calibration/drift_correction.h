// The drift-corrected concentration of every record that lies between two reference records of
// its own channel: reference signal, pressure and temperature interpolated linearly in time, then
// the signal ratio, pressure ratio and temperature ratio applied to the reference concentration.
#pragma once

#include "textio/text.h"

namespace torvel {

// 1 for a reference record type, 0 for every other value.
Int16 isReference(Int16 recordType);

// Fills refSignal, refPressure, refTemperatureK and concentration in measurementTable for the
// channels 0 to channelCount - 1.
void computeConcentrations();

}  // namespace torvel
