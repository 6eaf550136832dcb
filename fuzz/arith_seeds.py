#!/usr/bin/env python3
"""Writes the named seeds of fuzz/arith_fuzzer.cpp into fuzz/corpus/arith_fuzzer/.

    python3 fuzz/arith_seeds.py

Each seed is one part of the target with its operands, chosen where the arithmetic is hard: the
ties of single and of the extended format, results that the shortcut through double refuses,
cancellations, signed zeros, subnormals, the ends of the ranges and every fault. Seeds kept from
fuzzing (named by their hash) are left alone.
"""

import os
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus", "arith_fuzzer")

OPERATION, STORE, CONVERSION, SUM, QUOTIENT, WEIGHT, STEP, CHANNELS, TEXTS, DECIMALS = range(10)
ADD, SUBTRACT, MULTIPLY, DIVIDE = range(4)


def u8(v):
    return struct.pack("<B", v & 0xFF)


def i32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u64(v):
    return struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)


def f32(x):
    """A single by its value (rounded to nearest) or, given as an int, by its bits."""
    if isinstance(x, int):
        return i32(x)
    return struct.pack("<f", x)


def f64(x):
    return struct.pack("<d", x)


def single_bits(negative, biased, mantissa):
    return (0x80000000 if negative else 0) | (biased << 23) | (mantissa & 0x7FFFFF)


def ext(negative, biased, significand):
    """An extended value in its memory form: sign and biased exponent, then the significand."""
    return u16((0x8000 if negative else 0) | biased) + u64(significand)


def ext_of(value):
    """A value that the extended format holds exactly (a Fraction or int), as its memory form."""
    value = Fraction(value)
    negative = value < 0
    value = abs(value)
    if value == 0:
        return ext(negative, 0, 0)
    e = value.numerator.bit_length() - value.denominator.bit_length()
    while Fraction(2) ** e > value:
        e -= 1
    while Fraction(2) ** (e + 1) <= value:
        e += 1
    if e < -16382:
        significand = value * Fraction(2) ** (16382 + 63)
        assert significand.denominator == 1
        return ext(negative, 0, int(significand))
    significand = value / Fraction(2) ** (e - 63)
    assert significand.denominator == 1, value
    return ext(negative, e + 16383, int(significand))


ONE = 1 << 63
TOP = (1 << 64) - 1
SEEDS = {}


def seed(name, part, *fields):
    assert name not in SEEDS
    SEEDS[name] = u8(part) + b"".join(fields)


