#pragma once

#include "Processor/KorvexAudioProcessor.h"

#include <cmath>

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
