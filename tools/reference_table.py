#!/usr/bin/env python3
"""Independent exact computation of the concentration table, for checking the C++ tool.

    python3 tools/reference_table.py RESULTS CALCONC [OUTPUT]

Writes the table bytes (CR LF line ends) to OUTPUT, or to standard output when it is left out.
`python3 tools/reference_table.py --self-test` checks the number forms against worked examples.

Every real value is an exact Fraction. The arithmetic of the drift correction is emulated by
rounding each extended operation to a 64-bit significand (ties to even) and each store to single
(24 bits, subnormals, overflow is an error), so no floating-point hardware takes part in the
results. Python's float() is used only to read decimal texts, where it is correctly rounded to
double like the tool's own reading; the double is then rounded to single.

It reads only well-formed files like the ones in examples/, not everything the tool accepts:
- results file: the channel header (names separated by ';'), a second line that is ignored, then
  one record per line of exactly 16 comma-separated fields, plain decimal numbers (no radix
  numbers, type letters, quotes, TABs or NULs), CR LF after every line;
- calibration file: one 'NAME value' entry per line, CR LF after every line; '#' starts a
  comment.
Anything else is rejected with a message rather than read the way the tool would read it.
"""

import math
import sys
from fractions import Fraction

# --- exact binary floating point -------------------------------------------------------------


class FloatFault(Exception):
    """A floating-point fault: the tool's run-time error 11 or 6."""

    def __init__(self, number, what):
        super().__init__(f"run-time error {number} ({what})")
        self.number = number


class Real:
    """An exact value that also keeps the sign of a zero (a Fraction has no negative zero)."""

    __slots__ = ("value", "negative")

    def __init__(self, value, negative=False):
        self.value = Fraction(value)
        self.negative = self.value < 0 if self.value != 0 else bool(negative)

    def __neg__(self):
        return Real(-self.value, not self.negative)

    def __repr__(self):
        return f"Real({'-' if self.negative and self.value == 0 else ''}{self.value})"


def _floor_log2(magnitude):
    e = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** e > magnitude:
        e -= 1
    elif Fraction(2) ** (e + 1) <= magnitude:
        e += 1
    return e


def round_binary(x, precision, min_exponent, max_exponent, format_name):
    """Rounds to the nearest value of a binary format, ties to even, subnormals included."""
    if x.value == 0:
        return x
    magnitude = abs(x.value)
    quantum = max(_floor_log2(magnitude), min_exponent) - precision + 1
    rounded = round(magnitude / Fraction(2) ** quantum) * Fraction(2) ** quantum  # ties to even
    if rounded >= Fraction(2) ** (max_exponent + 1):
        raise FloatFault(6, f"too large for {format_name}")
    return Real(-rounded if x.negative else rounded, x.negative)


def ext(x):
    """Rounds to the x87 extended format: 64-bit significand, 15-bit exponent."""
    return round_binary(x, 64, -16382, 16383, "extended")


def single(x):
    """Rounds to IEEE 754 binary32, as every store into a single does."""
    return round_binary(x, 24, -126, 127, "single")


def ext_mul(a, b):
    return ext(Real(a.value * b.value, a.negative != b.negative))


def ext_div(a, b):
    if b.value == 0:
        if a.value == 0:
            raise FloatFault(6, "zero divided by zero")
        raise FloatFault(11, "division by zero")
    return ext(Real(a.value / b.value, a.negative != b.negative))


def ext_add(a, b):
    # An exact zero sum is -0 only when both operands are -0 (round to nearest).
    return ext(Real(a.value + b.value, a.negative and b.negative))


def ext_sub(a, b):
    return ext_add(a, -b)


def single_from_decimal(text):
    """A decimal text read as a single: correctly rounded to double, then to single."""
    as_double = float(text)
    if not math.isfinite(as_double):
        raise FloatFault(6, f"{text!r} too large for double")
    return single(Real(Fraction(as_double), math.copysign(1.0, as_double) < 0))


def wrap(value, bits):
    """Two's complement wrap-around to a signed integer of the given width."""
    value &= (1 << bits) - 1
    return value - (1 << bits) if value >> (bits - 1) else value


# --- tables -----------------------------------------------------------------------------------

MAX_CHANNELS = 6
CHANNEL_NAME_WIDTH = 18
SECONDS_PER_DAY = 86400
KELVIN_OFFSET = single(Real(Fraction("273.15")))
REFERENCE, SAMPLE = 1, 2


class Measurement:
    def __init__(self, signal, temperature_k, pressure, record_type, time_sec):
        self.signal = signal
        self.temperature_k = temperature_k
        self.pressure = pressure
        self.record_type = record_type
        self.time_sec = time_sec
        self.concentration = Real(0)
        self.ref_signal = Real(0)
        self.ref_pressure = Real(0)
        self.ref_temperature_k = Real(0)


class Tables:
    def __init__(self):
        self.names = [b"\0" * CHANNEL_NAME_WIDTH] * MAX_CHANNELS
        self.reference_concentration = [Real(0)] * MAX_CHANNELS
        self.channel_count = 0
        self.records = [[] for _ in range(MAX_CHANNELS)]
        self.correction_switch = True