# The extended operations, with the cases of the x87 comparison's table of boundaries.
seed("add_tie_to_even_at_one", OPERATION, u8(ADD), ext_of(1), ext_of(Fraction(1, 2**64)))
seed("add_tie_up_at_one", OPERATION, u8(ADD), ext_of(1), ext_of(Fraction(3, 2**64)))
seed("add_carry_of_all_ones", OPERATION, u8(ADD), ext(False, 16383, TOP), ext_of(Fraction(1, 2**64)))
seed("add_overflow_at_the_top", OPERATION, u8(ADD), ext(False, 0x7FFE, TOP), ext(False, 0x7FFE, TOP))
seed("add_carry_into_overflow", OPERATION, u8(ADD), ext(False, 0x7FFE, TOP), ext(False, 0x7FFE - 64, ONE))
seed("add_far_below_the_last_place", OPERATION, u8(ADD), ext_of(1), ext(True, 16383 - 100, ONE | 5))
seed("add_beyond_127_places", OPERATION, u8(SUBTRACT), ext_of(1), ext(False, 16383 - 200, ONE | 1))
seed("add_subnormals", OPERATION, u8(ADD), ext(False, 0, 1), ext(False, 0, ONE - 1))
seed("add_opposite_zeros", OPERATION, u8(ADD), ext(False, 0, 0), ext(True, 0, 0))
seed("add_two_negative_zeros", OPERATION, u8(ADD), ext(True, 0, 0), ext(True, 0, 0))
seed("subtract_exact_cancellation", OPERATION, u8(SUBTRACT), ext_of(3), ext_of(3))
seed("subtract_one_place_apart", OPERATION, u8(SUBTRACT), ext_of(2), ext(False, 16383, TOP))
seed("subtract_into_subnormals", OPERATION, u8(SUBTRACT), ext(False, 1, ONE | 1), ext(False, 1, ONE))
seed("subtract_near_cancellation_with_rest", OPERATION, u8(SUBTRACT), ext_of(1), ext(False, 16383 - 70, TOP))
seed("multiply_overflow", OPERATION, u8(MULTIPLY), ext(False, 0x7FFE, ONE), ext_of(2))
seed("multiply_into_subnormals", OPERATION, u8(MULTIPLY), ext(False, 100, ONE | 3), ext(False, 16383 - 150, ONE | 7))
seed("multiply_below_the_subnormals", OPERATION, u8(MULTIPLY), ext(True, 1, ONE), ext(False, 1, ONE))
seed("multiply_subnormal_tie", OPERATION, u8(MULTIPLY), ext_of(Fraction(2**64 + 2, 2**8256)), ext_of(Fraction(1, 2**8192)))
seed("multiply_subnormal_by_normal", OPERATION, u8(MULTIPLY), ext(False, 0, 0x123456789), ext_of(3))
seed("multiply_by_negative_zero", OPERATION, u8(MULTIPLY), ext_of(5), ext(True, 0, 0))
seed("divide_by_zero", OPERATION, u8(DIVIDE), ext_of(1), ext(True, 0, 0))
seed("divide_zero_by_zero", OPERATION, u8(DIVIDE), ext(True, 0, 0), ext(False, 0, 0))
seed("divide_zero", OPERATION, u8(DIVIDE), ext(True, 0, 0), ext_of(3))
seed("divide_two_by_minus_three", OPERATION, u8(DIVIDE), ext_of(2), ext_of(-3))
seed("divide_by_a_subnormal", OPERATION, u8(DIVIDE), ext(False, 16383, ONE), ext(False, 0, 1))
seed("divide_into_subnormals", OPERATION, u8(DIVIDE), ext(False, 3, ONE | 9), ext(False, 16383 + 70, TOP))
seed("divide_largest_by_smallest", OPERATION, u8(DIVIDE), ext(False, 0x7FFE, TOP), ext(False, 16383 - 5, ONE))
seed("divide_significand_below", OPERATION, u8(DIVIDE), ext(False, 16383, ONE | 1), ext(False, 16383, TOP))

# The store to single.
for name, value in [
    ("store_largest_single", ext_of(Fraction(2**24 - 1) * 2**104)),
    ("store_midpoint_to_two_to_128", ext_of(Fraction(2**25 - 1) * 2**103)),
    ("store_just_below_that_midpoint", ext(False, 16383 + 127, (((2**25 - 1) << 39)) - 1)),
    ("store_tie_to_zero", ext_of(Fraction(1, 2**150))),
    ("store_tie_to_two_places", ext_of(Fraction(3, 2**150))),
    ("store_just_above_a_subnormal_tie", ext_of(Fraction(1, 2**150) + Fraction(1, 2**213))),
    ("store_tie_to_the_smallest_normal", ext_of(Fraction(2**24 - 1, 2**150))),
    ("store_tie_to_even_down", ext_of(1 + Fraction(1, 2**24))),
    ("store_tie_to_even_up", ext_of(1 + Fraction(3, 2**24))),
    ("store_above_a_tie", ext_of(1 + Fraction(1, 2**24) + Fraction(1, 2**63))),
    ("store_all_ones_carries", ext(True, 16383 + 5, TOP)),
    ("store_far_too_large", ext(False, 0x7FFE, ONE)),
    ("store_far_too_small", ext(True, 16383 - 400, ONE | 1)),
    ("store_extended_subnormal", ext(False, 0, 12345)),
    ("store_negative_zero", ext(True, 0, 0)),
]:
    seed(name, STORE, value)

seed("conversion_smallest_integer", CONVERSION, f32(single_bits(True, 0, 1)), i32(-2**31))
seed("conversion_subnormal", CONVERSION, f32(single_bits(False, 0, 0x7FFFFF)), i32(2**31 - 1))
seed("conversion_zeros", CONVERSION, f32(single_bits(True, 0, 0)), i32(0))

