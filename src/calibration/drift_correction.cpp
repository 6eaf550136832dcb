#include "calibration/drift_correction.h"

#include <cstdint>

#include "measurement/tables.h"
#include "textio/float_faults.h"
#include "textio/portable.h"

namespace torvel {

namespace {

constexpr int NoReference = -1;

// The difference of two times in 32-bit two's complement, wrapping like the system's own
// integer subtraction; unsigned, so that the wrap is defined.
Extended timeDifference(Int32 later, Int32 earlier) {
    return static_cast<Int32>(static_cast<std::uint32_t>(later) -
                              static_cast<std::uint32_t>(earlier));
}

// The weighted-sum form, never a start value plus a weighted difference: the two give different
// roundings.
float interpolate(float atPrev, float atNext, float wPrev, float wNext,
                  SourceLocation where = SourceLocation::current()) {
    return storeSingle(Extended{atPrev} * Extended{wPrev} + Extended{atNext} * Extended{wNext},
                       where);
}

// The ratio is formed before the product, and the product is rounded once.
float applyRatio(float numerator, float denominator, float conc,
                 SourceLocation where = SourceLocation::current()) {
    return storeSingle(checkedDivide(numerator, denominator, where) * Extended{conc}, where);
}

void computeRecord(const Channel& channel, const Measurement& prev, const Measurement& next,
                   Measurement& record) {
    Extended dj = timeDifference(record.timeSec, prev.timeSec);
    Extended dn = timeDifference(next.timeSec, prev.timeSec);
    float wPrev = storeSingle(1 - checkedDivide(dj, dn));
    float wNext = storeSingle(1 - Extended{wPrev});

    record.refSignal = interpolate(prev.signal, next.signal, wPrev, wNext);
    float conc = channel.referenceConcentration;
    conc = applyRatio(record.signal, record.refSignal, conc);
    if (correctionSwitch == 1) {
        record.refPressure = interpolate(prev.pressure, next.pressure, wPrev, wNext);
        record.refTemperatureK = interpolate(prev.temperatureK, next.temperatureK, wPrev, wNext);
        conc = applyRatio(record.refPressure, record.pressure, conc);
        conc = applyRatio(record.temperatureK, record.refTemperatureK, conc);
    }
    record.concentration = conc;
}

void computeChannel(int ch) {
    Measurement* records = measurementTable[ch];
    const int count = recordCount[ch];
    int p = NoReference;
    for (int j = 0; j < count; ++j) {
        if (isReference(records[j].recordType) == 1) {
            p = j;
            continue;
        }
        int n = j + 1;
        while (n < count && isReference(records[n].recordType) != 1) ++n;
        // No reference after j: nothing later in the channel is bracketed either.
        if (n == count) return;
        if (p == NoReference) continue;
        computeRecord(channelTable[ch], records[p], records[n], records[j]);
    }
}

}  // namespace

Int16 isReference(Int16 recordType) {
    return recordType == ReferenceRecord ? 1 : 0;
}

void computeConcentrations() {
    for (int ch = 0; ch < channelCount; ++ch) computeChannel(ch);
}

}  // namespace torvel
