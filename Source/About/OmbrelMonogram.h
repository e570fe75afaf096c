#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvex
{
// The maker's monogram badge: the picture fitted and centred, no background; a mouse-down
// reports through onClick (the editor opens the about page with it).
class OmbrelMonogram : public juce::Component
{
public:
    OmbrelMonogram();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Where an image of imageWidth x imageHeight is drawn in a badge of width x height:
    // scaled to fit with its aspect ratio kept, then centred, all in whole pixels.
    static juce::Rectangle<int> fittedImageBounds (int width, int height, int imageWidth, int imageHeight) noexcept;

    std::function<void()> onClick;
    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrelMonogram)
};
} // namespace korvex
