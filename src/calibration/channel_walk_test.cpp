#include "calibration/channel_walk.h"

#include <gtest/gtest.h>

#include "calibration/drift_correction.h"
#include "host/memory_host.h"

namespace torvel {
namespace {

// Records from a pattern: R a reference, S a sample, digits other record types. Each record a
// minute after the one before; every reference a signal of its own, so that the interpolated
// reference signal tells which references a record was computed from.
std::vector<Measurement> recordsOf(const std::string& pattern) {
    std::vector<Measurement> records;
    for (std::size_t j = 0; j < pattern.size(); ++j) {
        Measurement m{};
        m.recordType = pattern[j] == 'R' ? 1 : pattern[j] == 'S' ? 2 : Int16(pattern[j] - '0');
        m.signal = pattern[j] == 'R' ? 100.0f + float(j) : 50.0f;
        m.timeSec = static_cast<Int32>(60 * j);
        m.temperatureK = 295.0f;
        m.pressure = 1000.0f;
        records.push_back(m);
    }
    return records;
}

Text shown(const std::vector<RecordStanding>& standings) {
    Text text;
    for (const RecordStanding& s : standings) {
        switch (s.standing) {
            case Standing::Reference:
                text += "R ";
                break;
            case Standing::BeforeFirstReference:
                text += "< ";
                break;
            case Standing::AfterLastReference:
                text += "> ";
                break;
            case Standing::Bracketed:
                text += std::to_string(s.previous) + "-" + std::to_string(s.next) + " ";
                break;
        }
    }
    return text;
}

// Worked out by hand from the walk: a record takes the last reference before it and the first
// after it; without one after it, it and everything later get nothing.
const std::pair<const char*, const char*> Walks[] = {
    {"", ""},
    {"SS", "> > "},
    {"R", "R "},
    {"SRS", "< R > "},
    {"RSSR", "R 0-3 0-3 R "},
    {"SRSRRSR", "< R 1-3 R R 4-6 R "},
    {"RS3SR0", "R 0-4 0-4 0-4 R > "},
    {"R0R", "R 0-2 R "},
};

TEST(ChannelWalk, TellsEachRecordItsReferencesOrWhyItHasNone) {
    for (const auto& [pattern, expected] : Walks)
        EXPECT_EQ(shown(walkChannel(recordsOf(pattern))), expected) << pattern;
}

// The same patterns through the real computation: a record is bracketed exactly when it gets
// an interpolated reference signal, and that signal lies on the line between its two references.
TEST(ChannelWalk, IsWhatTheDriftCorrectionComputes) {
    for (const auto& [pattern, expected] : Walks) {
        const std::vector<Measurement> records = recordsOf(pattern);
        MemoryHost host;
        torvel::Run run;
        run.channelCount = 1;
        run.correctionSwitch = true;
        run.channels[0].referenceConcentration = 400.0f;
        run.channels[0].records = records;
        computeConcentrations(run);
        const std::vector<RecordStanding> standings = walkChannel(records);
        for (std::size_t j = 0; j < records.size(); ++j) {
            const Measurement& m = run.channels[0].records[j];
            const RecordStanding& s = standings[j];
            ASSERT_EQ(s.standing == Standing::Bracketed, m.refSignal != 0) << pattern << " " << j;
            if (s.standing != Standing::Bracketed) {
                EXPECT_EQ(m.concentration, 0.0f);
                continue;
            }
            const double w = double(j - s.previous) / double(s.next - s.previous);
            const double line = (100.0 + s.previous) * (1 - w) + (100.0 + s.next) * w;
            EXPECT_NEAR(m.refSignal, line, 1e-4) << pattern << " " << j;
        }
    }
}

}  // namespace
}  // namespace torvel