# The sums of products: the weighted sum of the interpolation.
SUM_PLAIN, SUM_WEIGHTS, SUM_CANCELS, SUM_FAR = 0, 1, 2, 3
# A product 87 places below the other, with bits below the other's last place.
seed("sum_far_below_next_to_a_tie", SUM, u8(SUM_PLAIN), f32(single_bits(False, 157, 1)),
     f32(single_bits(False, 0, 3)), f32(single_bits(True, 35, 16769026 - 0x800000)),
     f32(single_bits(False, 36, 8392705 - 0x800000)))
seed("sum_far_below_next_to_a_tie_negative", SUM, u8(SUM_PLAIN), f32(single_bits(True, 157, 1)),
     f32(single_bits(False, 0, 3)), f32(single_bits(False, 35, 16769026 - 0x800000)),
     f32(single_bits(False, 36, 8392705 - 0x800000)))
seed("sum_midpoint_and_a_tiny_rest", SUM, u8(SUM_WEIGHTS), f32(4097 / 4096), f32(4097 / 8192),
     f32(2.0**-58), f32(0.0))
seed("sum_weights_of_a_third", SUM, u8(SUM_WEIGHTS), f32(400.12), f32(2 / 3), f32(399.87), f32(0.0))
for k in range(5):
    seed(f"sum_cancels_{k}", SUM, u8(SUM_CANCELS + 4 * (2 + k)), f32(1.1), f32(0.3), f32(0.0),
         f32(0.7))
for k in (19, 20, 31):
    seed(f"sum_products_{60 + k}_places_apart", SUM, u8(SUM_FAR + 4 * k), f32(1.5),
         f32(0.75), f32(0.0), f32(0.0))
seed("sum_products_200_places_apart", SUM, u8(SUM_PLAIN), f32(2.0**100), f32(1.0),
     f32(-(2.0**-100)), f32(1.0))
seed("sum_overflow", SUM, u8(SUM_PLAIN), f32(3.4e38), f32(3.4e38), f32(1.0), f32(1.0))
seed("sum_overflow_negative", SUM, u8(SUM_PLAIN), f32(-3.4e38), f32(1.0), f32(-3.4e38), f32(1.0))
seed("sum_of_negative_zeros", SUM, u8(SUM_PLAIN), f32(-0.0), f32(1.0), f32(0.0), f32(-1.0))
seed("sum_one_product_zero", SUM, u8(SUM_PLAIN), f32(0.0), f32(5.0), f32(3.0), f32(1.0))
seed("sum_other_product_zero", SUM, u8(SUM_PLAIN), f32(3.0), f32(1.0), f32(7.0), f32(0.0))
seed("sum_exact_cancellation", SUM, u8(SUM_PLAIN), f32(3.0), f32(2.0), f32(-6.0), f32(1.0))
seed("sum_subnormal_products", SUM, u8(SUM_PLAIN), f32(single_bits(False, 0, 3)), f32(0.5),
     f32(single_bits(True, 0, 1)), f32(2.0**-20))

# The ratios: quotient times factor.
Q_PLAIN, Q_NEAR_ONE, Q_TIE, Q_INEXACT_TIE = 0, 1, 2, 3
seed("quotient_ratio_next_to_a_midpoint", QUOTIENT, u8(Q_PLAIN), f32(4099.0), f32(7.0), f32(38241.0))
for k in range(5):
    seed(f"quotient_near_one_{k}", QUOTIENT, u8(Q_NEAR_ONE + 4 * (2 + k)), f32(1.2345678),
         f32(0.0), f32(400.12))
for k, (x, y, c) in enumerate([(100, 100, 1), (114, 100, 2), (100, 114, 77777), (0, 199, 5)]):
    seed(f"quotient_exact_tie_{k}", QUOTIENT, u8(Q_TIE | (0x80 if k % 2 else 0)), i32(x), i32(y), i32(c))
# The same with an inexact quotient (y odd, c = y k, x k odd), where double and extended
# quotients land on different sides of the tie; the first was found against a shortcut that
# took too narrow a margin.
seed("quotient_tie_inexact_quotient_0", QUOTIENT, u8(Q_INEXACT_TIE | 0x80), i32(0xFFFF3FFF),
     i32(0x513F), i32(0))
