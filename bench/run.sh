#!/usr/bin/env bash
# Builds the release tool and the benchmarks, writes the largest data set (six channels of 201
# records and a calibration file), and prints: the Google Benchmark figures; the whole process
# timed from outside against `true`, side by side (hyperfine); and its peak resident memory.
#
#   bench/run.sh                 BENCH_BUILD names the build directory (default build-bench)
#
# Installs hyperfine and time from Debian's packages when they are missing (needs root).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build-bench}
missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
[ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

cmake -S . -B "$build" -DTORVEL_BENCH=ON -DTORVEL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target torvel torvel_bench make_data_set
data=$build/data
mkdir -p "$data"
"$build/bench/make_data_set" "$data"
tool=$(cd "$build" && pwd)/torvel

echo "== in-process benchmarks"
"$build/bench/torvel_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== the whole process on the data set against true ($(wc -c <"$data/results.dat") bytes of results)"
cd "$data"
hyperfine -N --warmup 50 --runs 1000 --export-json hyperfine.json \
    "$tool results.dat calconc.dat table.txt" true
if command -v python3 >/dev/null; then
    python3 - <<'PY'
import json, statistics
runs = json.load(open("hyperfine.json"))["results"]
tool, true = (statistics.median(r["times"]) for r in runs)
print(f"median: torvel {tool * 1e3:.3f} ms, true {true * 1e3:.3f} ms, ratio {tool / true:.2f}")
PY
fi

echo "== peak memory"
/usr/bin/time -v "$tool" results.dat calconc.dat table.txt 2>&1 | grep -E 'Maximum resident|Exit status'
