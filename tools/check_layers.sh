#!/bin/sh
# Fails when a source file includes a header of a higher layer, or when anything outside src/host/
# includes a system interface header. The layers, lowest first:
#   base, host, textio, arith, measurement, calibration, report, run, check
# Files that only tests build (*_test.cpp, *_testing.h, *_testing.cpp) may reach any layer.
set -eu
cd "$(dirname "$0")/../src"
rank() {
    case "$1" in
        base) echo 0 ;; host) echo 1 ;; textio) echo 2 ;; arith) echo 3 ;; measurement) echo 4 ;;
        calibration) echo 5 ;; report) echo 6 ;; run) echo 7 ;; check) echo 8 ;;
        *) echo 99 ;;
    esac
}
status=0
for file in */*.h */*.cpp; do
    folder=${file%%/*}
    case "$file" in *_test.cpp | *_testing.h | *_testing.cpp) continue ;; esac
    own=$(rank "$folder")
    for included in $(sed -n 's/^#include "\([a-z_]*\)\/.*"/\1/p' "$file"); do
        [ "$included" = torvel ] && continue  # the public API, at the top
        if [ "$(rank "$included")" -gt "$own" ]; then
            echo "$file includes $included/, a higher layer"
            status=1
        fi
    done
    if [ "$folder" != host ] &&
        grep -Eq '^#include <(unistd|fcntl|dirent|termios|sys/[a-z]+)\.h>' "$file"; then
        echo "$file makes system calls outside src/host/"
        status=1
    fi
done
exit $status