# --- reading the input files ------------------------------------------------------------------


class BadInput(Exception):
    pass


def split_crlf_lines(data, file_name):
    if not data.endswith(b"\r\n"):
        raise BadInput(f"{file_name}: the last line does not end with CR LF")
    lines = data[:-2].split(b"\r\n")
    for line in lines:
        if b"\r" in line or b"\n" in line or b"\x1a" in line or b"\0" in line:
            raise BadInput(f"{file_name}: a line with a lone CR, LF, Ctrl-Z or NUL")
    return lines


def field_to_int(text, bits):
    """An integer field: the value rounded to nearest, ties to even, range-checked."""
    value = round(Fraction(text.decode("ascii").strip() or "0"))
    if not -(1 << (bits - 1)) <= value < (1 << (bits - 1)):
        raise FloatFault(6, f"{text!r} out of range for int{bits}")
    return value


def field_to_single(text):
    return single_from_decimal(text.decode("ascii").strip() or "0")


def store_name(tables, index, name):
    tables.names[index] = name[:CHANNEL_NAME_WIDTH].ljust(CHANNEL_NAME_WIDTH, b" ")


def read_channel_header(tables, line):
    for i in range(MAX_CHANNELS):
        p = line.find(b";")
        if p < 0:
            store_name(tables, i, line.lstrip(b" ").upper())
            tables.channel_count = i + 1
            return
        store_name(tables, i, line[:p].upper())
        line = line[p + 1 :]
    # Six or more separators: six names stored, the channel count is never set.


def read_results(tables, data, file_name):
    lines = split_crlf_lines(data, file_name)
    if len(lines) < 2:
        raise BadInput(f"{file_name}: no channel header and column line")
    read_channel_header(tables, lines[0])
    reference_day = 0
    for number, line in enumerate(lines[2:], start=3):
        fields = line.split(b",")
        if len(fields) != 16:
            raise BadInput(f"{file_name} line {number}: {len(fields)} fields, not 16")
        channel = field_to_int(fields[2], 16) - 1
        if not 0 <= channel < MAX_CHANNELS:
            raise BadInput(f"{file_name} line {number}: channel number out of 1 to 6")
        signal = field_to_single(fields[7])
        record_type = field_to_int(fields[9], 16)
        seconds = field_to_int(fields[10], 32)
        day = field_to_int(fields[11], 16)
        temperature_k = single(ext_add(field_to_single(fields[14]), KELVIN_OFFSET))
        pressure = field_to_single(fields[15])
        if not tables.records[channel]:
            reference_day = day
        day_difference = wrap(day - reference_day, 16)
        time_sec = wrap(day_difference * SECONDS_PER_DAY + seconds, 32)
        tables.records[channel].append(
            Measurement(signal, temperature_k, pressure, record_type, time_sec)
        )


def channel_key(name):
    return name.strip(b" ").upper()


def read_calibration(tables, data, file_name):
    for line in split_crlf_lines(data, file_name):
        if b"," in line or b'"' in line:
            raise BadInput(f"{file_name}: commas and quotes are not handled here")
        words = line.split(b"#", 1)[0].split()
        if len(words) < 2:
            raise BadInput(f"{file_name}: an entry without a name and a value: {line!r}")
        value = single_from_decimal(words[1].decode("ascii"))
        for i in range(tables.channel_count):
            if channel_key(tables.names[i]) == channel_key(words[0]):
                tables.reference_concentration[i] = value


# --- the drift correction ---------------------------------------------------------------------

ONE = Real(1)


def interpolate(at_prev, at_next, w_prev, w_next):
    return single(ext_add(ext_mul(at_prev, w_prev), ext_mul(at_next, w_next)))


def compute_record(tables, channel, records, j, p, n):
    rec, prev, nxt = records[j], records[p], records[n]
    dj = Real(wrap(rec.time_sec - prev.time_sec, 32))
    dn = Real(wrap(nxt.time_sec - prev.time_sec, 32))
    w_prev = single(ext_sub(ONE, ext_div(dj, dn)))
    w_next = single(ext_sub(ONE, w_prev))
    rec.ref_signal = interpolate(prev.signal, nxt.signal, w_prev, w_next)
    conc = tables.reference_concentration[channel]
    conc = single(ext_mul(ext_div(rec.signal, rec.ref_signal), conc))
    if tables.correction_switch:
        rec.ref_pressure = interpolate(prev.pressure, nxt.pressure, w_prev, w_next)
        rec.ref_temperature_k = interpolate(
            prev.temperature_k, nxt.temperature_k, w_prev, w_next
        )
        conc = single(ext_mul(ext_div(rec.ref_pressure, rec.pressure), conc))
        conc = single(ext_mul(ext_div(rec.temperature_k, rec.ref_temperature_k), conc))
    rec.concentration = conc


def compute_concentrations(tables):
    for channel in range(tables.channel_count):
        records = tables.records[channel]
        p = None
        for j, rec in enumerate(records):
            if rec.record_type == REFERENCE:
                p = j
                continue
            n = next((k for k in range(j + 1, len(records)) if records[k].record_type == REFERENCE),
                     None)
            if n is None:
                break
            if p is not None:
                compute_record(tables, channel, records, j, p, n)


