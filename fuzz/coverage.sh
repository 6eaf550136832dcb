#!/usr/bin/env bash
# Replays the committed fuzz corpora and kept regressions of every target under clang's
# source-based coverage, and prints the line coverage of the file rules and the writers, then of
# the library outside src/host/ (sources and headers, the tests' own *_testing files left out), of
# torvel-check's library, and of the hosts the targets link.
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

targets=(text_reader_fuzzer number_scan_fuzzer run_fuzzer arith_fuzzer check_fuzzer)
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

# The library's sources and headers: src/ without tests and their helpers, torvel-check and main;
# the hosts apart, since the targets link the in-memory one only.
library=()
hosts=()
checker=()
while IFS= read -r file; do
    case $file in
        src/host/*) hosts+=("$file") ;;
        src/check/*) checker+=("$file") ;;
        *) library+=("$file") ;;
    esac
done < <(find src \( -name '*.cpp' -o -name '*.h' \) ! -name '*_test.cpp' ! -name '*_testing.*' \
    ! -name main.cpp ! -name check_main.cpp | sort)

# Each binary's count of every line, merged line by line over the binaries: a line counts as
# covered when any target ran it. (llvm-cov's own merge of several binaries keeps one binary's
# record of an inline function of a header, which may be the empty one of a target that never
# calls it.)
lines=$build/profiles/lines.txt
for binary in "${binaries[@]}"; do
    "$cov" export -format=lcov -instr-profile="$build/profiles/all.profdata" "$binary" \
        2> >(grep -v 'functions have mismatched data' >&2)
done | awk -v root="$PWD/" '
    /^SF:/ { file = substr($0, 4); if (index(file, root) == 1) file = substr(file, length(root) + 1) }
    /^DA:/ {
        split(substr($0, 4), field, ",")
        key = file " " field[1]
        if (!(key in count) || field[2] + 0 > count[key]) count[key] = field[2] + 0
    }
    END { for (key in count) print key, count[key] }' >"$lines"

line_figures() {  # file... -> "covered total"
    printf '%s\n' "$@" | awk 'NR == FNR { wanted[$1] = 1; next }
        $1 in wanted { total++; if ($3 > 0) covered++ }
        END { print covered + 0, total + 0 }' - "$lines"
}
percent() { awk -v c="$1" -v t="$2" 'BEGIN { printf "%5.1f %%  (%d of %d lines)", 100 * c / t, c, t }'; }

echo "== line coverage of replaying fuzz/corpus and fuzz/regressions (${targets[*]})"
for file in "${focus[@]}"; do
    read -r covered total < <(line_figures "$file")
    printf '%-32s %s\n' "$file" "$(percent "$covered" "$total")"
done
read -r covered total < <(line_figures "${focus[@]}")
printf '%-32s %s\n' "file rules and writers" "$(percent "$covered" "$total")"
read -r covered total < <(line_figures "${library[@]}")
printf '%-32s %s\n' "the library (${#library[@]} files)" "$(percent "$covered" "$total")"
read -r covered total < <(line_figures "${checker[@]}")
printf '%-32s %s\n' "torvel-check (${#checker[@]} files)" "$(percent "$covered" "$total")"
read -r covered total < <(line_figures "${hosts[@]}")
printf '%-32s %s\n' "the hosts linked" "$(percent "$covered" "$total")"
# A source that no target links has no lines in the figures: name it, so that it is not missed.
for file in "${library[@]}"; do
    [[ $file == *.cpp ]] || continue
    grep -q "^$file " "$lines" || echo "  without lines in the figures: $file"
done

if [ "${1:-}" = --show ]; then
    "$cov" show -instr-profile="$build/profiles/all.profdata" "${objects[@]}" "${focus[@]}"
fi