for k, (x, y, c) in enumerate([(0x12345678, 0x9ABCDEF0, 0x0F0F0F0F), (7, 1, 3), (0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)]):
    seed(f"quotient_tie_inexact_quotient_{k + 1}", QUOTIENT, u8(Q_INEXACT_TIE), i32(x), i32(y), i32(c))
# A power of two over y, times y or y scaled by a power of two: the quotient rounded to 64 bits times y lands just below a power
# of two, and its rounding carries out of the 64 bits (found by fuzzing).
seed("quotient_reciprocal_times_itself_carries", QUOTIENT, u8(Q_PLAIN), i32(0xCC800000),
     i32(0xCCCCCCCC), i32(0xCCCCCCCC))
seed("quotient_reciprocal_times_itself_carries_1", QUOTIENT, u8(Q_PLAIN), i32(0x84800000),
     i32(0x84848484), i32(0x00848484))
seed("quotient_by_zero", QUOTIENT, u8(Q_PLAIN), f32(1.0), f32(-0.0), f32(1.0))
seed("quotient_zero_by_zero", QUOTIENT, u8(Q_PLAIN), f32(0.0), f32(0.0), f32(1.0))
seed("quotient_of_zero", QUOTIENT, u8(Q_PLAIN), f32(-0.0), f32(3.0), f32(1.0))
seed("quotient_times_zero", QUOTIENT, u8(Q_PLAIN), f32(5.0), f32(3.0), f32(-0.0))
seed("quotient_overflow", QUOTIENT, u8(Q_PLAIN), f32(3.4e38), f32(2.0**-10), f32(1.0))
seed("quotient_largest", QUOTIENT, u8(Q_PLAIN), f32(3.4e38), f32(single_bits(False, 0, 1)),
     f32(single_bits(False, 0, 1)))
seed("quotient_into_subnormals", QUOTIENT, u8(Q_PLAIN), f32(2.0**-120), f32(2.0**20), f32(0.75))
seed("quotient_subnormal_operands", QUOTIENT, u8(Q_PLAIN), f32(single_bits(False, 0, 0x12345)),
     f32(single_bits(True, 0, 0x777)), f32(single_bits(False, 0, 0x3)))
seed("quotient_subnormal_tie", QUOTIENT, u8(Q_PLAIN), f32(3.0), f32(2.0**100), f32(2.0**-50))
seed("quotient_rounds_to_all_ones", QUOTIENT, u8(Q_PLAIN), f32(single_bits(False, 127, 0x7FFFFF)),
     f32(single_bits(False, 127, 0x7FFFFE)), f32(1.0))
seed("quotient_top_of_the_range", QUOTIENT, u8(Q_PLAIN), f32(single_bits(False, 254, 0x7FFFFF)),
     f32(single_bits(False, 127, 0x7FFFFF)), f32(single_bits(False, 127, 0x7FFFFF)))

# The weights from the times.
W_PLAIN, W_NEAR_TIE, W_TIE = 0, 1, 2
seed("weight_a_third_next_to_a_midpoint", WEIGHT, u8(W_PLAIN), i32(357913953), i32(1073741827), f32(2**-30))
for k, (t, a, flags) in enumerate([(0, 0, 0), (6, 1, 0x40), (30, 2, 0x80), (62, 3, 0xC0)]):
    seed(f"weight_near_tie_{k}", WEIGHT, u8(W_NEAR_TIE | flags), i32(t), i32(a), f32(1 - 2**-24))
for d in (1, 3, 0):
    seed(f"weight_tie_{d}", WEIGHT, u8(W_TIE | (0x80 if d == 3 else 0)), i32(d), i32(0), f32(0.5))
seed("weight_zero_divisor", WEIGHT, u8(W_PLAIN), i32(5), i32(0), f32(-3.0e38))
seed("weight_zero_over_zero", WEIGHT, u8(W_PLAIN), i32(0), i32(0), f32(single_bits(False, 0, 1)))
seed("weight_zero", WEIGHT, u8(W_PLAIN), i32(600), i32(600), f32(2**-60))
seed("weight_wrapped_times", WEIGHT, u8(W_PLAIN), i32(-2**31), i32(2**31 - 1), f32(3.0e38))
seed("weight_negative", WEIGHT, u8(W_PLAIN), i32(-7), i32(-2**31), f32(1.0))


