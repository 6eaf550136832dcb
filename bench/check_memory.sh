#!/usr/bin/env bash
# The peak resident memory of torvel-check against the size of its inputs, on inputs of many
# shapes, as /usr/bin/time -v measures it (its "Maximum resident set size"):
#   lf, crlf, cr   the example's results followed by empty lines of LF, CR LF or a bare CR
#   blanks         the example's results followed by blanks
#   entries        a calibration file of many entries that name no channel of the run (one note
#                  for them all; the JSON lists every entry)
#   entries-same   a calibration file that gives CO2 the same value again and again
#   cal-empty      a calibration file of empty CR LF lines, each an entry without a word
#   long-lines     the example's records, each behind a run of blanks, so its line is long
#   max-padded     six channels of 201 records (the tables' limits), then empty CR LF lines
#   nul-high       the example's results followed by NULs and bytes from 80h on
#   swapped        the example's calibration file as the results, and a long results file as
#                  the calibration file
# Each line gives the shape, the size of both inputs, the peak, the peak per input byte, the
# seconds and the status, for the text report and for the JSON. A run is held to
# CHECK_MEMORY_CAP_MIB of address space (default 4096), so that a build that takes far more fails
# (status 134, out of memory) instead of taking the machine; a peak near the cap stands as ">cap".
#
#   bench/check_memory.sh [TORVEL_CHECK [MiB ...]]   (default build/src/check/torvel-check, 10 40)
#
# The inputs are written to CHECK_MEMORY_DIR (default build/check-memory; some 2.3 GB for 200
# MiB); needs python3 and /usr/bin/time (Debian: time).
set -euo pipefail
cd "$(dirname "$0")/.."
check=$(realpath "${1:-build/src/check/torvel-check}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 40)
dir=${CHECK_MEMORY_DIR:-build/check-memory}
cap=${CHECK_MEMORY_CAP_MIB:-4096}
mkdir -p "$dir"

python3 - "$dir" "${sizes[@]}" <<'EOF'
import os, random, sys

out, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
results = open("examples/results.dat", "rb").read()
calibration = open("examples/calconc.dat", "rb").read()

def largest():
    rnd = random.Random(7)
    names = ["CO2", "CH4", "N2O", "CO", "H2O", "SF6"]
    lines = [";".join(names), "run"]
    day, sec = 356, 80000
    for j in range(201):
        for ch in range(6):
            kind = 1 if j % 5 == 0 or j == 200 else 2
            signal = 1000.0 * (ch + 1) * (1 + 0.001 * j) + rnd.uniform(-5, 5)
            lines.append(f"1,{j},{ch + 1},0,0.0,0.0,0.0,{signal:.4f},0.0,{kind},{sec},{day},0,0,"
                         f"{25 + rnd.uniform(-0.5, 0.5):.3f},{1013 + rnd.uniform(-2, 2):.2f}")
            sec += 7
            if sec >= 86400:
                sec, day = sec - 86400, day + 1
    cal = "".join(f"{n} {400 + 10 * i}.5\r\n" for i, n in enumerate(names))
    return ("\r\n".join(lines) + "\r\n").encode(), cal.encode()

def repeated(unit, size):
    return unit * (size // len(unit)) + unit[: size % len(unit)]

def long_lines(size):
    lines = results.split(b"\r\n")
    head, records = lines[:2], [l for l in lines[2:] if l]
    pad = (size - len(results)) // len(records)
    return b"\r\n".join(head + [b" " * pad + r for r in records]) + b"\r\n"

def swapped(size):
    records = b"".join(l + b"\r\n" for l in results.split(b"\r\n")[2:] if l)
    return results[: results.index(b"\r\n", results.index(b"\r\n") + 2) + 2] + repeated(records, size)

maximal, maximal_cal = largest()
high = bytes([0]) + bytes(range(0x80, 0x100))
for mib in sizes:
    n = mib << 20
    shapes = {
        "lf": (results + repeated(b"\n", n - len(results)), calibration),
        "crlf": (results + repeated(b"\r\n", n - len(results)), calibration),
        "cr": (results + repeated(b"\r", n - len(results)), calibration),
        "blanks": (results + repeated(b" ", n - len(results)), calibration),
        "entries": (results, calibration + repeated(b"N2O 0.33\r\n", n - len(calibration))),
        "entries-same": (results, calibration + repeated(b"CO2 400.12\r\n", n - len(calibration))),
        "cal-empty": (results, calibration + repeated(b"\r\n", n - len(calibration))),
        "long-lines": (long_lines(n), calibration),
        "max-padded": (maximal + repeated(b"\r\n", n - len(maximal)), maximal_cal),
        "nul-high": (results + repeated(high, n - len(results)), calibration),
        "swapped": (calibration, swapped(n)),
    }
    for shape, (res, cal) in shapes.items():
        open(os.path.join(out, f"{shape}-{mib}.res"), "wb").write(res)
        open(os.path.join(out, f"{shape}-{mib}.cal"), "wb").write(cal)
EOF

printf '%-12s %10s %6s %12s %7s %7s %3s\n' shape bytes format peak per-byte seconds st
for mib in "${sizes[@]}"; do
    for shape in lf crlf cr blanks entries entries-same cal-empty long-lines max-padded nul-high \
        swapped; do
        res=$dir/$shape-$mib.res cal=$dir/$shape-$mib.cal
        bytes=$(($(stat -c %s "$res") + $(stat -c %s "$cal")))
        for format in text json; do
            set +e
            (ulimit -v $((cap * 1024)) && exec /usr/bin/time -v -o "$dir/time.txt" "$check" \
                --format=$format "$res" "$cal" >/dev/null 2>&1 </dev/null)
            status=$?
            set -e
            kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/time.txt")
            wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$dir/time.txt")
            peak=$((kib * 1024)) per=$(awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')
            [ $((kib * 10)) -lt $((cap * 1024 * 8)) ] || peak=">cap" per=">$((cap * 1048576 / bytes))"
            printf '%-12s %10d %6s %12s %7s %7s %3d\n' "$shape" "$bytes" "$format" "$peak" "$per" \
                "$wall" "$status"
        done
    done
done
