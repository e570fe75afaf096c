#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace korvex
{
// The six ratio push-buttons ("2:1" ... "ALL"). Exactly one is drawn pressed; a click on a button
// selects it and reports its index through onChange, even when it was already selected.
class RatioSelector : public juce::Component
{
public:
    static constexpr int numButtons = 6;

    RatioSelector();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void setVertical (bool shouldBeVertical);
    // Start and end of button i as fractions of the length: entries 2i and 2i + 1.
    void setButtonSpans (const std::array<float, 2 * numButtons>& spans);
    void setSelectedIndex (int index);

    int getSelectedIndex() const noexcept { return selectedIndex; }
    bool isVertical() const noexcept { return vertical; }
    bool usesButtonSpans() const noexcept { return useButtonSpans; }

    juce::Rectangle<float> getButtonBounds (int index) const noexcept;
    // The button under a point, or -1 for the gaps and outside: left and top edges belong to a
    // button, right and bottom edges to what follows.
    int buttonIndexAt (juce::Point<float>) const noexcept;

    static void drawButton (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, bool pressed);

    std::function<void (int)> onChange;
    juce::StringArray labels { "2:1", "4:1", "8:1", "12:1", "20:1", "ALL" };

private:
    int selectedIndex = 0;
    bool vertical = false;
    bool useButtonSpans = false;
    std::array<float, 2 * numButtons> buttonSpans {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatioSelector)
};
} // namespace korvex
