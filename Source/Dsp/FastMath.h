#pragma once

// Four-lane float vectors (GCC/Clang vector extensions, SSE on x86, NEON on ARM) and the few
// transcendental functions the compressor needs per sample, accurate to a few float ulps
// over the ranges used. The block loop runs one channel per lane.

#include <cstdint>
#include <cstring>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace korvex::simd
{
typedef float v4f __attribute__ ((vector_size (16)));
typedef int32_t v4i __attribute__ ((vector_size (16)));
typedef uint32_t v4u __attribute__ ((vector_size (16)));

inline v4f splat (float v) noexcept { return v4f { v, v, v, v }; }
inline v4i splati (int32_t v) noexcept { return v4i { v, v, v, v }; }

inline v4f asFloat (v4i v) noexcept { return (v4f) v; }
inline v4i asInt (v4f v) noexcept { return (v4i) v; }

// Lane-wise mask ? a : b (masks are all-ones or all-zeros per lane, as comparisons give).
inline v4f select (v4i mask, v4f a, v4f b) noexcept { return asFloat ((asInt (a) & mask) | (asInt (b) & ~mask)); }

inline v4f zeroUnless (v4i mask, v4f a) noexcept { return asFloat (asInt (a) & mask); }

inline v4f abs (v4f v) noexcept { return asFloat (asInt (v) & splati (0x7fffffff)); }

// max/min as "a > b ? a : b" and "a < b ? a : b": a NaN in a never wins. (maxps and minps
// are exactly these.)
#if defined(__SSE__)
inline v4f max (v4f a, v4f b) noexcept { return (v4f) _mm_max_ps ((__m128) a, (__m128) b); }
inline v4f min (v4f a, v4f b) noexcept { return (v4f) _mm_min_ps ((__m128) a, (__m128) b); }
#else
inline v4f max (v4f a, v4f b) noexcept { return select (a > b, a, b); }
inline v4f min (v4f a, v4f b) noexcept { return select (a < b, a, b); }
#endif

// std::clamp semantics for lo <= hi and non-NaN v: v < lo ? lo : (hi < v ? hi : v).
inline v4f clamp (v4f v, v4f lo, v4f hi) noexcept { return max (min (v, hi), lo); }

// Lanes holding a finite value (NaN and infinities give false).
inline v4i isFinite (v4f v) noexcept { return abs (v) <= splat (3.40282347e+38f); }

inline v4f toFloat (v4i v) noexcept { return __builtin_convertvector (v, v4f); }

// Round to nearest integer value for |v| < 2^22 (default rounding mode).
inline v4f roundNearest (v4f v) noexcept
{
    const v4f magic = splat (12582912.0f); // 1.5 * 2^23
    return (v + magic) - magic;
}

// 2^n for integer-valued n in [-126, 127].
inline v4f exp2Integer (v4f n) noexcept
{
    const v4i e = __builtin_convertvector (n, v4i) + splati (127);
    return asFloat ((v4i) ((v4u) e << 23));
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
    const v4f m = asFloat (bits - (v4i) ((v4u) e << 23));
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

inline v4f load (const float* p) noexcept
{
    v4f v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}
} // namespace korvex::simd
