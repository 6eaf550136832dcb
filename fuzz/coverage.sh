#!/usr/bin/env bash
# Replays the committed fuzz corpora and kept regressions of every target under clang's
# source-based coverage, and prints the line coverage of the file rules and the writers, then of
# the whole tool (every source of the library that the targets link, the in-memory host included).
#
#   fuzz/coverage.sh            print the figures
#   fuzz/coverage.sh --show     and the source of the file rules and writers with each line's count
#
# Needs clang 15 or later with llvm-profdata and llvm-cov of the same version (Debian: clang-16
# llvm-16). Environment: FUZZ_CXX (the compiler, default the newest clang++-NN found),
# COVERAGE_BUILD (build directory, default build-coverage).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${COVERAGE_BUILD:-build-coverage}
. fuzz/newest_clang.sh
compiler=${FUZZ_CXX:-$(newest_clang)}
if [ -z "$compiler" ]; then
    echo "fuzz/coverage.sh: needs clang 15 or later (Debian: apt-get install clang-16 llvm-16)" >&2
    exit 2
fi
suffix=${compiler#clang++}
profdata=llvm-profdata$suffix
cov=llvm-cov$suffix
for tool in "$profdata" "$cov"; do
    command -v "$tool" >/dev/null || { echo "fuzz/coverage.sh: $tool is missing" >&2; exit 2; }
done

targets=(text_reader_fuzzer number_scan_fuzzer run_fuzzer)
# The file rules and the writers: what the whole-run target's file setups are for.
focus=(src/textio/files.cpp src/textio/host_faults.cpp src/textio/text_writer.cpp)

flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Debug \
    -DTORVEL_STATIC=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" \
    --target "${targets[@]/%/_replay}" >/dev/null

rm -rf "$build/profiles"
mkdir -p "$build/profiles"
binaries=()
for target in "${targets[@]}"; do
    binary=$build/fuzz/${target}_replay
    LLVM_PROFILE_FILE="$build/profiles/$target.profraw" "$binary" \
        "fuzz/corpus/$target" "fuzz/regressions/$target" >/dev/null
    binaries+=("$binary")
done
# llvm-cov takes the first binary as it is and each further one after -object.
objects=("${binaries[0]}")
for binary in "${binaries[@]:1}"; do objects+=(-object "$binary"); done
"$profdata" merge -sparse "$build"/profiles/*.profraw -o "$build/profiles/all.profdata"

# Every source of the library the targets link: src/ without tests, torvel-check and main.
sources=()
while IFS= read -r file; do sources+=("$file"); done < <(
    find src -name '*.cpp' ! -name '*_test.cpp' ! -path 'src/check/*' ! -name main.cpp | sort)

line_figures() {  # file... -> "covered total"
    # Each target has its own LLVMFuzzerTestOneInput: llvm-cov warns that they differ.
    "$cov" report -instr-profile="$build/profiles/all.profdata" "${objects[@]}" "$@" \
        2> >(grep -v 'functions have mismatched data' >&2) |
        awk '$1 == "TOTAL" { print $8 - $9, $8 }'
}
percent() { awk -v c="$1" -v t="$2" 'BEGIN { printf "%5.1f %%  (%d of %d lines)", 100 * c / t, c, t }'; }

echo "== line coverage of replaying fuzz/corpus and fuzz/regressions (${targets[*]})"
for file in "${focus[@]}"; do
    read -r covered total < <(line_figures "$file")
    printf '%-32s %s\n' "$file" "$(percent "$covered" "$total")"
done
read -r covered total < <(line_figures "${focus[@]}")
printf '%-32s %s\n' "file rules and writers" "$(percent "$covered" "$total")"
read -r covered total < <(line_figures "${sources[@]}")
printf '%-32s %s\n' "the tool (${#sources[@]} files)" "$(percent "$covered" "$total")"

if [ "${1:-}" = --show ]; then
    "$cov" show -instr-profile="$build/profiles/all.profdata" "${objects[@]}" "${focus[@]}"
fi
