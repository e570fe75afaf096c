#pragma once

#include "Meters/ThdSmoothing.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// Clipper activity as a pill: a row of LED dots over a bar, with the percentage and "THD" at
// the right. Polls the feed on a 33 ms timer and repaints only on a visible change.
class KorvexThdMeter : public juce::Component,
                       public juce::Timer
{
public:
    // Both pointers may be null: no feed reads 0, no power source reads as powered.
    KorvexThdMeter (const std::atomic<float>* thdSource, const std::atomic<float>* powerValue);
    ~KorvexThdMeter() override;

    void paint (juce::Graphics&) override;

    // One smoothing step and the repaint decision. Public so the smoothing can be driven directly.
    void timerCallback() override;

    float getSmoothedThd() const noexcept { return state.smoothedThd; }
    bool isPowerOn() const noexcept { return state.powerOn; }
    float getLastPaintedThd() const noexcept { return state.lastPaintedThd; }
    bool getLastPaintedPowerOn() const noexcept { return state.lastPaintedPowerOn; }
    int getRepaintRequestCount() const noexcept { return repaintRequests; }
    int getSegmentCount() const noexcept { return segmentCount; }
    int getLitDotCount() const noexcept;
    // Dots lit for a smoothed value: value x count rounded half up, none without power.
    static int litDotsFor (float smoothedThd, bool powerOn, int segmentCount) noexcept;

    struct Layout
    {
        float w = 0, h = 0;                      // inner area (8, 8, w, h)
        float labelWidth = 0, gap = 0, barWidth = 0;
        float dotRowHeight = 0, barGap = 0;
        float dotSize = 0, dotX0 = 0, dotY0 = 0;
        float barY = 0, barHeight = 0;
        float textHeight = 0, valueFontHeight = 0;
        juce::Rectangle<int> valueArea, labelArea;
    };
    Layout getLayout() const noexcept;

    static constexpr float dimmedIllumination = 0.18f;

private:
    juce::Colour currentLedColour() const noexcept;

    ThdSmoothing state;
    int segmentCount = 32;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexThdMeter)
};
} // namespace korvex
