#pragma once

#include "LookAndFeel/SegmentedSelector.h"

#include "Processor/ParameterTable.h"

#include <array>

namespace korvex
{
// The six ratio push-buttons ("2:1" ... "ALL"), a row by default, 4 px apart unless their spans
// along the length are given.
class RatioSelector : public SegmentedSelector
{
public:
    static constexpr int numButtons = params::ratios::count;
    static constexpr float labelKerning = 0.06f;

    RatioSelector();

    // Start and end of button i as fractions of the length: entries 2i and 2i + 1.
    void setButtonSpans (const std::array<float, 2 * numButtons>& spans);

    static void drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool pressed)
    {
        SegmentedSelector::drawButton (g, bounds, text, pressed, labelKerning);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatioSelector)
};
} // namespace korvex
