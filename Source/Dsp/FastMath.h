#pragma once

// The few transcendental functions the fused block loop needs per sample, four lanes at a
// time, accurate to a few float ulps over the ranges used (see each function).

#include "Dsp/Simd.h"

namespace korvex::simd
{
// Round to nearest integer value for |v| < 2^22 (default rounding mode).
inline v4f roundNearest (v4f v) noexcept
{
    const v4f magic = splat (12582912.0f); // 1.5 * 2^23
    return (v + magic) - magic;
}

// 2^n for integer-valued n in [-126, 127].
inline v4f exp2Integer (v4f n) noexcept
{
    return asFloat (shiftLeftLogical (toInt (n) + splati (127), 23));
}

// 2^f for |f| <= about 0.5: Taylor series of e^(f ln2) to degree 7 (truncation < 6e-9).
inline v4f exp2Fraction (v4f f) noexcept
{
    const v4f t = f * splat (0.693147182f);
    v4f p = splat (1.0f / 5040.0f);
    p = p * t + splat (1.0f / 720.0f);
    p = p * t + splat (1.0f / 120.0f);
    p = p * t + splat (1.0f / 24.0f);
    p = p * t + splat (1.0f / 6.0f);
    p = p * t + splat (0.5f);
    p = p * t + splat (1.0f);
    return p * t + splat (1.0f);
}

// 20 * log10(u) for finite u >= 1.2e-38 (normal floats): ln of the mantissa in
// [sqrt(1/2), sqrt(2)) by the atanh series to s^7 (truncation < 3e-8), exponent split in two
// constants so that large exponents keep their precision.
inline v4f decibels (v4f u) noexcept
{
    const v4i bits = asInt (u);
    const v4i e = (bits - splati (0x3f3504f3)) >> 23;
    const v4f m = asFloat (bits - shiftLeftLogical (e, 23));
    const v4f s = (m - splat (1.0f)) / (m + splat (1.0f));
    const v4f s2 = s * s;
    v4f p = splat (1.0f / 7.0f);
    p = p * s2 + splat (1.0f / 5.0f);
    p = p * s2 + splat (1.0f / 3.0f);
    p = p * s2 + splat (1.0f);
    const v4f lnMantissa = splat (2.0f) * s * p;
    const v4f ef = toFloat (e);
    // 20 log10(2) = 6.020599842 + 7.1208092e-8; 20 / ln(10) = 8.68588924
    return ef * splat (6.02059984f) + (lnMantissa * splat (8.68588924f) + ef * splat (7.1208092e-8f));
}

// 10^q for q in [-5, 0] (the gain of 0 to 100 dB of reduction): 2^(q log2(10)) with the
// exponent split into integer and fraction.
inline v4f pow10 (v4f q) noexcept
{
    const v4f z = q * splat (3.32192809f);
    const v4f n = roundNearest (z);
    return exp2Fraction (z - n) * exp2Integer (n);
}

// tanh: a rational approximation (Lambert's continued fraction, relative error about 2e-7)
// for |v| <= 2, and (e^(2|v|) - 1) / (e^(2|v|) + 1) beyond, with the sign restored. One
// division serves both branches.
inline v4f tanh (v4f v) noexcept
{
    const v4f a = min (abs (v), splat (9.0f)); // tanh(9) rounds to 1
    const v4f sign = asFloat (asInt (v) & splati (static_cast<int32_t> (0x80000000u)));

    const v4f a2 = a * a;
    const v4f num = a * (splat (135135.0f) + a2 * (splat (17325.0f) + a2 * (splat (378.0f) + a2)));
    const v4f den = splat (135135.0f) + a2 * (splat (62370.0f) + a2 * (splat (3150.0f) + a2 * splat (28.0f)));

    const v4f z = a * splat (2.88539008f); // 2|v| log2(e)
    const v4f n = roundNearest (z);
    const v4f e2 = exp2Fraction (z - n) * exp2Integer (n);

    const v4i small = a <= splat (2.0f);
    const v4f t = select (small, num, e2 - splat (1.0f)) / select (small, den, e2 + splat (1.0f));
    return asFloat (asInt (t) | asInt (sign));
}

} // namespace korvex::simd
