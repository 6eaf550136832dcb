/*
 * Checks a channel's references against each other: each inner one is computed as if it were a
 * sample between the references on either side, and its distance from the channel's reference
 * concentration is kept. The results stay in record order, with the largest and the median of the
 * distances beside them.
 */
#include "check/leave_one_out.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calibration/channel_walk.h"
#include "check/attempt.h"

namespace torvel {

LeftOuts leaveOneOut(const DataSet& data, const ChannelSummary& s) {
    LeftOuts left;
    if (s.calibratedBy == 0) return left;
    const std::vector<Measurement>& records = data.records(s.channel);
    std::vector<int> references;
    references.reserve(static_cast<std::size_t>(s.references));
    for (int j = 0; j < s.records; ++j)
        if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference)
            references.push_back(j);
    std::vector<double> sizes;
    // The sizes are unsigned, so with fewer than two references the subtraction would wrap to a
    // huge reservation.
    if (references.size() > 2) {
        sizes.reserve(references.size() - 2);
        left.values.reserve(references.size() - 2);
    }
    // The first and last references lack a neighbour on one side and are skipped: of references at
    // records 0, 4 and 9, only 4 is computed.
    for (std::size_t k = 1; k + 1 < references.size(); ++k) {
        LeftOut one;
        one.index = references[k];
        Measurement record = records[static_cast<std::size_t>(one.index)];
        // The computation is torvel's, so it can meet torvel's faults; this is no run that ends,
        // only one reference that cannot be computed.
        const std::optional<RunError> fault = attempt([&] {
            computeRecord(s.referenceConcentration, data.run.correctionSwitch,
                          records[static_cast<std::size_t>(references[k - 1])],
                          records[static_cast<std::size_t>(references[k + 1])], record);
        });
        if (fault) {
            one.fault = fault->message();
        } else {
            one.computed = true;
            one.concentration = record.concentration;
            one.difference = static_cast<double>(record.concentration) -
                             static_cast<double>(s.referenceConcentration);
            sizes.push_back(std::fabs(one.difference));
            // Tested before the push below, so the current size is the index this entry will get;
            // on a tie the earlier one stays.
            if (left.largest < 0 ||
                std::fabs(one.difference) >
                    std::fabs(left.values[static_cast<std::size_t>(left.largest)].difference))
                left.largest = static_cast<int>(left.values.size());
        }
        left.values.push_back(one);
    }
    // When every computation failed, the entries still go back with their faults, but without a
    // largest or median.
    if (sizes.empty()) return left;
    std::sort(sizes.begin(), sizes.end());
    const std::size_t n = sizes.size();
    left.median = n % 2 == 1 ? sizes[n / 2] : (sizes[n / 2 - 1] + sizes[n / 2]) / 2;
    return left;
}

}  // namespace torvel
