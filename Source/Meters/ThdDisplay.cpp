#include "Meters/ThdDisplay.h"

#include <cmath>

namespace korvex
{
ThdDisplay::ThdDisplay (const korvex::MeterFeeds* feeds, const std::atomic<float>* power)
    : powerValue (power)
{
    if (feeds != nullptr)
        reader.emplace (*feeds);

    startTimer (tickMilliseconds);
}

ThdDisplay::~ThdDisplay()
{
    // The callback reads the feeds and the power value: stop it before the owner lets them go.
    stopTimer();
}

void ThdDisplay::timerCallback()
{
    powerOn = powerValue == nullptr || powerValue->load() > 0.5f;

    auto v = reader.has_value() ? reader->take().clipActivity : 0.0f;
    v = v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f;   // clamps, and reads a NaN as 0

    const auto coefficient = v > smoothedThd ? riseCoefficient : fallCoefficient;
    smoothedThd += (v - smoothedThd) * coefficient;

    if (std::abs (smoothedThd - lastPaintedThd) > repaintThreshold || powerOn != lastPaintedPowerOn)
    {
        const auto previousThd = lastPaintedThd;
        const auto powerChanged = powerOn != lastPaintedPowerOn;
        lastPaintedThd = smoothedThd;
        lastPaintedPowerOn = powerOn;
        ++repaintRequests;
        stateChanged (previousThd, powerChanged);
    }
}
} // namespace korvex
