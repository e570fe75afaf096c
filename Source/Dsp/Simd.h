#pragma once

// Four-lane float and int vectors for the fused block loop. With GCC or Clang they are the
// compilers' generic vector types (SSE on x86, NEON on ARM, whatever the target has); any other
// compiler, or a build with KORVEX_SIMD_SCALAR defined, gets a plain four-float struct with the
// same operators, which an optimiser may still vectorise. Lane bits are moved between the float
// and int views by value (vector casts or memcpy), never through a pointer of the other type.

#include <cstdint>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && ! defined(KORVEX_SIMD_SCALAR)
 #define KORVEX_SIMD_VECTOR_EXTENSIONS 1
 #if defined(__SSE__)
  #include <xmmintrin.h>
 #endif
#else
 #define KORVEX_SIMD_VECTOR_EXTENSIONS 0
#endif

namespace korvex::simd
{
#if KORVEX_SIMD_VECTOR_EXTENSIONS

typedef float v4f __attribute__ ((vector_size (16)));
typedef int32_t v4i __attribute__ ((vector_size (16)));
typedef uint32_t v4u __attribute__ ((vector_size (16)));

inline v4f asFloat (v4i v) noexcept { return (v4f) v; }
inline v4i asInt (v4f v) noexcept { return (v4i) v; }
inline v4f toFloat (v4i v) noexcept { return __builtin_convertvector (v, v4f); }
inline v4i toInt (v4f v) noexcept { return __builtin_convertvector (v, v4i); } // truncates
inline v4i shiftLeftLogical (v4i v, int bits) noexcept { return (v4i) ((v4u) v << bits); }

// Lane-wise mask ? a : b (masks are all-ones or all-zeros per lane, as comparisons give).
inline v4f select (v4i mask, v4f a, v4f b) noexcept { return mask ? a : b; }

#else

template <typename T, typename Self>
struct Lanes
{
    T lane[4];

    T& operator[] (int i) noexcept { return lane[i]; }
    T operator[] (int i) const noexcept { return lane[i]; }

    template <typename Op>
    static Self map (const Self& a, const Self& b, Op op) noexcept
    {
        Self r;
        for (int i = 0; i < 4; ++i)
            r.lane[i] = op (a.lane[i], b.lane[i]);
        return r;
    }
};

struct v4i : Lanes<int32_t, v4i>
{
};

struct v4f : Lanes<float, v4f>
{
};

inline v4i maskOf (bool a, bool b, bool c, bool d) noexcept { return v4i { { a ? -1 : 0, b ? -1 : 0, c ? -1 : 0, d ? -1 : 0 } }; }

#define KORVEX_SIMD_BINARY(Type, op) \
    inline Type operator op (const Type& a, const Type& b) noexcept { return Type::map (a, b, [] (auto x, auto y) { return x op y; }); }
#define KORVEX_SIMD_COMPARE(op) \
    inline v4i operator op (const v4f& a, const v4f& b) noexcept \
    { return maskOf (a[0] op b[0], a[1] op b[1], a[2] op b[2], a[3] op b[3]); }

KORVEX_SIMD_BINARY (v4f, +)
KORVEX_SIMD_BINARY (v4f, -)
KORVEX_SIMD_BINARY (v4f, *)
KORVEX_SIMD_BINARY (v4f, /)
KORVEX_SIMD_BINARY (v4i, +)
KORVEX_SIMD_BINARY (v4i, -)
KORVEX_SIMD_BINARY (v4i, &)
KORVEX_SIMD_BINARY (v4i, |)
KORVEX_SIMD_COMPARE (>)
KORVEX_SIMD_COMPARE (<)
KORVEX_SIMD_COMPARE (<=)
#undef KORVEX_SIMD_BINARY
#undef KORVEX_SIMD_COMPARE

inline v4f operator- (const v4f& a) noexcept { return v4f {} - a; }
inline v4i operator~ (const v4i& a) noexcept { return v4i { { ~a[0], ~a[1], ~a[2], ~a[3] } }; }
inline v4i operator>> (const v4i& a, int bits) noexcept { return v4i { { a[0] >> bits, a[1] >> bits, a[2] >> bits, a[3] >> bits } }; }

inline v4f asFloat (v4i v) noexcept { v4f r; std::memcpy (&r, &v, sizeof (r)); return r; }
inline v4i asInt (v4f v) noexcept { v4i r; std::memcpy (&r, &v, sizeof (r)); return r; }
inline v4f toFloat (v4i v) noexcept { return v4f { { (float) v[0], (float) v[1], (float) v[2], (float) v[3] } }; }
inline v4i toInt (v4f v) noexcept { return v4i { { (int32_t) v[0], (int32_t) v[1], (int32_t) v[2], (int32_t) v[3] } }; }
inline v4i shiftLeftLogical (v4i v, int bits) noexcept
{
    v4i r;
    for (int i = 0; i < 4; ++i)
        r[i] = (int32_t) ((uint32_t) v[i] << bits);
    return r;
}

inline v4f select (v4i mask, v4f a, v4f b) noexcept { return asFloat ((asInt (a) & mask) | (asInt (b) & ~mask)); }

#endif

inline v4f splat (float v) noexcept { return v4f { v, v, v, v }; }
inline v4i splati (int32_t v) noexcept { return v4i { v, v, v, v }; }

inline v4f zeroUnless (v4i mask, v4f a) noexcept { return asFloat (asInt (a) & mask); }

inline v4f abs (v4f v) noexcept { return asFloat (asInt (v) & splati (0x7fffffff)); }

// "a > b ? a : b" and "a < b ? a : b": a NaN in a never wins. That is exactly the rule of x86's
// maxps and minps, which compilers do not always find from the comparison and select.
#if KORVEX_SIMD_VECTOR_EXTENSIONS && defined(__SSE__)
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

inline v4f load (const float* p) noexcept
{
    v4f v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store (float* p, v4f v) noexcept { std::memcpy (p, &v, sizeof (v)); }

// The first n lanes (1 or 2) from p, the others zero; and the first n lanes back. Built lane by
// lane so the compiler loads straight into a register (a partial memcpy into a stack vector
// followed by a full read would stall on store forwarding).
template <int n>
inline v4f loadFirst (const float* p) noexcept
{
    static_assert (n == 1 || n == 2);
    if constexpr (n == 1)
        return v4f { p[0], 0.0f, 0.0f, 0.0f };
#if KORVEX_SIMD_VECTOR_EXTENSIONS
    else
    {
        // One 64-bit load (movq on x86).
        typedef long long v2l __attribute__ ((vector_size (16)));
        long long bits;
        std::memcpy (&bits, p, sizeof (bits));
        return (v4f) v2l { bits, 0 };
    }
#else
    else
        return v4f { p[0], p[1], 0.0f, 0.0f };
#endif
}

template <int n>
inline void storeFirst (float* p, v4f v) noexcept
{
    static_assert (n == 1 || n == 2);
    p[0] = v[0];
    if constexpr (n == 2)
        p[1] = v[1];
}
} // namespace korvex::simd
