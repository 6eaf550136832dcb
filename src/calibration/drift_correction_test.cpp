#include "calibration/drift_correction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/run_error.h"
#include "base/run_error_testing.h"
#include "host/memory_host.h"
#include "measurement/record_type.h"

namespace torvel {
namespace {

std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

class DriftCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<torvel::Run>();
        run->correctionSwitch = true;
        run->channelCount = 1;
        run->channels[0].referenceConcentration = 400;
    }

    void compute() { computeConcentrations(*run); }

    // The run reserves a channel's 201 records at the first, so the reference stays valid.
    Measurement& add(int ch, Int16 type, Int32 timeSec, float signal, float pressure = 1000,
                     float temperatureK = 300) {
        Measurement& m = run->record(run->addRecord(ch));
        m.recordType = type;
        m.timeSec = timeSec;
        m.signal = signal;
        m.pressure = pressure;
        m.temperatureK = temperatureK;
        return m;
    }

    // One record per character, a minute apart: R reference (signal 100), S sample (signal 50),
    // 0, 3 and - the record types 0, 3 and -1 (signal 50). Pressure and temperature are the same
    // everywhere, so a computed record has refSignal 100 and concentration 200 at 400.
    void fillChannel(int ch, const std::string& pattern) {
        Int32 t = 0;
        for (char c : pattern) {
            Int16 type = c == 'R' ? 1 : c == 'S' ? 2 : c == '-' ? -1 : static_cast<Int16>(c - '0');
            add(ch, type, t, type == 1 ? 100.0f : 50.0f);
            t += 60;
        }
    }

    static bool untouched(const Measurement& m) {
        return bitsOf(m.concentration) == 0 && bitsOf(m.refSignal) == 0 &&
               bitsOf(m.refPressure) == 0 && bitsOf(m.refTemperatureK) == 0;
    }

    static bool computedFromFlatReferences(const Measurement& m, float concentration) {
        return m.refSignal == 100 && m.refPressure == 1000 && m.refTemperatureK == 300 &&
               m.concentration == concentration;
    }

    MemoryHost host;
    std::unique_ptr<torvel::Run> run;
};

TEST(IsReferenceTest, OnlyTypeOneIsAReference) {
    struct Case {
        Int16 type;
        Int16 expected;
    } cases[] = {{1, 1}, {2, 0}, {0, 0}, {3, 0}, {-1, 0}, {257, 0}, {32767, 0}, {-32768, 0}};
    for (const auto& c : cases) EXPECT_EQ(isReference(c.type), c.expected) << "type " << c.type;
}

