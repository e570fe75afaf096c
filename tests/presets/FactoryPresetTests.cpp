// The factory presets: the built-in file, what each preset makes the processor hold and save,
// the checks that keep a mistake in the file out of the build, and the VST3 preset file layout.

#include <gtest/gtest.h>

#include "FactoryPresets.h"
#include "Processor/KorvexAudioProcessor.h"

#include <set>

using namespace korvex;
using namespace korvex::presets;

namespace
{
// The plain value a preset entry stands for: a float as written, a choice's index, 0/1.
float plainValue (const juce::RangedAudioParameter& parameter, const juce::var& value)
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return (float) choice->choices.indexOf (value.toString());
    if (value.isBool())
        return (bool) value ? 1.0f : 0.0f;
    return (float) (double) value;
}

juce::RangedAudioParameter& parameter (KorvexAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameterState.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

PresetList parseWith (const juce::String& json)
{
    KorvexAudioProcessor processor;
    return parsePresets (json, processor);
}

juce::int32 int32At (const juce::MemoryBlock& b, size_t offset)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + offset);
}

juce::int64 int64At (const juce::MemoryBlock& b, size_t offset)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (b.getData()) + offset);
}

std::string textAt (const juce::MemoryBlock& b, size_t offset, size_t length)
{
    return std::string (static_cast<const char*> (b.getData()) + offset, length);
}
} // namespace

TEST (FactoryPresets, BuiltInFileIsValidAndEveryPresetSetsEveryParameter)
{
    const auto& list = factoryPresets();
    ASSERT_TRUE (list.ok()) << list.error;
    EXPECT_GE (list.presets.size(), 10u);

    KorvexAudioProcessor processor;
    std::set<juce::String> names;
    for (const auto& preset : list.presets)
    {
        EXPECT_TRUE (names.insert (preset.name).second) << preset.name;
        EXPECT_TRUE (preset.notes.isNotEmpty()) << preset.name;
        // Spelled out in full, so a later change of a default never changes a preset.
        std::set<juce::String> ids;
        for (const auto& v : preset.values)
            ids.insert (v.id);
        for (auto* id : KorvexAudioProcessor::parameterIds)
            EXPECT_EQ (ids.count (id), 1u) << preset.name << " lacks " << id;
    }
}

TEST (FactoryPresets, StateBlockRestoresExactlyThePresetValues)
{
    for (const auto& preset : factoryPresets().presets)
    {
        SCOPED_TRACE (preset.name);
        const auto state = presetState (preset);

        // The block is the processor's own format ("VC2!" + XML) with one PARAM per value.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);

        KorvexAudioProcessor restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        for (const auto& v : preset.values)
        {
            auto& p = parameter (restored, v.id);
            const auto expected = plainValue (p, v.value);
            // A skewed range lands on its step within a float's last bits (0.35 holds 0.35000002).
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), expected) << v.id;

            auto* saved = xml->getChildByAttribute ("id", v.id);
            ASSERT_NE (saved, nullptr) << v.id;
            EXPECT_FLOAT_EQ ((float) saved->getDoubleAttribute ("value"), expected) << v.id;
        }

        // Saving the restored processor gives the same bytes: nothing drifts on the way through.
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again, state);
    }
}

TEST (FactoryPresets, ApplyLeavesOutNothingAndFillsDefaults)
{
    // A preset that names two values: every other parameter goes back to its default, not
    // to whatever the processor held before.
    const auto list = parseWith (R"({ "presets": [ { "name": "Two", "values": { "input": 7.5, "ratio": "12:1" } } ] })");
    ASSERT_TRUE (list.ok()) << list.error;

    KorvexAudioProcessor processor;
    parameter (processor, "release").setValueNotifyingHost (0.9f);
    parameter (processor, "limit").setValueNotifyingHost (0.0f);
    applyPreset (processor, list.presets[0]);

    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("input")->load(), 7.5f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("ratio")->load(), 3.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("release")->load(), 50.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("limit")->load(), 1.0f);
}

