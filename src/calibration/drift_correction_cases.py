#!/usr/bin/env python3
"""Makes the rounding cases of drift_correction_test.cpp: python3 drift_correction_cases.py

Each case is two references and one record between them. The stored refSignal, refPressure,
refTemperatureK and concentration are computed with the exact emulation of
tools/reference_table.py, and also with plausible wrong implementations (other intermediate
precisions, other rounding points, other formula shapes). Drawn realistic cases catch most of
those; double intermediates and the order of ratio and product differ from the right result only
next to a single midpoint, so three cases are constructed to sit there. The script prints the
test's table rows, expected values as float bits, each with the wrong variants that it catches.
"""

import os
import random
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from reference_table import Real, round_binary, single  # noqa: E402

INPUTS = ["sp", "sj", "sn", "pp", "pj", "pn", "tkp", "tkj", "tkn", "rc"]


def compute(case, precision=64, wnext_direct=False, difference_form=False, product_first=False,
            one_rounding=False):
    """Float bits of refSignal, refPressure, refTemperatureK and concentration of the record."""

    def r(x):
        return round_binary(Real(x), precision, -16382, 16383, "intermediate").value

    def store(x):
        return single(Real(x)).value

    s = {k: store(Fraction(case[k])) for k in INPUTS}
    q = r(Fraction(case["tj"] - case["tp"]) / (case["tn"] - case["tp"]))
    w_prev = store(r(1 - q))
    w_next = store(q) if wnext_direct else store(r(1 - w_prev))

    def interpolate(at_prev, at_next):
        if difference_form:
            return store(r(at_prev + r(w_next * r(at_next - at_prev))))
        return store(r(r(at_prev * w_prev) + r(at_next * w_next)))

    rs = interpolate(s["sp"], s["sn"])
    rp = interpolate(s["pp"], s["pn"])
    rt = interpolate(s["tkp"], s["tkn"])

    def ratio(num, den, conc):
        return r(r(num * conc) / den) if product_first else r(r(num / den) * conc)

    conc = s["rc"]
    if one_rounding:
        conc = store(ratio(s["tkj"], rt, ratio(rp, s["pj"], ratio(s["sj"], rs, conc))))
    else:
        conc = store(ratio(s["sj"], rs, conc))
        conc = store(ratio(rp, s["pj"], conc))
        conc = store(ratio(s["tkj"], rt, conc))
    return tuple(struct.unpack("<I", struct.pack("<f", float(v)))[0] for v in (rs, rp, rt, conc))


VARIANTS = {
    "double intermediates": dict(precision=53),
    "single intermediates": dict(precision=24),
    "wNext from the quotient": dict(wnext_direct=True),
    "start plus weighted difference": dict(difference_form=True),
    "product before the ratio": dict(product_first=True),
    "one rounding of the concentration": dict(one_rounding=True),
}


def draw(rng):
    co2 = rng.random() < 0.5
    scale, digits, rc = (400.0, 2, "400.12") if co2 else (1.9, 5, "1.9021")
    tp = rng.randrange(0, 80000)
    dn = rng.choice([600, 900, 1200, 1500, 1800])

    def signal(spread):
        return f"{scale * (1 + rng.uniform(-spread, spread)):.{digits}f}"

    def pressure():
        return f"{rng.uniform(995, 1015):.1f}"

    def kelvin():
        return f"{rng.uniform(293, 298):.2f}"

    return {
        "what": "drawn " + ("CO2" if co2 else "CH4"),
        "tp": tp, "tj": tp + rng.randrange(1, dn), "tn": tp + dn,
        "sp": signal(0.01), "sj": signal(0.06), "sn": signal(0.01),
        "pp": pressure(), "pj": pressure(), "pn": pressure(),
        "tkp": kelvin(), "tkj": kelvin(), "tkn": kelvin(),
        "rc": rc,
    }


def constructed():
    flat = {"pp": "1000", "pj": "1000", "pn": "1000", "tkp": "300", "tkj": "300", "tkn": "300"}
    return [
        # dj/dn is 1/3 less 1/(dn 2^25): double rounds it to 11184811/2^25, which makes 1 - dj/dn a
        # single midpoint; extended keeps it just above. refSignal shows wPrev (signals 1 and 0).
        dict(flat, what="wPrev next to a single midpoint", tp=0, tj=357913953, tn=1073741827,
             sp="1", sj="1", sn="0", rc="1"),
        # wPrev = 4097/2^13 and sp = 4097/2^12 make sp*wPrev the midpoint 16785409/2^25; the tiny
        # sn*wNext puts the sum just above it, which only the wider significand keeps.
        dict(flat, what="weighted sum next to a single midpoint", tp=0, tj=8386560, tn=16777216,
             sp=str(Fraction(4097, 2**12)), sj="1", sn=str(Fraction(1, 2**58)), rc="1"),
        # (4099/7)*38241 is the midpoint 22392837 exactly; 4099/7 rounded and then multiplied
        # lands just above it, while the product first would land on it and round to even.
        dict(flat, what="signal ratio next to a single midpoint", tp=0, tj=0, tn=60,
             sp="7", sj="4099", sn="7", rc="38241"),
    ]


def literal(text):
    """The input as a C++ float literal that denotes the same single."""
    if "/" in text:
        mantissa, exponent = float(Fraction(text)).hex().split("p")
        return mantissa.rstrip("0").rstrip(".") + "p" + exponent + "f"
    return text + (".0f" if text.isdigit() else "f")


def catches(case):
    right = compute(case)
    return right, {name for name, opts in VARIANTS.items() if compute(case, **opts) != right}


def main():
    rng = random.Random(20240611)
    chosen = []
    for kind in ("CO2", "CH4"):
        # The first drawn case of each kind that catches as many variants as any of the first 40.
        pool = []
        while len(pool) < 40:
            case = draw(rng)
            if case["what"].endswith(kind):
                pool.append((case, *catches(case)))
        chosen.append(max(pool, key=lambda entry: len(entry[2])))
    chosen += [(case, *catches(case)) for case in constructed()]
    caught = set().union(*(entry[2] for entry in chosen))
    if caught != set(VARIANTS):
        sys.exit(f"no case catches: {sorted(set(VARIANTS) - caught)}")
    for case, right, hits in chosen:
        print(f"    // Wrong with: {'; '.join(sorted(hits))}.")
        print(f"    {{\"{case['what']}\", {case['tp']}, {case['tj']}, {case['tn']}, "
              + ", ".join(literal(case[k]) for k in INPUTS) + ", "
              + ", ".join(f"0x{v:08X}" for v in right) + "},")


if __name__ == "__main__":
    main()
