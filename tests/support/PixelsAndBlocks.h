#pragma once

#include "Processor/KorvexAudioProcessor.h"

#include <cmath>
#include <optional>
#include <vector>

// Helpers that tests of several subsystems share.
namespace korvex::test
{
// Two pictures of the same size with the same colour in every pixel.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

// What a component paints itself (its paint() alone, without children), on a cleared ARGB
// image of its size.
inline juce::Image paintedAlone (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

// The first pixel, row by row, that differs between two pictures of the same size and lies
// outside every one of `asked`: a change a component made without asking for it to be painted.
inline std::optional<juce::Point<int>> changedOutside (const juce::Image& before, const juce::Image& after,
                                                       const std::vector<juce::Rectangle<int>>& asked)
{
    juce::RectangleList<int> region;
    for (const auto& area : asked)
        region.add (area);

    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y) && ! region.containsPoint ({ x, y }))
                return juce::Point<int> { x, y };

    return std::nullopt;
}

// Plays one block of a sine of the given peak amplitude on every channel of `buffer` through the
// processor, as a host's audio thread would.
inline void playSineBlock (KorvexAudioProcessor& processor, juce::AudioBuffer<float>& buffer, float amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * std::sin (0.3f * (float) i));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace korvex::test
