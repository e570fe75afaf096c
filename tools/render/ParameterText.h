#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Setting a processor's parameters from text typed on a command line. Unlike a host's text
// entry nothing is clamped or guessed: a value that does not parse or lies outside the
// parameter's range is an error, so a typo never renders silently with the wrong setting.
namespace korvex::render
{
struct ParsedValue
{
    float normalised = 0.0f; // position 0..1 for setValueNotifyingHost
    juce::String error;      // empty when the text was accepted

    bool ok() const noexcept { return error.isEmpty(); }
};

// The parameter with this id (exact, case-sensitive as the host sees it), or nullptr.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor&, const juce::String& id);

// Reads text for one parameter with the parameter table's strict reading (a number with an
// optional unit, a choice label or index, a switch word), and refuses numbers outside the range.
ParsedValue parseParameterValue (const juce::RangedAudioParameter&, const juce::String& text);

// Finds the parameter, parses the text and sets it (notifying, as a host edit would).
// Returns an empty string on success, otherwise a message naming the parameter.
juce::String setParameterFromText (juce::AudioProcessor&, const juce::String& id, const juce::String& text);

// "18.0 dB", "All Buttons In", "on": the parameter's current value in its own text.
juce::String currentValueText (const juce::RangedAudioParameter&);

// A table of every parameter: id, name, range or choices, default. For --list.
juce::String describeParameters();
} // namespace korvex::render