# The drift step of one record: flags (1: the correction, 2: times next to a tie of the weight),
# the reference concentration, then the records before, after and between: time, signal,
# pressure, temperature.
def record(time, signal, pressure=1000.0, kelvin=300.0):
    return i32(time) + f32(signal) + f32(pressure) + f32(kelvin)


seed("step_wprev_next_to_a_midpoint", STEP, u8(1), f32(1.0), record(0, 1.0), record(1073741827, 0.0),
     record(357913953, 1.0))
seed("step_weighted_sum_next_to_a_midpoint", STEP, u8(1), f32(1.0), record(0, 4097 / 4096),
     record(16777216, 2.0**-58), record(8386560, 1.0))
seed("step_signal_ratio_next_to_a_midpoint", STEP, u8(1), f32(38241.0), record(0, 7.0), record(60, 7.0),
     record(0, 4099.0))
seed("step_co2", STEP, u8(1), f32(400.12), record(1000, 400.5, 1003.2, 295.15),
     record(1900, 401.25, 1001.1, 296.35), record(1333, 415.75, 1009.9, 294.05))
seed("step_ch4_without_correction", STEP, u8(0), f32(1.9021), record(50000, 1.90123, 1003.2, 295.15),
     record(51200, 1.90456, 1001.1, 296.35), record(50777, 1.98765, 0.0, 0.0))
for k, flags in enumerate([0x03, 0x07 | 0x80, 0x3B, 0xFF]):
    seed(f"step_weight_near_tie_{k}", STEP, u8(flags), f32(400.12), record(12345, 400.5, 1000.5, 293.15),
         record(0, 401.25, 1002.5, 297.15), record(0, 415.75, 1001.0, 295.0))
seed("step_zero_reference_signal", STEP, u8(1), f32(400.0), record(0, 0.0), record(60, 0.0), record(30, 5.0))
seed("step_zero_over_zero", STEP, u8(1), f32(400.0), record(0, 0.0), record(60, 0.0), record(30, 0.0))
seed("step_zero_pressure", STEP, u8(1), f32(400.0), record(0, 1.0), record(60, 1.0), record(30, 1.0, 0.0))
seed("step_zero_reference_temperature", STEP, u8(1), f32(400.0), record(0, 1.0, 1000.0, 0.0),
     record(60, 1.0, 1000.0, -0.0), record(30, 1.0, 1000.0, 300.0))
seed("step_concentration_overflow", STEP, u8(1), f32(3.0e38), record(0, 1.0), record(60, 1.0),
     record(30, 1.0, 1000.0, 3.0e38))
seed("step_reference_overflow", STEP, u8(0), f32(1.0), record(0, 3.4e38), record(60, 3.4e38),
     record(30, 1.0))
seed("step_same_times", STEP, u8(1), f32(1.0), record(7, 2.0), record(7, 3.0), record(7, 1.0))
seed("step_wrapped_times", STEP, u8(1), f32(1.0), record(2**31 - 10, 2.0), record(-2**31 + 50, 3.0),
     record(-2**31 + 5, 1.0))
seed("step_record_before_its_references", STEP, u8(1), f32(1.0), record(100, 2.0), record(200, 3.0),
     record(-500, 1.0))


# Whole channels: flags (1: the correction, 2: two channels), the reference concentrations, the
# number of records, then each record's kind (its type from the target's table, bit 7 the channel)
# and its fields.
R, S, Z, T3, M1 = 0, 1, 3, 4, 5


def channel_seed(name, flags, concentrations, kinds):
    records = b""
    for i, kind in enumerate(kinds):
        records += u8(kind) + record(60 * i, 100.0 if kind % 8 in (0, 2) else 50.0 + i,
                                     1000.0 + i, 300.0 - i)
    seed(name, CHANNELS, u8(flags), b"".join(f32(c) for c in concentrations), u8(len(kinds)), records)


