#include "bench/data_set.h"

#include <cstdint>
#include <cstdio>

#include "measurement/tables.h"

namespace torvel::bench {

namespace {

const char* const Names[MaxChannels] = {"CO2", "CH4", "N2O", "CO", "H2O", "O3"};
const double Levels[MaxChannels] = {1843.5, 912.25, 331.8, 120.4, 15520.0, 42.75};

// A fixed pseudo-random walk, so that every run measures the same bytes.
class Noise {
  public:
    double next() {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state_ >> 40) / static_cast<double>(1u << 24) - 0.5;
    }

  private:
    std::uint64_t state_ = 20240611;
};

}  // namespace

std::string largestResultsFile() {
    std::string file;
    for (int i = 0; i < MaxChannels; ++i) file += std::string(i ? ";" : "") + Names[i];
    file += "\r\nRUN;SEQ;CH;VALVE;P1;P2;P3;SIGNAL;SD;TYPE;SECS;DAY;FLAG1;FLAG2;TEMP;PRESS\r\n";
    Noise noise;
    char line[200];
    const int start = 80000;  // the run crosses midnight after about an hour
    for (int k = 0; k < MaxRecordsPerChannel; ++k) {
        for (int ch = 0; ch < MaxChannels; ++ch) {
            const int seconds = start + (k * MaxChannels + ch) * 10;
            const int type = k % 10 == 0 ? ReferenceRecord : SampleRecord;
            const double signal = Levels[ch] * (1 + 0.002 * k / 200 + 0.001 * noise.next()) *
                                  (type == ReferenceRecord ? 1.0 : 1.05);
            std::snprintf(line, sizeof line,
                          "1,%d,%d,%d,0.125,0.25,0.5,%.4f,%.4f,%d,%d,%d,0,0,%.2f,%.2f\r\n",
                          k * MaxChannels + ch + 1, ch + 1, type == ReferenceRecord ? 3 : 1, signal,
                          0.01 * (1 + noise.next()), type, seconds % 86400, 200 + seconds / 86400,
                          21.5 + noise.next(), 1013.25 + noise.next());
            file += line;
        }
    }
    return file;
}

std::string largestCalibrationFile() {
    return "# reference cylinder 4711\r\n"
           "CO2 400.12\r\n"
           "CH4 1.9021   # ppm\r\n"
           "N2O 0.3301\r\n"
           "CO 0.125\r\n"
           "H2O 1.52E4\r\n"
           "O3 0.042\r\n";
}

}  // namespace torvel::bench
