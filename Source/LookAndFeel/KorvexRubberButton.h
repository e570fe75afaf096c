#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A latching push-button drawn as a soft rubber key: amber while engaged, one pixel lower while
// held, with a faint moulding speckle that is fixed per caption. The caption is the button's
// text, shown in capitals.
class KorvexRubberButton : public juce::Button
{
public:
    explicit KorvexRubberButton (const juce::String& caption);

    // Pad colour for a toggle state, darkened while the mouse holds the button.
    static juce::Colour padColour (bool on, bool down) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int textureSeed = 0;   // the caption's hash

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexRubberButton)
};
} // namespace korvex
