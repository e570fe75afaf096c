#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

namespace korvex
{
// The shared tick of the THD meter and scope: sample power and the clipper activity, smooth it
// with a fast rise and a slow fall, and decide whether the change is big enough to repaint.
struct ThdSmoothing
{
    static constexpr float riseCoefficient = 0.45f;
    static constexpr float fallCoefficient = 0.1f;
    static constexpr float repaintThreshold = 0.0015f;

    float lastPaintedThd = -1.0f;
    bool lastPaintedPowerOn = true;
    const std::atomic<float>* thdSource = nullptr;
    const std::atomic<float>* powerValue = nullptr;
    bool powerOn = true;
    float smoothedThd = 0.0f;

    // Returns true when the caller should repaint; the last painted values are then updated.
    bool tick() noexcept
    {
        // Without a power source the display behaves as powered.
        powerOn = powerValue == nullptr || powerValue->load() > 0.5f;

        auto v = thdSource != nullptr ? thdSource->load() : 0.0f;
        v = v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f;   // clamps, and reads a NaN as 0

        const auto coefficient = v > smoothedThd ? riseCoefficient : fallCoefficient;
        smoothedThd += (v - smoothedThd) * coefficient;

        if (std::abs (smoothedThd - lastPaintedThd) > repaintThreshold || powerOn != lastPaintedPowerOn)
        {
            lastPaintedThd = smoothedThd;
            lastPaintedPowerOn = powerOn;
            return true;
        }

        return false;
    }
};
} // namespace korvex
