// Every inner reference computed as a sample from the references on either side of it, with
// torvel's own computation of a record: how far that lands from the channel's reference
// concentration is a measure of the error of interpolating the drift in time.
#include <algorithm>
#include <cmath>
#include <optional>

#include "check/attempt.h"
#include "check/examiner.h"

namespace torvel {

void Examiner::leaveOneOut() {
    for (ChannelSummary& s : findings.channels) {
        // Without a calibration entry there is no concentration to compare with.
        if (s.calibratedBy == 0) continue;
        const std::vector<Measurement>& records = data.records(s.channel);
        std::vector<int> references;
        for (int j = 0; j < s.records; ++j)
            if (s.standings[static_cast<std::size_t>(j)].standing == Standing::Reference)
                references.push_back(j);
        std::vector<double> sizes;
        for (std::size_t k = 1; k + 1 < references.size(); ++k) {
            LeftOut left;
            left.index = references[k];
            Measurement record = records[static_cast<std::size_t>(left.index)];
            // The computation is torvel's, so it can meet torvel's faults; this is no run that
            // ends, only one reference that cannot be computed.
            const std::optional<RunError> fault = attempt([&] {
                computeRecord(s.referenceConcentration, data.run.correctionSwitch,
                              records[static_cast<std::size_t>(references[k - 1])],
                              records[static_cast<std::size_t>(references[k + 1])], record);
            });
            if (fault) {
                left.fault = fault->message();
            } else {
                left.computed = true;
                left.concentration = record.concentration;
                left.difference = static_cast<double>(record.concentration) -
                                  static_cast<double>(s.referenceConcentration);
                sizes.push_back(std::fabs(left.difference));
                if (s.largestLeftOut < 0 ||
                    std::fabs(left.difference) >
                        std::fabs(s.leftOut[static_cast<std::size_t>(s.largestLeftOut)].difference))
                    s.largestLeftOut = static_cast<int>(s.leftOut.size());
            }
            s.leftOut.push_back(left);
        }
        if (sizes.empty()) continue;
        std::sort(sizes.begin(), sizes.end());
        const std::size_t n = sizes.size();
        s.medianLeftOut = n % 2 == 1 ? sizes[n / 2] : (sizes[n / 2 - 1] + sizes[n / 2]) / 2;
    }
}

}  // namespace torvel
