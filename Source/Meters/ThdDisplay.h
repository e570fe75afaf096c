#pragma once

#include "Processor/MeterFeeds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>

namespace korvex
{
// What the THD meter and the THD scope share: a 33 ms timer that takes the clipper activity
// (the largest since the previous tick) and the power switch, smooths the activity with a fast
// rise and a slow fall, and repaints only when the change would show.
class ThdDisplay : public juce::Component,
                   public juce::Timer
{
public:
    static constexpr float riseCoefficient = 0.45f;
    static constexpr float fallCoefficient = 0.1f;
    static constexpr float repaintThreshold = 0.0015f;
    static constexpr float dimmedIllumination = 0.18f;
    static constexpr int tickMilliseconds = 33;

    // Both pointers may be null: no feeds read 0, no power source reads as powered. The feeds
    // and the power value must outlive the display.
    ThdDisplay (const korvex::MeterFeeds* feeds, const std::atomic<float>* powerValue);
    ~ThdDisplay() override;

    // One smoothing step and the repaint decision.
    void timerCallback() override;

    float getSmoothedThd() const noexcept { return smoothedThd; }
    bool isPowerOn() const noexcept { return powerOn; }
    float getLastPaintedThd() const noexcept { return lastPaintedThd; }
    bool getLastPaintedPowerOn() const noexcept { return lastPaintedPowerOn; }
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

protected:
    float illuminationLevel() const noexcept { return powerOn ? 1.0f : dimmedIllumination; }

    // Called when the display should show its new state: the activity it showed before (-1 when
    // it showed nothing yet) and whether the power changed. The default repaints everything.
    virtual void stateChanged (float previousThd, bool powerChanged)
    {
        juce::ignoreUnused (previousThd, powerChanged);
        repaint();
    }

    bool powerOn = true;
    float smoothedThd = 0.0f;

private:
    std::optional<korvex::MeterFeeds::Reader> reader;
    const std::atomic<float>* powerValue = nullptr;
    float lastPaintedThd = -1.0f;
    bool lastPaintedPowerOn = true;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThdDisplay)
};
} // namespace korvex
