#!/usr/bin/env python3
"""The leave-one-out values of the fixtures, for the tests of torvel-check:
    python3 src/check/left_out_cases.py RESULTS CALCONC

Each inner reference of every channel (a reference with another on either side) is computed as a
sample from those two, with the exact emulation of tools/reference_table.py, never with torvel's
code. Prints per reference its record index in its channel, the concentration as float bits and as torvel writes it, and
its difference from the reference concentration as the report writes it (four significant digits,
fixed notation); per channel the largest difference by size and the median of the sizes.
"""

import math
import os
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from reference_table import (REFERENCE, Tables, compute_record, format_single,  # noqa: E402
                             read_calibration, read_results)


def difference_text(value):
    if value == 0:
        return "0"
    decimals = min(max(3 - math.floor(math.log10(abs(value))), 0), 15)
    return f"{value:+.{decimals}f}"


def main(results, calibration):
    tables = Tables()
    with open(results, "rb") as f:
        read_results(tables, f.read(), results)
    with open(calibration, "rb") as f:
        read_calibration(tables, f.read(), calibration)
    for channel in range(tables.channel_count):
        records = tables.records[channel]
        references = [j for j, r in enumerate(records) if r.record_type == REFERENCE]
        name = tables.names[channel].strip(b" ").decode()
        differences = []
        for k in range(1, len(references) - 1):
            j = references[k]
            compute_record(tables, channel, records, j, references[k - 1], references[k + 1])
            conc = records[j].concentration.value
            difference = conc - tables.reference_concentration[channel].value
            differences.append(difference)
            bits = struct.unpack("<I", struct.pack("<f", float(conc)))[0]
            print(f"{name} record {j}: concentration 0x{bits:08X} "
                  f"{format_single(records[j].concentration)}, "
                  f"difference {difference_text(float(difference))}")
        if differences:
            sizes = sorted(abs(d) for d in differences)
            n = len(sizes)
            median = sizes[n // 2] if n % 2 else (sizes[n // 2 - 1] + sizes[n // 2]) / 2
            largest = max(differences, key=abs)
            print(f"{name}: largest {difference_text(float(largest))}, "
                  f"median {difference_text(float(median))[1:]}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[1].strip(), file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
