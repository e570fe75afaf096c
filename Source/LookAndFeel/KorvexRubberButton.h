#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A latching push-button drawn as a soft rubber key: amber while engaged, one pixel lower while
// held, with a faint moulding speckle that is fixed per caption.
class KorvexRubberButton : public juce::Button
{
public:
    explicit KorvexRubberButton (const juce::String& caption);

    const juce::String& getLabelText() const noexcept { return labelText; }
    int getTextureSeed() const noexcept { return textureSeed; }

    // Pad colour for a toggle state, darkened while the mouse holds the button.
    static juce::Colour padColour (bool on, bool down) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String labelText;
    int textureSeed = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexRubberButton)
};
} // namespace korvex
