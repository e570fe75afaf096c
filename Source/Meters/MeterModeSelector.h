#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvex
{
// Three small push-buttons, "IN", "GR", "OUT", that pick what the needle meter shows. Reports
// every click inside a button through onChange, even on the button already selected.
class MeterModeSelector : public juce::Component
{
public:
    MeterModeSelector();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Button i (0 ... 2): the three share the length equally with 5 px gaps.
    juce::Rectangle<float> getButtonBounds (int index) const noexcept;
    // The button containing the point (left and top edges inside, right and bottom outside), or -1.
    int buttonIndexAt (juce::Point<float>) const noexcept;

    void setSelectedIndex (int index);
    void setVertical (bool shouldBeVertical);

    static void drawButton (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, bool on);

    std::function<void (int)> onChange;
    int selectedIndex = 0;
    bool vertical = true;
    juce::StringArray labels { "IN", "GR", "OUT" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterModeSelector)
};
} // namespace korvex