channel_seed("channel_references_around_samples", 1, [400.0], [R, S, S, R])
channel_seed("channel_before_first_and_after_last", 1, [400.0], [S, S, R, S, R, S, S])
channel_seed("channel_every_type_between", 0, [1.9], [R, Z, T3, M1, 6, S, R])
channel_seed("channel_no_reference", 1, [400.0], [S, S, S])
channel_seed("two_channels_interleaved", 3, [400.0, 1.9],
             [R, 0x80, S, 0x81, S, 0x81, R, 0x80, 0x81, 0x80])
channel_seed("two_channels_a_fault_in_the_second", 3, [400.0, 3.0e38],
             [R, 0x80, S, 0x81, R, 0x80])


# The texts of numbers: a single for formatSingle and the shortest text, an integer for
# formatLong, and a room for the shortest text.
def texts(name, value, integer=0, room=15):
    seed(name, TEXTS, f32(value), i32(integer), u8(room))


for name, value in [
    ("text_zero", 0.0), ("text_negative_zero", -0.0), ("text_half", 0.5), ("text_negative_half", -0.5),
    ("text_third", 1 / 3), ("text_kelvin", 273.15), ("text_seven_digits", 1234567.0),
    ("text_eight_digits", 12345678.0), ("text_ten_million", 10000000.0), ("text_carry_to_ten_million", 9999999.5),
    ("text_small_fraction", 0.04421082), ("text_seven_zeros", 0.0000001), ("text_below_seven_zeros", 0.00000012),
    ("text_largest", single_bits(False, 254, 0x7FFFFF)), ("text_smallest", single_bits(False, 0, 1)),
    ("text_largest_subnormal", single_bits(True, 0, 0x7FFFFF)), ("text_smallest_normal", single_bits(False, 1, 0)),
    ("text_two_to_100", 2.0**100), ("text_two_to_60", 2.0**60), ("text_two_to_minus_40", 2.0**-40),
    ("text_two_to_minus_60", 2.0**-60),
]:
    texts(name, value, -2**31 if "negative" in name else 2**31 - 1)
texts("text_seven_nines_and_a_five_carry", 0x1C971DA0)
texts("text_seven_nines_and_a_nine_carry", 0x02081CEA)
# The shortest text whose nearest candidate of its length lies outside, the next one inside
# (found by fuzzing).
texts("text_shortest_from_the_next_candidate", 0x0F800000, 0)
texts("text_no_room", 123.456, 0, 3)
texts("text_room_for_one", 0.0, -1, 1)

# Decimal numbers: the digits, the places behind the point, flags (1: negative, 2: an exponent
# follows), the exponent plus 400, and a double for the conversions.
def decimal(name, digits, fraction, flags, exponent, raw):
    seed(name, DECIMALS, u64(digits), u8(fraction), u8(flags), u16(exponent + 400), f64(raw))


decimal("decimal_plain", 12345, 2, 0, 0, 2.5)
decimal("decimal_negative_tie", 5, 1, 1, 0, -0.5)
decimal("decimal_many_places", 123456789012345678, 30, 0, 0, 1.5)
decimal("decimal_beyond_exact_digits", 999999999999999999, 3, 1, 0, -32768.5)
decimal("decimal_overflow", 17, 0, 2, 308, 32767.5)
decimal("decimal_negative_overflow", 17, 0, 3, 380, 2147483647.5)
decimal("decimal_underflow", 3, 5, 3, -400, -2147483648.5)
decimal("decimal_subnormal", 4940656458412, 12, 2, -312, 2.0**52 + 1)
decimal("decimal_single_overflow", 34028236, 7, 2, 38, 3.4028235677973366e38)
decimal("decimal_single_midpoint", 0, 0, 0, 0, float.fromhex("0x1.ffffffp127"))
decimal("decimal_single_tie_to_zero", 1, 0, 0, 0, 2.0**-150)
decimal("decimal_zero", 0, 4, 3, 12, -0.0)
decimal("decimal_nan", 1, 0, 0, 0, float("nan"))
decimal("decimal_infinity", 1, 0, 0, 0, float("-inf"))
decimal("decimal_huge", 1, 0, 2, 22, 1e300)
decimal("decimal_exponent_beyond_exact", 9007199254740993, 0, 2, 23, 4.5)


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)
    print(f"{len(SEEDS)} seeds in {CORPUS}")


if __name__ == "__main__":
    main()
