#!/bin/sh
# Fails when a source file includes a header of a higher layer, or when anything outside src/host/
# includes a system interface header. The layers, lowest first:
#   host, textio, arith, measurement, calibration, report, run, check
set -eu
cd "$(dirname "$0")/../src"
rank() {
    case "$1" in
        host) echo 0 ;; textio) echo 1 ;; arith) echo 2 ;; measurement) echo 3 ;;
        calibration) echo 4 ;; report) echo 5 ;; run) echo 6 ;; check) echo 7 ;;
        *) echo 99 ;;
    esac
}
status=0
for file in */*.h */*.cpp; do
    folder=${file%%/*}
    case "$file" in *_test.cpp | *_testing.h | *test_support*) continue ;; esac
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