# --- number forms and the table ---------------------------------------------------------------


def format_single(x):
    if x.value == 0:
        return "0"
    sign = "-" if x.value < 0 else ""
    magnitude = abs(x.value)
    # 16 significant digits of the exact value: digits16 * 10^-shift.
    shift = 15 - math.floor(math.log10(float(magnitude)))
    while magnitude * Fraction(10) ** shift < 10**15:
        shift += 1
    while magnitude * Fraction(10) ** shift >= 10**16:
        shift -= 1
    # A tie here needs a 17-digit exact value whose 16th digit is even; rounding it either way
    # cannot reach the 8th digit, so the tie rule has no effect on the 7 digits below.
    digits16 = round(magnitude * Fraction(10) ** shift)
    if digits16 == 10**16:
        digits16, shift = 10**15, shift - 1
    # The cut to 7 digits looks at the 8th digit alone.
    text16 = str(digits16)
    d = int(text16[:7]) + (1 if text16[7] >= "5" else 0)
    e = 9 - shift
    if d == 10**7:
        d, e = 10**6, e + 1
    while d % 10 == 0:
        d, e = d // 10, e + 1
    digits = str(d)
    n = len(digits)
    m = e + n
    if m <= 7 and e >= -7:
        if m <= 0:
            form = "." + "0" * -m + digits
        elif m >= n:
            form = digits + "0" * (m - n)
        else:
            form = digits[:m] + "." + digits[m:]
    else:
        p = m - 1
        form = digits[0] + ("." + digits[1:] if n > 1 else "") + "E"
        form += ("+" if p >= 0 else "-") + f"{abs(p):02d}"
    return sign + form


def format_long(v):
    return str(v)


def concentration_table(tables):
    count = tables.channel_count
    header = [b"realtimeTSECS"] + [b"realtime" + tables.names[i].strip(b" ") for i in range(count)]
    lines = [b"\t".join(header)]
    for j, rec in enumerate(tables.records[0]):
        if rec.record_type != SAMPLE:
            continue
        cells = [format_long(rec.time_sec)]
        for i in range(count):
            records = tables.records[i]
            cells.append(format_single(records[j].concentration if j < len(records) else Real(0)))
        lines.append("\t".join(cells).encode("ascii"))
    return b"".join(line + b"\r\n" for line in lines)


# --- self-test and entry point ----------------------------------------------------------------

# Worked examples of the number form: (decimal text of the value, form). The value is the single
# nearest to the decimal number.
FORMAT_EXAMPLES = [
    ("0", "0"), ("-0", "0"), ("1", "1"), ("-1", "-1"), ("0.5", ".5"), ("-0.5", "-.5"),
    ("0.05", ".05"), ("123.45", "123.45"), ("-123.456", "-123.456"), ("273.15", "273.15"),
    ("12345.67", "12345.67"), ("123456.7", "123456.7"), ("1234567", "1234567"),
    ("9999999", "9999999"), ("1234566.5", "1234567"), ("1234567.5", "1234568"),
    ("-1234567.5", "-1234568"), ("12345678", "1.234568E+07"), ("10000000", "1E+07"),
    ("16777216", "1.677722E+07"), ("1E10", "1E+10"), ("0.1234567", ".1234567"),
    ("0.01234567", "1.234567E-02"), ("0.0012345", ".0012345"), ("0.000123", ".000123"),
    ("0.00001", ".00001"), ("0.00001234", "1.234E-05"), ("0.000001", ".000001"),
    ("1E-7", ".0000001"), ("1.5E-7", "1.5E-07"), ("1E-8", "1E-08"), ("-0.001", "-.001"),
    ("0.01", ".01"), ("99999995", "9.999999E+07"),
    ("3.4028234663852886E38", "3.402823E+38"), ("1.401298464324817E-45", "1.401298E-45"),
]


def self_test():
    failures = 0
    for text, expected in FORMAT_EXAMPLES:
        got = format_single(single(Real(Fraction(text), text.startswith("-"))))
        if got != expected:
            print(f"format_single({text}) = {got!r}, expected {expected!r}")
            failures += 1
    # 1/3 keeps a 64-bit significand, rounded up in its last place.
    if ext_div(ONE, Real(3)).value != Fraction(0xAAAAAAAAAAAAAAAB, 2**65):
        print("ext_div(1, 3) is not 1/3 rounded to 64 bits")
        failures += 1
    print("self-test", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    tables = Tables()
    try:
        with open(argv[1], "rb") as f:
            read_results(tables, f.read(), argv[1])
        with open(argv[2], "rb") as f:
            read_calibration(tables, f.read(), argv[2])
        compute_concentrations(tables)
    except (BadInput, FloatFault) as failure:
        print(f"{argv[0]}: {failure}", file=sys.stderr)
        return 1
    table = concentration_table(tables)
    if len(argv) == 4:
        with open(argv[3], "wb") as f:
            f.write(table)
    else:
        sys.stdout.buffer.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
