#pragma once

#include "Processor/KorvexAudioProcessor.h"

#include <vector>

// The factory presets: read from presets/factory-presets.json (built in), checked against
// the processor's own parameters, and turned into the processor's own state block, a VST3
// preset file or settings of a live processor.
namespace korvex::presets
{
struct PresetValue
{
    juce::String id;
    juce::var value; // as written in the file: a number, a choice text or true/false
};

struct FactoryPreset
{
    juce::String name;  // what hosts show: "Vocal Leveller"
    juce::String notes; // one line on what it is for
    std::vector<PresetValue> values;

    // "vocal-leveller": lower case, words joined by '-' (LV2 preset URIs and .ttl names).
    juce::String slug() const;
};

struct PresetList
{
    std::vector<FactoryPreset> presets;
    juce::String error; // the first problem found; presets is empty when set

    bool ok() const noexcept { return error.isEmpty(); }
};

// Parses the preset file's text and checks every preset against the processor's parameters:
// known ids, numbers within range and on the parameter's step, a ratio by one of its texts,
// switches as true/false; names unique (also once made into file names and slugs).
PresetList parsePresets (const juce::String& jsonText, KorvexAudioProcessor& processor);

// The presets built into this program (presets/factory-presets.json at build time).
const juce::String& builtInPresetText();
const PresetList& factoryPresets();

// The preset called name (case-insensitive), or with that slug; nullptr when there is none.
const FactoryPreset* findPreset (const PresetList&, const juce::String& name);

// The normalised position a preset value gives the parameter (checked by parsePresets).
float normalisedValue (const juce::RangedAudioParameter&, const juce::var& value);

// Sets every parameter: the preset's value, or the default for one it leaves out. Notifies
// the host as an edit would. The preset must come from parsePresets.
void applyPreset (juce::AudioProcessor&, const FactoryPreset&);

// The bytes getStateInformation writes for a fresh processor after applyPreset.
juce::MemoryBlock presetState (const FactoryPreset&);

// The VST3 component class id as the VST3 SDK writes it in preset files: 32 hex digits.
juce::String vst3ComponentClassId();

// A VST3 preset file: header ('VST3', version 1, class id, offset of the chunk list), the
// component state as the 'Comp' chunk, an empty 'Cont' chunk (the controller keeps no state
// of its own), then the chunk list.
juce::MemoryBlock makeVst3PresetFile (const juce::MemoryBlock& componentState, const juce::String& classId);

// "Vocal Leveller.vstpreset"
juce::String vst3PresetFileName (const FactoryPreset&);
} // namespace korvex::presets
