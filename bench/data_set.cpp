/*
 * Builds the two input texts of the benchmark in memory, one line for each record of the results
 * and one for each channel of the calibration. What varies in the results comes from a single
 * generator with a fixed key, so repeated calls return the same bytes. Signal, temperature and
 * pressure are drawn in that order for each record, and one draw more, less or moved changes the
 * values after it.
 */
#include "bench/data_set.h"

#include <cstdint>
#include <cstdio>

#include "measurement/run.h"

namespace torvel::bench {

namespace {

const char* const Names[MaxChannels] = {"CO2", "CH4", "N2O", "CO", "H2O", "SF6"};

// The Mersenne Twister with the seeding by a key and the doubles of 53 bits of Python's random
// module, so that the data set is, byte for byte, the one that the whole-process measurements of
// the project are quoted for (random.Random(7) drives it).
class Twister {
public:
    // Fills the state from a fixed start value, then mixes the key in over N steps and the word's
    // index over N - 1 more.
    explicit Twister(std::uint32_t key) {
        state_[0] = 19650218u;
        for (int i = 1; i < N; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) +
                        static_cast<std::uint32_t>(i);
        int i = 1;
        for (int k = N; k > 0; --k) {
            state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + key;
            // The next step reads state_[i - 1], so at the wrap word 0 must take over the last
            // word before i goes back to 1.
            if (++i >= N) {
                state_[0] = state_[N - 1];
                i = 1;
            }
        }
        for (int k = N - 1; k > 0; --k) {
            state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) -
                        static_cast<std::uint32_t>(i);
            if (++i >= N) {
                state_[0] = state_[N - 1];
                i = 1;
            }
        }
        // The first refill uses only the top bit of this word; set, it rules out a state of zeros,
        // which would yield zeros for ever.
        state_[0] = 0x80000000u;
    }

    double uniform(double low, double high) { return low + (high - low) * next53(); }

private:
    static constexpr int N = 624;

    std::uint32_t next32() {
        // index_ starts at N, so the first draw refills. The refill works in place: from k = 227
        // on it reads words already renewed, as the recurrence requires.
        if (index_ >= N) {
            for (int k = 0; k < N; ++k) {
                const std::uint32_t y =
                    (state_[k] & 0x80000000u) | (state_[(k + 1) % N] & 0x7FFFFFFFu);
                state_[k] = state_[(k + 397) % N] ^ (y >> 1) ^ ((y & 1) != 0 ? 0x9908B0DFu : 0u);
            }
            index_ = 0;
        }
        std::uint32_t y = state_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        return y ^ (y >> 18);
    }
    double next53() {
        // 27 bits and 26 bits make an integer below 2^53, so the quotient is below 1.
        const std::uint32_t a = next32() >> 5, b = next32() >> 6;
        return (a * 67108864.0 + b) / 9007199254740992.0;
    }

    std::uint32_t state_[N];
    int index_ = N;
};

}  // namespace

std::string largestResultsFile() {
    std::string file;
    for (int i = 0; i < MaxChannels; ++i) file += std::string(i ? ";" : "") + Names[i];
    file += "\r\nrun 2026-12-22 site north\r\n";
    Twister random(7);
    int day = 356;
    int seconds = 80000;  // the run crosses midnight after about an hour
    char line[200];
    for (int j = 0; j < MaxRecordsPerChannel; ++j) {
        for (int ch = 0; ch < MaxChannels; ++ch) {
            const int type = j % 5 == 0 || j == MaxRecordsPerChannel - 1 ? 1 : 2;
            const double signal = 1000.0 * (ch + 1) * (1 + 0.001 * j) + random.uniform(-5, 5);
            const double celsius = 25 + random.uniform(-0.5, 0.5);
            const double pressure = 1013 + random.uniform(-2, 2);
            std::snprintf(line, sizeof line,
                          "1,%d,%d,0,0.0,0.0,0.0,%.4f,0.0,%d,%d,%d,0,0,%.3f,%.2f\r\n", j, ch + 1,
                          signal, type, seconds, day, celsius, pressure);
            file += line;
            seconds += 7;
            // Keeps the remainder: after 915 records 86405 becomes 5, and the day 357.
            if (seconds >= 86400) {
                seconds -= 86400;
                ++day;
            }
        }
    }
    return file;
}

std::string largestCalibrationFile() {
    std::string file;
    char line[80];
    for (int i = 0; i < MaxChannels; ++i) {
        std::snprintf(line, sizeof line, "%s %d.5  # reference tank %d\r\n", Names[i], 400 + 10 * i,
                      i);
        file += line;
    }
    return file;
}

}  // namespace torvel::bench
