#!/usr/bin/env bash
# Builds the release tool (a static PIE, as installed) and the benchmarks, writes the largest data
# set (six channels of 201 records and a calibration file), and prints:
#   - the whole process against its floor (bench/floor.c: only the system calls that the file
#     rules need), timed in alternating pairs, the median ratio of 200 (bench/pairs.py), with the
#     output file existing before each run; for that data set and for one of a single record;
#   - the instructions of each, counted with callgrind;
#   - the Google Benchmark figures of the run in-process and of its parts;
#   - the peak resident memory;
#   - with a page built (build-web/torvel.html, web/run_tests.sh) and its test packages installed,
#     the page's times from choosing the second file to the table on screen (web/test/timing.mjs).
#
#   bench/run.sh        BENCH_BUILD names the build directory (default build-bench)
#                       BENCH_PAIRS the number of pairs (default 200)
#
# Installs valgrind, time and Google Benchmark from Debian's packages when they are missing (needs
# root), and needs a C compiler that links statically (Debian: gcc with libc6-dev).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build-bench}
pairs=${BENCH_PAIRS:-200}
missing=()
command -v valgrind >/dev/null || missing+=(valgrind)
[ -x /usr/bin/time ] || missing+=(time)
[ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEL_BENCH=ON -DTORVEL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target torvel torvel_bench make_data_set
cc -O2 -static -o "$build/floor" bench/floor.c
# Both programs timed from copies in one directory: where a binary lies changes how the page cache
# holds it, and with it the page faults of its start.
mkdir -p "$build/timed"
cp "$build/torvel" "$build/floor" "$build/timed/"
tool=$(cd "$build/timed" && pwd)/torvel
floor=$(cd "$build/timed" && pwd)/floor
pairs_py=$(pwd)/bench/pairs.py

data=$build/data
mkdir -p "$data/largest" "$data/one"
"$build/bench/make_data_set" "$data/largest"
printf 'CO2\r\nrun\r\n1,0,1,0,0.0,0.0,0.0,1000.0,0.0,1,80000,356,0,0,25.0,1013.0\r\n' >"$data/one/results.dat"
printf 'CO2 400.5\r\n' >"$data/one/calconc.dat"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

for set in largest one; do
    cd "$data/$set"
    "$tool" results.dat calconc.dat table.txt
    bytes=$(wc -c <table.txt)
    cp table.txt floor.txt
    ratio=$(python3 "$pairs_py" "$pairs" "$tool results.dat calconc.dat table.txt" \
        "$floor results.dat calconc.dat floor.txt $bytes")
    printf '== %s data set (%s bytes of results): the whole process %s times its floor\n' \
        "$set" "$(wc -c <results.dat)" "$ratio"
    printf '   instructions: torvel %s, floor %s\n' \
        "$(instructions "$tool" results.dat calconc.dat table.txt)" \
        "$(instructions "$floor" results.dat calconc.dat floor.txt "$bytes")"
    cd - >/dev/null
done

echo "== in-process benchmarks"
"$build/bench/torvel_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== peak memory"
cd "$data/largest"
/usr/bin/time -v "$tool" results.dat calconc.dat table.txt 2>&1 | grep -E 'Maximum resident|Exit status'
cd - >/dev/null

if [ -f build-web/torvel.html ] && [ -d web/node_modules/playwright-core ]; then
    echo "== the page (headless Chromium)"
    largest=$(cd "$data/largest" && pwd)
    (cd web && TORVEL_PAGE=../build-web/torvel.html TORVEL_LARGEST=$largest node test/timing.mjs)
fi
