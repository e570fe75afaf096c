#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace korvex
{
// A row or column of engraved push-buttons of which exactly one is drawn pressed. A click inside
// a button selects it and reports its index through onChange, even when it was already selected;
// setSelectedIndex moves the selection without calling back. No background: the panel shows
// through the gaps.
class SegmentedSelector : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void setVertical (bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumButtons() const noexcept { return labels.size(); }

    // Button i: its span along the length when spans are set, otherwise an equal share of the
    // length with fixed gaps between the buttons.
    juce::Rectangle<float> getButtonBounds (int index) const noexcept;
    // The button under a point, or -1 for the gaps and outside: left and top edges belong to a
    // button, right and bottom edges to what follows.
    int buttonIndexAt (juce::Point<float>) const noexcept;

    // One button face: an outline in the panel and a key that sinks by a pixel when pressed.
    static void drawButton (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String& text, bool pressed,
                            float kerning);

    std::function<void (int)> onChange;
    juce::StringArray labels;

protected:
    SegmentedSelector (const juce::StringArray& buttonLabels, float gapBetweenButtons, float labelKerning,
                       bool startVertical);

    // Start and end of button i as fractions of the length: entries 2i and 2i + 1.
    void setSpans (std::vector<float> spans);

private:
    float gap;
    float kerning;
    bool vertical;
    int selectedIndex = 0;
    std::vector<float> buttonSpans;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};
} // namespace korvex
