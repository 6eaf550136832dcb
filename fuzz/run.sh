#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, replays the
# kept regressions, then fuzzes each target for the given number of seconds.
#
#   fuzz/run.sh [SECONDS [TARGET...]]        SECONDS defaults to 60; TARGET to all five
#
# Needs clang 15 or later (libstdc++'s std::source_location needs a builtin that clang 14 lacks);
# on Debian: apt-get install clang-16 libclang-rt-16-dev.
# Environment: FUZZ_CXX (the compiler, default the newest clang++-NN found), FUZZ_BUILD (build directory, default build-fuzz), FUZZ_TIMEOUT (seconds one input
# may take before it counts as a hang, default 1), FUZZ_PARALLEL=1 (run the targets side by side).
# New inputs go to FUZZ_BUILD/corpus/TARGET, findings to FUZZ_BUILD/findings/; the committed seeds
# in fuzz/corpus/TARGET are only read. Exits non-zero when any target finds something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(text_reader_fuzzer number_scan_fuzzer run_fuzzer arith_fuzzer check_fuzzer)
build=${FUZZ_BUILD:-build-fuzz}
timeout=${FUZZ_TIMEOUT:-1}
. fuzz/newest_clang.sh
compiler=${FUZZ_CXX:-$(newest_clang)}
if [ -z "$compiler" ]; then
    echo "fuzz/run.sh: needs clang 15 or later (Debian: apt-get install clang-16 libclang-rt-16-dev)" >&2
    exit 2
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVEL_FUZZ=ON -DTORVEL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# A results file of 202 short records must fit, so that the table limits are reachable.
max_len() { [ "$1" = run_fuzzer ] && echo 16384 || echo 4096; }

fuzz_one() {
    local target=$1 binary="$build/fuzz/$1" log="$build/$1.log"
    local regressions=(fuzz/regressions/"$target"/*)
    mkdir -p "$build/corpus/$target" "$build/findings"
    if [ -e "${regressions[0]}" ]; then
        "$binary" "${regressions[@]}" >"$build/$target.regressions.log" 2>&1 || {
            echo "$target: a kept regression fails again, see $build/$target.regressions.log"
            return 1
        }
    fi
    "$binary" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
        -max_len="$(max_len "$target")" -dict=fuzz/torvel.dict -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1
}

summary() {
    local target=$1 log="$build/$1.log" last
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    printf '%-20s %s | %s\n' "$target" \
        "$(grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" |
            sed 's/^stat:://' | tr '\n' ' ')" "${last#*	}"
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    pids=()
    for target in "${targets[@]}"; do
        fuzz_one "$target" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
else
    for target in "${targets[@]}"; do fuzz_one "$target" || status=1; done
fi

echo "== fuzzing, $seconds s per target (logs in $build)"
for target in "${targets[@]}"; do summary "$target"; done
if [ $status -ne 0 ]; then
    echo "== FINDINGS: see $build/findings/ and the logs; keep each input in fuzz/regressions/TARGET/"
    ls -l "$build/findings/" 2>/dev/null || true
fi
exit $status
