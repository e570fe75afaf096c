#pragma once

#include <cmath>

namespace korvex
{
// The needle's spring and damper, stepped at a fixed 1/60 s so the swing looks the same however
// the frames are spaced. Position and velocity are in the scale's units (dB and dB per second).
struct NeedleBallistics
{
    static constexpr float stepSeconds = 1.0f / 60.0f;
    static constexpr float springRate = 280.0f;
    static constexpr float damping = 30.0f;
    // Within these of the target, and this slow, the needle snaps onto it and stops.
    static constexpr float snapDistance = 0.02f;
    static constexpr float snapSpeed = 0.5f;

    // Puts the needle still at `value`.
    void reset (float value) noexcept
    {
        position = value;
        velocity = 0.0f;
    }

    // One step towards `target`.
    void step (float target) noexcept
    {
        // Semi-implicit Euler: the new velocity moves the needle in the same step.
        velocity += ((target - position) * springRate - damping * velocity) * stepSeconds;
        position += velocity * stepSeconds;

        if (std::abs (position - target) < snapDistance && std::abs (velocity) < snapSpeed)
            reset (target);
    }

    float position = 0.0f;
    float velocity = 0.0f;
};
} // namespace korvex
