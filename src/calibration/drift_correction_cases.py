#!/usr/bin/env python3
"""Makes the generic cases of drift_correction_test.cpp: python3 drift_correction_cases.py

Draws realistic records (two references and one record between them), computes the stored
refSignal, refPressure, refTemperatureK and concentration with the exact emulation of
tools/reference_table.py, and also with a set of plausible wrong implementations (other
intermediate precisions, other rounding points, other formula shapes). It keeps a few cases that
between them tell every wrong variant apart from the right result, and prints them as rows of
the test's table, expected values as float bits.
"""

import os
import random
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from reference_table import Real, round_binary, single  # noqa: E402


def compute(case, precision=64, wnext_direct=False, difference_form=False, product_first=False,
            one_rounding=False):
    """The computation of one record, with the intermediate precision and shape chosen."""

    def r(x):
        return round_binary(x, precision, -16382, 16383, "intermediate")

    def mul(a, b):
        return r(Real(a.value * b.value))

    def div(a, b):
        return r(Real(a.value / b.value))

    def add(a, b):
        return r(Real(a.value + b.value))

    def sub(a, b):
        return r(Real(a.value - b.value))

    s = {k: single(Real(Fraction(v))) for k, v in case.items() if isinstance(v, str)}
    dj, dn = Real(case["tj"] - case["tp"]), Real(case["tn"] - case["tp"])
    one = Real(1)
    w_prev = single(sub(one, div(dj, dn)))
    w_next = single(div(dj, dn)) if wnext_direct else single(sub(one, w_prev))

    def interpolate(at_prev, at_next):
        if difference_form:
            return single(add(at_prev, mul(w_next, sub(at_next, at_prev))))
        return single(add(mul(at_prev, w_prev), mul(at_next, w_next)))

    rs = interpolate(s["sp"], s["sn"])
    rp = interpolate(s["pp"], s["pn"])
    rt = interpolate(s["tkp"], s["tkn"])

    def ratio(num, den, conc):
        if product_first:
            return div(mul(num, conc), den)
        return mul(div(num, den), conc)

    conc = s["rc"]
    if one_rounding:
        conc = ratio(s["tkj"], rt, ratio(rp, s["pj"], ratio(s["sj"], rs, conc)))
        conc = single(conc)
    else:
        conc = single(ratio(s["sj"], rs, conc))
        conc = single(ratio(rp, s["pj"], conc))
        conc = single(ratio(s["tkj"], rt, conc))
    return tuple(bits(v) for v in (rs, rp, rt, conc))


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
    tj = tp + rng.randrange(1, dn)

    def signal(spread):
        return f"{scale * (1 + rng.uniform(-spread, spread)):.{digits}f}"

    return {
        "tp": tp, "tj": tj, "tn": tp + dn,
        "sp": signal(0.01), "sj": signal(0.06), "sn": signal(0.01),
        "pp": f"{rng.uniform(995, 1015):.1f}", "pj": f"{rng.uniform(995, 1015):.1f}",
        "pn": f"{rng.uniform(995, 1015):.1f}",
        "tkp": f"{rng.uniform(293, 298):.2f}", "tkj": f"{rng.uniform(293, 298):.2f}",
        "tkn": f"{rng.uniform(293, 298):.2f}",
        "rc": rc,
    }


def bits(x):
    return struct.unpack("<I", struct.pack("<f", float(x.value)))[0]


def main():
    rng = random.Random(20240611)
    pool = []
    for _ in range(3000):
        case = draw(rng)
        right = compute(case)
        caught = {name for name, options in VARIANTS.items() if compute(case, **options) != right}
        pool.append((case, right, caught))
    chosen, uncaught = [], set(VARIANTS)
    while uncaught:
        case, right, caught = max(pool, key=lambda entry: len(entry[2] & uncaught))
        if not caught & uncaught:
            sys.exit(f"no drawn case catches: {sorted(uncaught)}")
        chosen.append((case, right, caught))
        uncaught -= caught
    for case, right, caught in chosen:
        c = case
        print(f"    // Catches: {'; '.join(sorted(caught))}.")
        print(f"    {{{c['tp']}, {c['tj']}, {c['tn']}, {c['sp']}f, {c['sj']}f, {c['sn']}f, "
              f"{c['pp']}f, {c['pj']}f, {c['pn']}f, {c['tkp']}f, {c['tkj']}f, {c['tkn']}f, "
              f"{c['rc']}f, " + ", ".join(f"0x{v:08X}" for v in right) + "},")


if __name__ == "__main__":
    main()
