// The drift-corrected concentration of every record that lies between two reference records of
// its own channel: reference signal, pressure and temperature interpolated linearly in time, then
// the signal ratio, pressure ratio and temperature ratio applied to the reference concentration.
#pragma once

#include "measurement/run.h"

namespace torvel {

// Told of each record before it is computed, so that a caller learns which record a fault met.
class ComputeObserver {
public:
    virtual void recordComputing(RecordPlace place) = 0;

protected:
    ~ComputeObserver() = default;
};

// Fills refSignal, refPressure, refTemperatureK and concentration of the bracketed records of
// the channels 0 to channelCount - 1, in channel and record order.
void computeConcentrations(Run& run, ComputeObserver* observer = nullptr);

}  // namespace torvel
