#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace korvex
{
// Makes a restored parameter tree safe to hand to replaceState. The tree becomes a
// "PARAMETERS" tree whatever the saved element's tag. Every PARAM child whose "value" is
// missing, not a plain number, or not finite gets the parameter's current value instead,
// so a damaged entry keeps what the user had rather than becoming NaN or a silent default.
// In-range clamping is left to the parameters' own ranges.
juce::ValueTree sanitiseRestoredState (const juce::ValueTree& restored,
                                       juce::AudioProcessorValueTreeState& parameterState);

// Parses a state "value" strictly: the whole text must be one finite number.
std::optional<double> parseFiniteNumber (const juce::var& value);
} // namespace korvex
