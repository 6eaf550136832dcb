#include "arith/extended.h"

namespace torvel {

// Both products exact: 24 by 24 bits. Their sum exact in 128 bits when their last places lie at
// most 79 apart; otherwise the smaller lies wholly below the larger's last 16 places and counts
// by its top bits and a sticky rest, as in the addition.
float Extended::sumOfProductsInIntegers(float a, float wa, float b, float wb,
                                        SourceLocation where) {
    const SingleParts pa = partsOf(a), pwa = partsOf(wa), pb = partsOf(b), pwb = partsOf(wb);
    const std::uint64_t p1 = std::uint64_t{pa.significand} * pwa.significand;
    const std::uint64_t p2 = std::uint64_t{pb.significand} * pwb.significand;
    const bool negative1 = pa.negative != pwa.negative;
    const bool negative2 = pb.negative != pwb.negative;
    if (p1 == 0 || p2 == 0) {
        if (p1 == 0 && p2 == 0) return zero(negative1 && negative2).toSingle(where);
        if (p2 == 0)
            return roundTwiceToSingle(negative1, pa.exponent + pwa.exponent, p1, false, where);
        return roundTwiceToSingle(negative2, pb.exponent + pwb.exponent, p2, false, where);
    }
    int e1 = pa.exponent + pwa.exponent;
    int e2 = pb.exponent + pwb.exponent;
    Wide w1 = p1, w2 = p2;
    bool n1 = negative1, n2 = negative2;
    if (e1 < e2) {
        std::swap(w1, w2);
        std::swap(e1, e2);
        std::swap(n1, n2);
    }
    // w1 the one with the higher last place.
    const int distance = e1 - e2;
    bool sticky = false;
    int exponent = e2;
    if (distance <= 79) {
        w1 <<= distance;
    } else {
        w1 <<= 79;
        exponent = e1 - 79;
        const int drop = distance - 79;
        if (drop >= 48) {
            sticky = true;
            w2 = 0;
        } else {
            sticky = (w2 & ((Wide{1} << drop) - 1)) != 0;
            w2 >>= drop;
        }
    }
    if (n1 == n2) return roundTwiceToSingle(n1, exponent, w1 + w2, sticky, where);
    if (sticky) {
        // w1 is the larger by far; the rest taken from it borrows one unit.
        return roundTwiceToSingle(n1, exponent, w1 - w2 - 1, true, where);
    }
    if (w1 == w2) return zero(false).toSingle(where);
    return w1 > w2 ? roundTwiceToSingle(n1, exponent, w1 - w2, false, where)
                   : roundTwiceToSingle(n2, exponent, w2 - w1, false, where);
}

// The quotient of the 24-bit significands to 64 bits and a remainder by two 64-bit divisions; then
// its product with c, exact in 88 bits, rounded to 64 bits and stored. First for normal singles;
// then for any, subnormal significands normalized first.
float Extended::quotientTimesInIntegers(float x, float y, float c, SourceLocation where) {
    const auto bx = bitCast<std::uint32_t>(x), by = bitCast<std::uint32_t>(y);
    const auto bc = bitCast<std::uint32_t>(c);
    if (allNormal(bx, by, bc, bc)) {
        const std::uint64_t mx = (bx & 0x7FFFFF) | 0x800000;
        const std::uint64_t my = (by & 0x7FFFFF) | 0x800000;
        const std::uint64_t mc = (bc & 0x7FFFFF) | 0x800000;
        const std::uint64_t longer = mx >= my ? 0 : 1;  // the quotient below 1 takes one place more
        const std::uint64_t first = (mx << 40) / my;
        const std::uint64_t rest = ((mx << 40) % my) << (23 + longer);
        std::uint64_t quotient = (first << (23 + longer)) + rest / my;
        const std::uint64_t twice = (rest % my) << 1;
        int exponent = static_cast<int>(bx >> 23 & 0xFF) - static_cast<int>(by >> 23 & 0xFF) -
                       static_cast<int>(longer);
        if (twice > my || (twice == my && (quotient & 1) != 0)) {
            if (++quotient == 0) {
                quotient = LeadingBit;
                ++exponent;
            }
        }
        // The product: 87 or 88 bits, its top 64 rounded.
        const Wide product = Wide{quotient} * mc;
        const auto high = static_cast<std::uint64_t>(product >> 64);
        const auto low = static_cast<std::uint64_t>(product);
        const std::uint64_t top = high >> 23;  // 1 when the product has 88 bits
        std::uint64_t kept = top != 0 ? (high << 40) | (low >> 24) : (high << 41) | (low >> 23);
        const std::uint64_t dropped = top != 0 ? low << 40 : low << 41;
        kept += roundingUp(kept, dropped, false);
        exponent += static_cast<int>(bc >> 23 & 0xFF) - 127 + static_cast<int>(top);
        if (kept == 0) {
            kept = LeadingBit;
            ++exponent;
        }
        const bool negative = ((bx ^ by ^ bc) >> 31) != 0;
        return Extended(negative, exponent, kept).toSingle(where);
    }
    const SingleParts px = partsOf(x), py = partsOf(y), pc = partsOf(c);
    if (py.significand == 0)
        raiseRunError(px.significand == 0 ? ErrOverflow : ErrDivisionByZero, where);
    const bool negativeQuotient = px.negative != py.negative;
    const bool negative = negativeQuotient != pc.negative;
    if (px.significand == 0 || pc.significand == 0) {
        // A zero quotient or factor: the product is a zero of the two signs.
        return zero(negative).toSingle(where);
    }
    // Both significands with bit 23 set.
    const int shiftX = std::countl_zero(px.significand) - 8;
    const int shiftY = std::countl_zero(py.significand) - 8;
    const std::uint64_t mx = std::uint64_t{px.significand} << shiftX;
    const std::uint64_t my = std::uint64_t{py.significand} << shiftY;
    // The quotient mx * 2^k / my with k = 63 or 64, so that it lies in [2^63, 2^64).
    const int k = mx >= my ? 63 : 64;
    const std::uint64_t first = (mx << 40) / my;
    const std::uint64_t firstRest = (mx << 40) % my;
    const std::uint64_t second = (firstRest << (k - 40)) / my;
    const std::uint64_t remainder = (firstRest << (k - 40)) % my;
    std::uint64_t quotient = (first << (k - 40)) + second;
    int quotientExponent = (px.exponent - shiftX) - (py.exponent - shiftY) - k;
    // Rounded to 64 bits by the remainder, ties to even.
    const std::uint64_t twice = remainder << 1;
    if (twice > my || (twice == my && (quotient & 1) != 0)) {
        if (++quotient == 0) {
            quotient = LeadingBit;
            ++quotientExponent;
        }
    }
    return roundTwiceToSingle(negative, quotientExponent + pc.exponent,
                              Wide{quotient} * pc.significand, false, where);
}

}  // namespace torvel
