#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A toggle button drawn from a vertical filmstrip: frame 0 (top) when off, the last frame
// when on. Hover and mouse-down show nothing: only the toggle state changes the picture.
class KorvexImageButton : public juce::Button
{
public:
    explicit KorvexImageButton (const juce::String& buttonName);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The largest square centred in a button of width x height, where the frame is drawn.
    static juce::Rectangle<int> frameDestination (int width, int height) noexcept;

    juce::Image image;
    int numFrames = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexImageButton)
};
} // namespace korvex
