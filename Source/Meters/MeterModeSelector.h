#pragma once

#include "LookAndFeel/SegmentedSelector.h"

namespace korvex
{
// Three small push-buttons, "IN", "GR", "OUT", that pick what the needle meter shows: a column
// by default, sharing the length equally with 5 px gaps.
class MeterModeSelector : public SegmentedSelector
{
public:
    static constexpr float labelKerning = 0.08f;

    MeterModeSelector();

    static void drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool on)
    {
        SegmentedSelector::drawButton (g, bounds, text, on, labelKerning);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterModeSelector)
};
} // namespace korvex
