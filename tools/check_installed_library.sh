#!/bin/sh
# Installs the library (component dev) into a temporary prefix, compiles the program of the
# README's library section against what was installed alone, runs it on the example data set and
# compares both tables it makes with examples/expected-table.txt.
# Arguments: cmake, the build directory, the C++ compiler, the include and library directories
# relative to the prefix, then the flags to compile and link with.
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
cmake=$1 build=$2 compiler=$3 includedir=$4 libdir=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --component dev --prefix "$work/prefix" >/dev/null
# The first C++ block of the section, exactly as the README shows it.
awk '/^## / { inside = $0 == "## Using TORVEL as a library" }
     inside && /^```/ { if (code) exit; if ($0 == "```c++") { code = 1; next } }
     code' "$source/README.md" >"$work/library_example.cpp"
if [ ! -s "$work/library_example.cpp" ]; then
    echo "README.md: no C++ block in the section 'Using TORVEL as a library'"
    exit 1
fi
"$compiler" -std=c++20 -Wall -Wextra -Wpedantic -Werror "$@" -I"$work/prefix/$includedir" \
    -MD -MF "$work/library_example.d" "$work/library_example.cpp" \
    "$work/prefix/$libdir/libtorvel.a" -o "$work/library_example"
# Every header of TORVEL that it read must be an installed one, not another copy on the system.
if tr ' \\' '\n\n' <"$work/library_example.d" | grep '/torvel/' | grep -v "^$work/prefix/"; then
    echo "library_example.cpp read the headers above from outside the install"
    exit 1
fi
cp "$source/examples/results.dat" "$source/examples/calconc.dat" "$work/"
(cd "$work" && ./library_example results.dat calconc.dat table.txt </dev/null >memory-table.txt)
cmp "$source/examples/expected-table.txt" "$work/memory-table.txt"
cmp "$source/examples/expected-table.txt" "$work/table.txt"