// Which records of one channel get a concentration: '#' computed, '.' left at zero.
TEST_F(DriftCorrectionTest, OnlyRecordsBetweenTwoReferencesAreComputed) {
    struct Case {
        const char* pattern;
        const char* computed;
    } cases[] = {
        {"RSSR", ".##."},
        {"SSRSRSS", "...#..."},  // before the first and after the last
                                 // reference: nothing
        {"RSRSSR", ".#.##."},
        {"R03-SR", ".####."},  // every non-reference type between references
        {"RRSRR", "..#.."},
        {"SSS", "..."},  // no reference
        {"SRS", "..."},  // one reference
        {"RSS", "..."},
        {"SSR", "..."},
        {"RR", ".."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SetUp();
        fillChannel(0, c.pattern);
        compute();
        std::string got;
        for (const Measurement& m : run->channels[0].records) {
            got += computedFromFlatReferences(m, 200) ? '#' : untouched(m) ? '.' : '?';
        }
        EXPECT_EQ(got, c.computed) << "pattern " << c.pattern;
    }
}

TEST_F(DriftCorrectionTest, UsesTheLastReferenceBeforeAndTheFirstAfter) {
    add(0, 1, 0, 10, 900, 280);
    add(0, 1, 60, 100, 1000, 290);
    Measurement& sample = add(0, 2, 120, 50);
    add(0, 1, 180, 200, 1010, 300);
    add(0, 1, 240, 2000, 1100, 310);
    compute();
    EXPECT_EQ(sample.refSignal, 150);
    EXPECT_EQ(sample.refPressure, 1005);
    EXPECT_EQ(sample.refTemperatureK, 295);
}

// The interpolation weights at telling times, seen through the interpolated reference values. The
// expected values are derived by hand: at dj = 0 and dj = dn the weights are 1 and 0, so the
// reference's own values come out exactly.
TEST_F(DriftCorrectionTest, InterpolatesLinearlyInTime) {
    struct Case {
        const char* what;
        Int32 tp, tj, tn;
        float sp, sn, pp, pn, tkp, tkn;
        float rs, rp, rt;
    } cases[] = {
        {"at the previous reference", 3600, 3600, 4500, 398.73f, 401.22f, 1001.4f, 998.7f, 295.71f,
         296.02f, 398.73f, 1001.4f, 295.71f},
        {"at the next reference", 3600, 4500, 4500, 398.73f, 401.22f, 1001.4f, 998.7f, 295.71f,
         296.02f, 401.22f, 998.7f, 296.02f},
        {"midway, weights 0.5", 0, 30, 60, 100, 104, 1000, 1010, 290, 300, 102, 1005, 295},
        {"twice as far as the next, weights -1 and 2", 0, 120, 60, 100, 104, 1000, 1010, 290, 300,
         108, 1020, 310},
        {"before the previous, weights 2 and -1", 0, -60, 60, 100, 104, 1000, 1010, 290, 300, 96,
         990, 280},
        {"times that wrap at 32 bits, midway", 2147483600, -2147483646, -2147483596, 100, 104, 1000,
         1010, 290, 300, 102, 1005, 295},
    };
    for (const auto& c : cases) {
        SetUp();
        add(0, 1, c.tp, c.sp, c.pp, c.tkp);
        Measurement& sample = add(0, 2, c.tj, 50);
        add(0, 1, c.tn, c.sn, c.pn, c.tkn);
        compute();
        EXPECT_EQ(bitsOf(sample.refSignal), bitsOf(c.rs)) << c.what;
        EXPECT_EQ(bitsOf(sample.refPressure), bitsOf(c.rp)) << c.what;
        EXPECT_EQ(bitsOf(sample.refTemperatureK), bitsOf(c.rt)) << c.what;
    }
}

// By hand: 400 * (50 / 100) = 200; * (1000 / 500) = 400; * (450 / 300) = 600. Without the
// correction only the signal ratio applies, and the reference pressure and temperature stay 0.
TEST_F(DriftCorrectionTest, AppliesSignalPressureAndTemperatureRatios) {
    struct Case {
        Int16 correction;
        float concentration, rp, rt;
    } cases[] = {{1, 600, 1000, 300}, {0, 200, 0, 0}};
    for (const auto& c : cases) {
        SetUp();
        run->correctionSwitch = c.correction != 0;
        add(0, 1, 0, 100, 1000, 300);
        Measurement& sample = add(0, 2, 0, 50, 500, 450);
        add(0, 1, 60, 100, 1000, 300);
        compute();
        EXPECT_EQ(sample.concentration, c.concentration) << "correction " << c.correction;
        EXPECT_EQ(sample.refSignal, 100);
        EXPECT_EQ(bitsOf(sample.refPressure), bitsOf(c.rp));
        EXPECT_EQ(bitsOf(sample.refTemperatureK), bitsOf(c.rt));
    }
}

// Channels 0 and 1 have a bracketed sample each, channel 2 only samples at the same times: a
// channel's references serve no other channel, and only channels below channelCount are taken.
TEST_F(DriftCorrectionTest, EachChannelUsesItsOwnReferencesAndConcentration) {
    struct Case {
        Int16 count;
        const char* computed;  // per channel
    } cases[] = {{0, "..."}, {1, "#.."}, {2, "##."}, {3, "##."}};
    for (const auto& c : cases) {
        SetUp();
        run->channelCount = c.count;
        run->channels[1].referenceConcentration = 2;
        run->channels[2].referenceConcentration = 400;
        fillChannel(0, "RSR");
        fillChannel(1, "RSR");
        fillChannel(2, "SSS");
        compute();
        std::string got;
        for (int ch = 0; ch < 3; ++ch) {
            const Measurement& m = run->recordAt(ch, 1);
            float expected = ch == 1 ? 1.0f : 200.0f;
            got += computedFromFlatReferences(m, expected) ? '#' : untouched(m) ? '.' : '?';
        }
        EXPECT_EQ(got, c.computed) << "channelCount " << c.count;
    }
}

TEST_F(DriftCorrectionTest, NoReferenceConcentrationGivesASignedZero) {
    struct Case {
        float signal;
        bool negative;
    } cases[] = {{50, false}, {-50, true}};
    for (const auto& c : cases) {
        SetUp();
        run->channels[0].referenceConcentration = 0;
        add(0, 1, 0, 100);
        Measurement& sample = add(0, 2, 30, c.signal);
        add(0, 1, 60, 100);
        compute();
        EXPECT_EQ(sample.concentration, 0) << "signal " << c.signal;
        EXPECT_EQ(std::signbit(sample.concentration), c.negative) << "signal " << c.signal;
        EXPECT_EQ(sample.refSignal, 100);
    }
}

TEST_F(DriftCorrectionTest, ZeroDivisorsAndHugeValuesAreFaults) {
    struct Case {
        const char* what;
        Int32 tp, tj, tn;
        float sp, sj, sn, pp, pj, pn, tkp, tkn;
        int error;
    } cases[] = {
        {"references at the same time", 0, 30, 0, 100, 50, 100, 1000, 1000, 1000, 300, 300,
         ErrDivisionByZero},
        {"references and record at the same time", 0, 0, 0, 100, 50, 100, 1000, 1000, 1000, 300,
         300, ErrOverflow},
        {"zero reference signals", 0, 30, 60, 0, 50, 0, 1000, 1000, 1000, 300, 300,
         ErrDivisionByZero},
        {"zero reference and record signals", 0, 30, 60, 0, 0, 0, 1000, 1000, 1000, 300, 300,
         ErrOverflow},
        {"zero record pressure", 0, 30, 60, 100, 50, 100, 1000, 0, 1000, 300, 300,
         ErrDivisionByZero},
        {"zero record and reference pressures", 0, 30, 60, 100, 50, 100, 0, 0, 0, 300, 300,
         ErrOverflow},
        {"zero reference temperatures", 0, 30, 60, 100, 50, 100, 1000, 1000, 1000, 0, 0,
         ErrDivisionByZero},
        {"concentration too large for single", 0, 30, 60, 0.5f, 2e38f, 0.5f, 1000, 1000, 1000, 300,
         300, ErrOverflow},
        {"extrapolated reference signal too large for single", 0, 2147483647, 1, 1e30f, 50, 3e30f,
         1000, 1000, 1000, 300, 300, ErrOverflow},
    };
    for (const auto& c : cases) {
        SetUp();
        add(0, 1, c.tp, c.sp, c.pp, c.tkp);
        add(0, 2, c.tj, c.sj, c.pj, 300);
        add(0, 1, c.tn, c.sn, c.pn, c.tkn);
        EXPECT_EQ(runErrorOf([&] { compute(); }), c.error) << c.what;
    }
}

// Expected values from drift_correction_cases.py beside this file, an exact emulation of the
// computation with fractions (64-bit significand for every operation, single at every store). The
// comment above each case names the plausible wrong implementations that it tells apart.
TEST_F(DriftCorrectionTest, RoundsExactlyWhereTheValuesAreStored) {
    struct Case {
        const char* what;
        Int32 tp, tj, tn;
        float sp, sj, sn, pp, pj, pn, tkp, tkj, tkn, rc;
        std::uint32_t rs, rp, rt, concentration;
    } cases[] = {
        // Wrong with: one rounding of the concentration; single intermediates; wNext from the
        // quotient.
        {"drawn CO2", 37361, 37480, 39161, 401.94f, 415.55f, 403.20f, 1014.1f, 1009.1f, 1011.0f,
         297.02f, 294.68f, 296.47f, 400.12f, 0x43C902FC, 0x447D7948, 0x43947DE8, 0x43CE298C},
        // Wrong with: single intermediates; start plus weighted difference; wNext from the
        // quotient.
        {"drawn CH4", 25107, 25781, 26007, 1.88267f, 1.86578f, 1.90696f, 1011.7f, 1003.9f, 1007.2f,
         295.84f, 296.03f, 294.45f, 1.9021f, 0x3FF34F65, 0x447C151E, 0x43936647, 0x3FF10849},
        // Wrong with: double intermediates; single intermediates.
        {"wPrev next to a single midpoint", 0, 357913953, 1073741827, 1.0f, 1.0f, 0.0f, 1000.0f,
         1000.0f, 1000.0f, 300.0f, 300.0f, 300.0f, 1.0f, 0x3F2AAAAB, 0x447A0000, 0x43960000,
         0x3FC00000},
        // Wrong with: double intermediates; single intermediates.
        {"weighted sum next to a single midpoint", 0, 8386560, 16777216, 0x1.001p+0f, 1.0f,
         0x1p-58f, 1000.0f, 1000.0f, 1000.0f, 300.0f, 300.0f, 300.0f, 1.0f, 0x3F001001, 0x447A0000,
         0x43960000, 0x3FFFE002},
        // Wrong with: double intermediates; product before the ratio; single intermediates.
        {"signal ratio next to a single midpoint", 0, 0, 60, 7.0f, 4099.0f, 7.0f, 1000.0f, 1000.0f,
         1000.0f, 300.0f, 300.0f, 300.0f, 38241.0f, 0x40E00000, 0x447A0000, 0x43960000, 0x4BAAD803},
    };
    for (const auto& c : cases) {
        SetUp();
        run->channels[0].referenceConcentration = c.rc;
        add(0, 1, c.tp, c.sp, c.pp, c.tkp);
        Measurement& sample = add(0, 2, c.tj, c.sj, c.pj, c.tkj);
        add(0, 1, c.tn, c.sn, c.pn, c.tkn);
        compute();
        EXPECT_EQ(bitsOf(sample.refSignal), c.rs) << c.what;
        EXPECT_EQ(bitsOf(sample.refPressure), c.rp) << c.what;
        EXPECT_EQ(bitsOf(sample.refTemperatureK), c.rt) << c.what;
        EXPECT_EQ(bitsOf(sample.concentration), c.concentration) << c.what;
    }
}

}  // namespace
}  // namespace torvel
