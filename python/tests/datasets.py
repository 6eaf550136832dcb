"""Seeded generator of data sets: a realtime results file and a calibration file, as bytes.

Most are well-formed runs of one to six channels, written in the many forms the readers accept;
the rest carry one fault of the kind real files have (a cut file, a number out of range, a zero
reference, a bad channel number, too many records), so that valid runs and each kind of run-time
error come up. What TORVEL makes of each is decided by the native binary, not here.
"""

import random

NAMES = [b"CO2", b"CH4", b"N2O", b"co", b"H2O", b"SF6", b"CO2-B", b" O3 ", b"\xc4thane", b"C13"]


def _number(rng, value, integral=False):
    """A number text in one of the forms the field reader accepts."""
    if integral:
        text = str(int(value))
        form = rng.random()
        if form < 0.1:
            text += "%" if -32768 <= value <= 32767 else "&"
        elif form < 0.15:
            text = " " + text
        return text.encode()
    form = rng.random()
    if form < 0.5:
        text = repr(round(value, rng.randint(0, 6)))
    elif form < 0.65:
        text = "%.6E" % value
    elif form < 0.75:
        text = ("%.4e" % value).replace("e", "D")
    elif form < 0.85:
        text = ("%.5f" % value).lstrip("0") or "0"
    else:
        text = "%g" % value
    return text.encode()


def _record(rng, channel, signal, kind, seconds, day, temperature, pressure):
    fields = [
        _number(rng, 7, True),
        _number(rng, rng.randint(0, 300), True),
        _number(rng, channel, True),
        _number(rng, rng.choice([1, 3]), True),
        b"0.0",
        b"1.0",
        _number(rng, rng.uniform(0, 5)),
        _number(rng, signal),
        _number(rng, rng.uniform(0, 0.02)),
        _number(rng, kind, True),
        _number(rng, seconds, True),
        _number(rng, day, True),
        b"0",
        b"",
        _number(rng, temperature),
        _number(rng, pressure),
    ]
    layout = rng.random()
    if layout < 0.8:
        return b",".join(fields) + b"\r\n"
    if layout < 0.9:
        return b"\r\n".join(fields) + b"\r\n"  # one field a line
    return b",".join(fields[:8]) + b"\r\n" + b",".join(fields[8:]) + b"\r\n"


def _valid(rng):
    channels = rng.sample(NAMES, rng.randint(1, 6))
    header = b";".join(channels)
    lines = [header + b"\r\n", b"run,cycle,channel,...\r\n"]
    cycles = rng.randint(0, 60)
    every = rng.randint(2, 8)
    seconds = rng.randint(0, 86399)
    day = rng.randint(1, 365)
    base = [rng.uniform(0.5, 500) for _ in channels]
    for cycle in range(cycles):
        for index, _ in enumerate(channels):
            reference = (cycle + index) % every == 0
            drift = 1 + rng.uniform(-0.01, 0.01)
            signal = base[index] * drift * (1 if reference else rng.uniform(0.8, 1.2))
            temperature = rng.uniform(15, 30)
            pressure = rng.uniform(990, 1010)
            lines.append(_record(rng, index + 1, signal, 1 if reference else 2,
                                 seconds % 86400, day + seconds // 86400, temperature, pressure))
            seconds += rng.randint(1, 200)
    calibration = []
    for name in channels:
        if rng.random() < 0.9:
            entry = name.strip().lower() if rng.random() < 0.3 else name.strip()
            calibration.append(entry + b"  " + _number(rng, rng.uniform(0.1, 2000)))
        if rng.random() < 0.1:
            calibration.append(b"# a remark")
    ending = b"\n" if rng.random() < 0.05 else b"\r\n"
    return b"".join(lines), ending.join(calibration) + ending


def _with_fault(rng, results, calibration):
    fault = rng.randrange(10)
    if fault == 0:  # a cut file
        return results[: rng.randint(0, len(results))], calibration
    if fault == 1:  # a number too large for a single
        return results.replace(b",1.0,", b",1E39,", 1), calibration
    if fault == 2:  # a record type that no 16-bit integer holds
        return results + b"7,1,1,3,0,1,2,5,0,40000,0,1,0,0,20,1000\r\n", calibration
    if fault == 3:  # a channel number outside 1 to 6
        channel = rng.choice([b"0", b"7", b"-1"])
        return results + b"7,1," + channel + b",3,0,1,2,5,0,2,0,1,0,0,20,1000\r\n", calibration
    if fault == 4:  # a type letter that the number does not fit
        return results.replace(b",0.0,", b",2.5%,", 1), calibration
    if fault == 5:  # a zero reference signal: a sample divides by it, or zero by zero
        sample = rng.choice([b"5", b"0"])
        extra = (b"7,1,1,3,0,1,2,0,0,1,10,1,0,0,20,1000\r\n"
                 b"7,1,1,3,0,1,2," + sample + b",0,2,20,1,0,0,20,1000\r\n"
                 b"7,1,1,3,0,1,2,0,0,1,30,1,0,0,20,1000\r\n")
        return b"CO2\r\nline two\r\n" + extra, b"CO2 400\r\n"
    if fault == 6:  # more records than a channel holds
        records = b"".join(b"1,1,1,1,1,1,1,%d,1,2,%d,1,1,1,20,1000\r\n" % (i, i)
                           for i in range(rng.choice([201, 202])))
        return b"CO2\r\nx\r\n" + records, calibration
    if fault == 7:  # a calibration value too large for a single
        return results, calibration + b"CO2 3.5E38\r\n"
    if fault == 8:  # an empty results file, or the header alone
        return rng.choice([b"", b"CO2;CH4\r\n", b"CO2"]), calibration
    # data behind a Ctrl-Z, and NULs
    at = rng.randint(0, len(results))
    return results[:at] + b"\x1a" + results[at:], calibration.replace(b" ", b" \x00", 1)


def data_set(seed):
    """The data set of a seed: (results bytes, calibration bytes)."""
    rng = random.Random(seed)
    results, calibration = _valid(rng)
    if rng.random() < 0.4:
        results, calibration = _with_fault(rng, results, calibration)
    return results, calibration
