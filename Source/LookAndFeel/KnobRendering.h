#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace korvex
{
// The numbers behind a knob picture, kept apart from the drawing so they can be checked
// without rendering anything.
namespace KorvexKnobRendering
{
// Frame of an M-frame filmstrip for a position 0 ... 1: half-way positions round away from
// zero (position 0.5 of 128 frames is 63.5, so frame 64).
inline int filmstripFrameIndex (float position, int frames) noexcept
{
    if (frames <= 0)
        return 0;

    const auto k = (int) std::round ((double) position * (double) (frames - 1));
    return juce::jlimit (0, frames - 1, k);
}

// The grain follows the knob's drawing position only, so a repaint shows the same specks.
// Wraps like 32-bit signed arithmetic.
inline int grainSeed (int x, int y) noexcept
{
    return (int) ((juce::uint32) y * 104729u + (juce::uint32) x * 7919u);
}

inline int grainSpeckCount (float radius) noexcept
{
    return (int) (radius * radius * 0.28f);
}

// Lamps 0 ... n of the 11-lamp ring are lit (ties to even, like roundToInt).
inline int litLampCount (float position) noexcept
{
    return juce::roundToInt (position * 10.0f);
}
} // namespace KorvexKnobRendering
} // namespace korvex
