// The drift-corrected concentration of every record that lies between two reference records of
// its own channel: reference signal, pressure and temperature interpolated linearly in time, then
// the signal ratio, pressure ratio and temperature ratio applied to the reference concentration.
#pragma once

#include "measurement/run.h"

namespace torvel {

// Fills refSignal, refPressure, refTemperatureK and concentration of the bracketed records of
// the channels 0 to channelCount - 1, in channel and record order. When computing is given, it
// names the record being computed, so that a caller learns which record a fault met.
void computeConcentrations(Run& run, RecordPlace* computing = nullptr);

}  // namespace torvel
