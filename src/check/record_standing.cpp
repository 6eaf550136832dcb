/*
 * Sorts the records of one channel into standings in a walk from front to back, which remembers
 * the last reference seen and looks ahead for the next one.
 */
#include "check/record_standing.h"

#include "calibration/drift_correction.h"

namespace torvel {

std::vector<RecordStanding> standingsOf(const std::vector<Measurement>& records) {
    const int count = static_cast<int>(records.size());
    std::vector<RecordStanding> standings(records.size(), {Standing::AfterLastReference});
    int previous = -1;
    for (int j = 0; j < count; ++j) {
        if (isReference(records[j].recordType) == 1) {
            standings[j] = {Standing::Reference};
            previous = j;
            continue;
        }
        int next = j + 1;
        while (next < count && isReference(records[next].recordType) != 1) ++next;
        // Every later record is no reference either, and keeps the initial AfterLastReference.
        if (next == count) break;
        // Sample, reference, sample, reference, sample become BeforeFirstReference, Reference,
        // Bracketed with 1 and 3, Reference, AfterLastReference.
        standings[j] = previous < 0 ? RecordStanding{Standing::BeforeFirstReference}
                                    : RecordStanding{Standing::Bracketed, previous, next};
    }
    return standings;
}

}  // namespace torvel
