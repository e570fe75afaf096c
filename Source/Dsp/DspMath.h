#pragma once

// Scalar helpers shared by the stages: the level of a sample, dB to gain, float comparison.

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex
{
// Levels are 20 log10(|x| + levelOffset), floored at levelFloorDb: silence and NaN read as the floor.
inline constexpr float levelFloorDb = -100.0f;
inline constexpr float levelOffset = 0.00000001f;

inline float sampleLevelDb (float sample) noexcept
{
    const float u = std::abs (sample) + levelOffset;
    return u > 0.0f ? std::max (20.0f * std::log10 (u), levelFloorDb) : levelFloorDb;
}

// 10^(dB / 20); the floor and below are silence.
inline float decibelsToGain (float db) noexcept
{
    return db > levelFloorDb ? std::pow (10.0f, 0.05f * db) : 0.0f;
}

// Float comparison with tolerances relative to the larger magnitude: equal when the
// difference is at most the smallest normal float or at most max(|a|, |b|) * epsilon.
// Non-finite operands compare exactly.
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}
} // namespace korvex
