#include "calibration/channel_walk.h"

#include <cstdint>

#include "arith/extended.h"
#include "measurement/record_type.h"
#include "base/portable.h"

namespace torvel {

namespace {

// The difference of two times in 32-bit two's complement, wrapping like the system's own
// integer subtraction; unsigned, so that the wrap is defined.
Int32 timeDifference(Int32 later, Int32 earlier) {
    return static_cast<Int32>(static_cast<std::uint32_t>(later) -
                              static_cast<std::uint32_t>(earlier));
}

// The weighted-sum form, never a start value plus a weighted difference: the two give different
// roundings. Each product exact, their sum rounded, then stored.
float interpolate(float atPrev, float atNext, float wPrev, float wNext,
                  SourceLocation where = SourceLocation::current()) {
    return Extended::sumOfProductsToSingle(atPrev, wPrev, atNext, wNext, where);
}

// The ratio is formed before the product, and the product is rounded once.
float applyRatio(float numerator, float denominator, float conc,
                 SourceLocation where = SourceLocation::current()) {
    return Extended::quotientTimesToSingle(numerator, denominator, conc, where);
}

}  // namespace

std::vector<RecordStanding> walkChannel(const std::vector<Measurement>& records) {
    const int count = static_cast<int>(records.size());
    std::vector<RecordStanding> standings(records.size());
    int previous = -1;
    for (int j = 0; j < count; ++j) {
        if (isReference(records[static_cast<std::size_t>(j)].recordType) == 1) {
            standings[static_cast<std::size_t>(j)] = {Standing::Reference};
            previous = j;
            continue;
        }
        int next = j + 1;
        while (next < count && isReference(records[static_cast<std::size_t>(next)].recordType) != 1)
            ++next;
        // No reference after j: every later record keeps the initial AfterLastReference.
        if (next == count) break;
        standings[static_cast<std::size_t>(j)] =
            previous < 0 ? RecordStanding{Standing::BeforeFirstReference}
                         : RecordStanding{Standing::Bracketed, previous, next};
    }
    return standings;
}

void computeRecord(float referenceConcentration, bool correction, const Measurement& prev,
                   const Measurement& next, Measurement& record) {
    const Int32 dj = timeDifference(record.timeSec, prev.timeSec);
    const Int32 dn = timeDifference(next.timeSec, prev.timeSec);
    const float wPrev = Extended::oneMinusQuotientToSingle(dj, dn, SourceLocation::current());
    const float wNext = Extended::oneMinusToSingle(wPrev, SourceLocation::current());

    record.refSignal = interpolate(prev.signal, next.signal, wPrev, wNext);
    float conc = referenceConcentration;
    conc = applyRatio(record.signal, record.refSignal, conc);
    if (correction) {
        record.refPressure = interpolate(prev.pressure, next.pressure, wPrev, wNext);
        record.refTemperatureK = interpolate(prev.temperatureK, next.temperatureK, wPrev, wNext);
        conc = applyRatio(record.refPressure, record.pressure, conc);
        conc = applyRatio(record.temperatureK, record.refTemperatureK, conc);
    }
    record.concentration = conc;
}

}  // namespace torvel
