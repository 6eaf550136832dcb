/*
 * Walks each channel once to find the references around its records, then computes the bracketed
 * ones in place.
 */
#include "calibration/drift_correction.h"

#include "calibration/channel_walk.h"

namespace torvel {

void computeConcentrations(Run& run, ComputeObserver* observer) {
    for (int ch = 0; ch < run.channelCount; ++ch) {
        Channel& channel = run.channels[static_cast<std::size_t>(ch)];
        std::vector<Measurement>& records = channel.records;
        const std::vector<RecordStanding> standings = walkChannel(records);
        for (std::size_t j = 0; j < records.size(); ++j) {
            const RecordStanding& s = standings[j];
            // References are skipped too, so in RSSR records 1 and 2 both read records 0 and 3
            // unchanged.
            if (s.standing != Standing::Bracketed) continue;
            if (observer != nullptr) observer->recordComputing({ch, static_cast<int>(j)});
            // A RunError from here leaves the loops: earlier records keep their results, and this
            // one may already hold its refSignal.
            computeRecord(channel.referenceConcentration, run.correctionSwitch,
                          records[static_cast<std::size_t>(s.previous)],
                          records[static_cast<std::size_t>(s.next)], records[j]);
        }
    }
}

}  // namespace torvel
