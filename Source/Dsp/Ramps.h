#pragma once

#include <cmath>

namespace korvex
{
// A value that moves to a new target over a fixed number of samples, one step per next(); a
// new target while moving starts a new ramp from where the value is. A linear ramp moves in a
// straight line (mixes, 0 to 1). A gain ramp moves evenly in dB (one multiplication per
// sample), so a large rise is as gentle at its start as at its end and the detector's attack
// can follow it; a change too large to make at the steepest allowed slope in the ramp's length
// takes longer; between a gain of 0 and another it moves in a straight line.
class Ramp
{
public:
    enum class Shape
    {
        linear,
        evenInDecibels
    };

    explicit Ramp (float initial, Shape rampShape = Shape::linear) noexcept
        : current (initial), target (initial), shape (rampShape)
    {
    }

    static int samplesFor (double seconds, double sampleRate) noexcept
    {
        const auto n = static_cast<int> (std::lround (seconds * sampleRate));
        return n > 1 ? n : 1;
    }

    // The ramp's length in samples and, for gain ramps, the most dB it may move per sample
    // (0: no limit).
    void setLength (int samples, float maxDecibelsPerSample = 0.0f) noexcept
    {
        length = samples > 1 ? samples : 1;
        maxDecibelsPerStep = maxDecibelsPerSample;
    }

    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;
        target = newTarget;
        remaining = length;
        geometric = shape == Shape::evenInDecibels && current > 0.0f && target > 0.0f;
        if (geometric && maxDecibelsPerStep > 0.0f)
        {
            const float decibels = std::abs (20.0f * std::log10 (target / current));
            const float steps = std::ceil (decibels / maxDecibelsPerStep);
            if (steps > static_cast<float> (remaining))
                remaining = static_cast<int> (steps);
        }
        step = geometric ? std::pow (target / current, 1.0f / static_cast<float> (remaining))
                         : (target - current) / static_cast<float> (remaining);
    }

    // Ends any ramp at its target.
    void jump() noexcept
    {
        current = target;
        remaining = 0;
    }

    // Sets value and target, with no ramp.
    void jumpTo (float value) noexcept
    {
        target = value;
        jump();
    }

    float next() noexcept
    {
        if (remaining > 0)
            current = --remaining == 0 ? target : (geometric ? current * step : current + step);
        return current;
    }

    bool isMoving() const noexcept { return remaining > 0; }
    float getCurrent() const noexcept { return current; }
    float getTarget() const noexcept { return target; }

private:
    float current, target;
    Shape shape;
    bool geometric = false;
    float step = 0.0f;
    float maxDecibelsPerStep = 0.0f;
    int length = 1;
    int remaining = 0;
};
} // namespace korvex
