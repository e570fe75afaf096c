#pragma once

#include "Meters/ThdSmoothing.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A round scope beside the THD meter. It shows an illustrative trace, not the audio: two
// periods of a sine through a tanh clipper whose drive grows with the clipper activity.
class KorvexThdScope : public juce::Component,
                       public juce::Timer
{
public:
    // Both pointers may be null: no feed reads 0, no power source reads as powered.
    KorvexThdScope (const std::atomic<float>* thdSource, const std::atomic<float>* powerValue);
    ~KorvexThdScope() override;

    void paint (juce::Graphics&) override;

    // One smoothing step and the repaint decision. Public so the smoothing can be driven directly.
    void timerCallback() override;

    float getSmoothedThd() const noexcept { return state.smoothedThd; }
    bool isPowerOn() const noexcept { return state.powerOn; }
    float getLastPaintedThd() const noexcept { return state.lastPaintedThd; }
    bool getLastPaintedPowerOn() const noexcept { return state.lastPaintedPowerOn; }
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

    static constexpr int tracePoints = 48;
    // The trace for a smoothed value, in a screen of radius R centred on (cx, cy).
    static juce::Path createTrace (float smoothedThd, float cx, float cy, float R);

    static constexpr float dimmedIllumination = 0.18f;

private:
    ThdSmoothing state;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexThdScope)
};
} // namespace korvex
