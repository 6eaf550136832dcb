// Benchmarks: the whole run in-process on the largest data set, on an in-memory host and on real
// files; the results reader alone; formatSingle alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/data_set.h"
#include "host/memory_host.h"
#include "host/posix_host.h"
#include "measurement/results_reader.h"
#include "measurement/run.h"
#include "run/run_sequence.h"
#include "textio/number_format.h"
#include "textio/text_reader.h"

namespace {

using namespace torvel;

// The names are relative: the in-memory run has these files under /home/user, the disk run in the
// scratch directory it enters.
const std::vector<Text> Arguments = {"results.dat", "calconc.dat", "table.txt"};

void wholeRunInMemory(benchmark::State& state) {
    const std::string results = bench::largestResultsFile();
    const std::string calibration = bench::largestCalibrationFile();
    for (auto _ : state) {
        // A new host for each iteration, so that no table is left from the one before. Building it
        // and adding the files counts in the measured time.
        MemoryHost host;
        host.addFile("/home/user/results.dat", results);
        host.addFile("/home/user/calconc.dat", calibration);
        if (runSequence(host, Arguments) != 0) state.SkipWithError("the run failed");
        benchmark::DoNotOptimize(host.contentOf("/home/user/table.txt"));
    }
    // Counts the bytes of the results alone, not those of the calibration file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * results.size()));
}
BENCHMARK(wholeRunInMemory)->Unit(benchmark::kMicrosecond);

// The same through the system's files, in a scratch directory; the table is written anew each time.
void wholeRunOnDisk(benchmark::State& state) {
    // mkdtemp writes the name it chose over the X's, so this has to be an array that can be
    // changed.
    char directory[] = "/tmp/torvel-bench-XXXXXX";
    if (::mkdtemp(directory) == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string base = directory;
    std::ofstream(base + "/results.dat", std::ios::binary) << bench::largestResultsFile();
    std::ofstream(base + "/calconc.dat", std::ios::binary) << bench::largestCalibrationFile();
    char previous[4096];
    // The arguments name no directory, so the process itself must move; previous is kept for the
    // way back.
    if (::getcwd(previous, sizeof previous) == nullptr || ::chdir(directory) != 0) {
        state.SkipWithError("cannot enter the scratch directory");
        return;
    }
    PosixHost host;
    for (auto _ : state) {
        if (runSequence(host, Arguments) != 0) state.SkipWithError("the run failed");
    }
    if (::chdir(previous) != 0) state.SkipWithError("cannot leave the scratch directory");
    // base is an absolute path, so the files are found from any directory. They go first, because
    // rmdir removes only an empty directory.
    for (const char* name : {"/results.dat", "/calconc.dat", "/table.txt"})
        std::remove((base + name).c_str());
    ::rmdir(directory);
}
BENCHMARK(wholeRunOnDisk)->Unit(benchmark::kMicrosecond);

void resultsReader(benchmark::State& state) {
    const std::string results = bench::largestResultsFile();
    for (auto _ : state) {
        // Adding and opening the file stays outside the clock; what is timed is the reading of the
        // header and the records into a fresh Run.
        state.PauseTiming();
        MemoryHost host;
        host.addFile("/data/results.dat", results);
        FileHandle handle = -1;
        host.openForReading("/data/results.dat", handle);
        state.ResumeTiming();

        Run run;
        TextReader reader(host, handle, false);
        readChannelHeader(run, reader);
        while (!reader.atEnd()) readResultsRecord(run, reader);
        benchmark::DoNotOptimize(run.channels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * results.size()));
    state.counters["records"] = MaxChannels * MaxRecordsPerChannel;
}
BENCHMARK(resultsReader)->Unit(benchmark::kMicrosecond);

// Singles of every magnitude a table shows: concentrations, zeros, subnormals, large values.
std::vector<float> sampleSingles() {
    std::vector<float> values;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // The top 24 bits give a mantissa from 1 to 2, the remainder by 61 an exponent from -30 to
        // 30. Multiplier and increment are odd, so the lowest bit, and with it the sign,
        // alternates.
        state = state * 1664525u + 1013904223u;
        const float mantissa = 1.0f + static_cast<float>(state >> 8) / 16777216.0f;
        const int exponent = static_cast<int>(state % 61) - 30;
        values.push_back(std::ldexp(mantissa, exponent) * (state & 1 ? -1.0f : 1.0f));
    }
    // Three fixed values replace the first draws: zero, the smallest subnormal and the largest
    // finite single.
    values[0] = 0.0f;
    values[1] = 1e-45f;
    values[2] = 3.4028235e38f;
    return values;
}

void formatSingleAlone(benchmark::State& state) {
    const std::vector<float> values = sampleSingles();
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the otherwise unused text from being optimised away.
        benchmark::DoNotOptimize(formatSingle(values[i]));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(formatSingleAlone);

}  // namespace

BENCHMARK_MAIN();