TEST (FactoryPresets, MistakesInThePresetFileAreNamed)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        { "{ not json", "not valid JSON" },
        { R"({ "presets": [] })", "no \"presets\" list" },
        { R"({ "presets": [ { "values": {} } ] })", "preset 1 has no name" },
        { R"({ "presets": [ { "name": "--", "values": {} } ] })", "needs a letter or digit" },
        { R"({ "presets": [ { "name": "A" } ] })", "\"A\" has no \"values\" object" },
        { R"({ "presets": [ { "name": "A", "values": {} }, { "name": "a", "values": {} } ] })", "two presets are called \"a\"" },
        { R"({ "presets": [ { "name": "A b", "values": {} }, { "name": "A-B", "values": {} } ] })", "two presets are called \"A-B\"" },
        { R"({ "presets": [ { "name": "A", "values": { "gain": 3 } } ] })", "\"A\": unknown parameter \"gain\"" },
        { R"({ "presets": [ { "name": "A", "values": { "input": 51 } } ] })", "input is 51, outside -20 to 50" },
        { R"({ "presets": [ { "name": "A", "values": { "attack": 0.0305 } } ] })", "not a multiple of its step 0.001" },
        { R"({ "presets": [ { "name": "A", "values": { "release": 100.5 } } ] })", "not a multiple of its step 1" },
        { R"({ "presets": [ { "name": "A", "values": { "input": "12" } } ] })", "input wants a number, not \"12\"" },
        { R"({ "presets": [ { "name": "A", "values": { "ratio": "3:1" } } ] })", "ratio wants one of 2:1, 4:1" },
        { R"({ "presets": [ { "name": "A", "values": { "ratio": 2 } } ] })", "ratio wants one of" },
        { R"({ "presets": [ { "name": "A", "values": { "power": 1 } } ] })", "power wants true or false, not 1" },
    };
    for (const auto& c : cases)
    {
        const auto list = parseWith (c.json);
        EXPECT_FALSE (list.ok()) << c.json;
        EXPECT_TRUE (list.presets.empty()) << c.json;
        EXPECT_TRUE (list.error.contains (c.message)) << c.json << "\n -> " << list.error;
    }
}

TEST (FactoryPresets, FoundByNameInAnyCaseOrBySlug)
{
    const auto& list = factoryPresets();
    struct Case
    {
        const char* asked;
        const char* found; // nullptr: none
    };
    const Case cases[] = {
        { "Side-Chain Ducking", "Side-Chain Ducking" },
        { "side-chain ducking", "Side-Chain Ducking" },
        { "  Gentle Glue ", "Gentle Glue" },
        { "drum-bus-all-buttons-in", "Drum Bus All Buttons In" },
        { "Gentle", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto* preset = findPreset (list, c.asked);
        if (c.found == nullptr)
            EXPECT_EQ (preset, nullptr) << c.asked;
        else
        {
            ASSERT_NE (preset, nullptr) << c.asked;
            EXPECT_EQ (preset->name, c.found);
        }
    }
}

TEST (FactoryPresets, Vst3PresetFileLayout)
{
    const auto& preset = factoryPresets().presets.front();
    const auto state = presetState (preset);
    const auto file = makeVst3PresetFile (state, vst3ComponentClassId());

    // Header: 'VST3', version 1, the component class id in 32 ASCII hex digits, list offset.
    ASSERT_GE (file.getSize(), 48u);
    EXPECT_EQ (textAt (file, 0, 4), "VST3");
    EXPECT_EQ (int32At (file, 4), 1);
    EXPECT_EQ (textAt (file, 8, 32), vst3ComponentClassId().toStdString());
    EXPECT_EQ (vst3ComponentClassId().length(), 32);
    EXPECT_TRUE (vst3ComponentClassId().containsOnly ("0123456789ABCDEF"));
    const auto listOffset = int64At (file, 40);
    EXPECT_EQ (listOffset, 48 + (juce::int64) state.getSize());

    // The component state follows the header byte for byte.
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (file.getData()) + 48, state.getSize()), state);

    // Chunk list: 'Comp' at 48 with the state's size, an empty 'Cont'; nothing after it.
    const auto list = (size_t) listOffset;
    EXPECT_EQ (textAt (file, list, 4), "List");
    EXPECT_EQ (int32At (file, list + 4), 2);
    EXPECT_EQ (textAt (file, list + 8, 4), "Comp");
    EXPECT_EQ (int64At (file, list + 12), 48);
    EXPECT_EQ (int64At (file, list + 20), (juce::int64) state.getSize());
    EXPECT_EQ (textAt (file, list + 28, 4), "Cont");
    EXPECT_EQ (int64At (file, list + 32), listOffset);
    EXPECT_EQ (int64At (file, list + 40), 0);
    EXPECT_EQ (file.getSize(), list + 48);

    EXPECT_EQ (vst3PresetFileName (preset), preset.name + ".vstpreset");
}
