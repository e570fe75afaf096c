#include "Meters/ThdDisplay.h"

#include "Meters/MeterReading.h"

#include <cmath>

namespace korvex
{
ThdDisplay::ThdDisplay (const korvex::MeterFeeds* feeds, const std::atomic<float>* power, DisplayClock& c)
    : clock (c), powerValue (power)
{
    if (feeds != nullptr)
        reader.emplace (*feeds);

    setTitle ("Clipper activity");
    clock.add (*this);
}

ThdDisplay::~ThdDisplay()
{
    // A step reads the feeds and the power value: leave the clock before the owner lets them go.
    clock.remove (*this);
}

std::unique_ptr<juce::AccessibilityHandler> ThdDisplay::createAccessibilityHandler()
{
    // The smoothed activity the display shows.
    return createReadingHandler (
        *this, [this] { return (double) runningThd; },
        [] { return ReadingRange { { 0.0, 1.0 }, 0.001 }; });
}

void ThdDisplay::advanceFrame()
{
    if (frame == 0)
        step();

    frame = (frame + 1) % framesPerStep;
}

void ThdDisplay::step()
{
    const auto poweredNow = powerValue == nullptr || powerValue->load() > 0.5f;

    auto v = reader.has_value() ? reader->take().clipActivity : 0.0f;
    v = v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f;   // clamps, and reads a NaN as 0

    const auto coefficient = v > runningThd ? riseCoefficient : fallCoefficient;
    runningThd += (v - runningThd) * coefficient;

    settled = std::abs (v - runningThd) <= repaintThreshold;

    // The step that comes within sight of the target lands on it, and shows it even when that is
    // less than a visible change: a display at rest shows the activity exactly (50.0 %, not
    // 49.9 %).
    const auto landed = settled && runningThd != v;
    if (settled)
        runningThd = v;

    if (! shownYet || std::abs (runningThd - smoothedThd) > repaintThreshold
        || (landed && runningThd != smoothedThd) || poweredNow != powerOn)
    {
        settled = false;
        const auto previousThd = shownYet ? smoothedThd : -1.0f;
        const auto powerChanged = poweredNow != powerOn;
        shownYet = true;
        smoothedThd = runningThd;
        powerOn = poweredNow;
        stateChanged (previousThd, powerChanged);
    }
}
} // namespace korvex
