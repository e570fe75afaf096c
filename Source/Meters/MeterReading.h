#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace korvex
{
using ReadingRange = juce::AccessibilityValueInterface::AccessibleValueRange;

// What a screen reader gets from a meter: its current reading as a read-only value in a range,
// announced like a progress bar. Both functions are asked each time the reader looks.
inline std::unique_ptr<juce::AccessibilityHandler> createReadingHandler (
    juce::Component& meter, std::function<double()> reading, std::function<ReadingRange()> range)
{
    struct Reading : juce::AccessibilityRangedNumericValueInterface
    {
        Reading (std::function<double()> r, std::function<ReadingRange()> rg)
            : value (std::move (r)), valueRange (std::move (rg))
        {
        }

        bool isReadOnly() const override { return true; }
        double getCurrentValue() const override { return value(); }
        void setValue (double) override {}
        AccessibleValueRange getRange() const override { return valueRange(); }

        std::function<double()> value;
        std::function<ReadingRange()> valueRange;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        meter, juce::AccessibilityRole::progressBar, juce::AccessibilityActions {},
        juce::AccessibilityHandler::Interfaces { std::make_unique<Reading> (std::move (reading), std::move (range)) });
}
} // namespace korvex
