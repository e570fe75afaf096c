// Saving a project in one instance and opening it in another, through the plug-in interface.

#include "PluginHost.h"

#include <cmath>
#include <map>

using namespace korvex;
using namespace korvex::host;

namespace
{
// Every parameter away from its default, typed as a user would.
const std::pair<const char*, const char*> typedValues[] = {
    { "input", "12.5" },  { "output", "-6.3" }, { "attack", "0.3" },     { "release", "400" },
    { "ratio", "All Buttons In" }, { "scCutoff", "150" }, { "power", "Off" }, { "clipDrive", "6.2" },
    { "clipOn", "Off" },  { "limit", "Off" },   { "externalSc", "On" },
};

// No comment is needed on the fixture line itself; see the helpers below.
class HostState : public PluginTest
{
protected:
    // Types each entry of typedValues into its hosted parameter inside a change gesture. The value
    // comes from the parameter's own getValueForText, so the normalised number is whatever the
    // format's text parsing gives. A failed ASSERT_NE only returns from this helper, not from the
    // test that called it.
    void typeAll (juce::AudioPluginInstance& plugin, Format format)
    {
        for (const auto& [id, text] : typedValues)
        {
            auto* p = findParameter (plugin, format, id);
            ASSERT_NE (p, nullptr) << id;
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->getValueForText (text));
            p->endChangeGesture();
        }
    }

    // Collects the displayed text of every Korvex parameter the instance exposes. Ids that
    // findParameter cannot find are left out of the map, so comparing two maps also catches a
    // parameter missing on one side.
    static std::map<juce::String, juce::String> textsOf (juce::AudioPluginInstance& plugin, Format format)
    {
        std::map<juce::String, juce::String> texts;
        for (const auto& id : korvexParameterIds())
            if (auto* p = findParameter (plugin, format, id))
                texts[id] = p->getCurrentValueAsText();
        return texts;
    }

    // Same walk as textsOf, but records normalised values (0..1), for comparisons with a tolerance
    // instead of exact text.
    static std::map<juce::String, float> valuesOf (juce::AudioPluginInstance& plugin, Format format)
    {
        std::map<juce::String, float> values;
        for (const auto& id : korvexParameterIds())
            if (auto* p = findParameter (plugin, format, id))
                values[id] = p->getValue();
        return values;
    }
};
} // namespace

TEST_F (HostState, Vst3StateMovesEveryValueToAnotherInstance)
{
    auto* source = load (Format::vst3);
    ASSERT_NE (source, nullptr);
    typeAll (*source, Format::vst3);
    // Runs silent blocks so the typed values have passed through the audio side before the state
    // is read.
    settle (*source);

    const auto expectedTexts = textsOf (*source, Format::vst3);
    EXPECT_EQ (expectedTexts.at ("attack"), "0.300");
    EXPECT_EQ (expectedTexts.at ("release"), "400");
    EXPECT_EQ (expectedTexts.at ("ratio"), "All Buttons In");

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto* target = load (Format::vst3);
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());

    // Map equality needs the same set of ids and identical display texts on both instances.
    EXPECT_EQ (textsOf (*target, Format::vst3), expectedTexts);
    const auto sourceValues = valuesOf (*source, Format::vst3);
    // Every value the target exposes must be within 1e-6 of the source's value for the same id;
    // at() fails if the source lacks that id.
    for (const auto& [id, value] : valuesOf (*target, Format::vst3))
        EXPECT_NEAR (value, sourceValues.at (id), 1.0e-6f) << id;
}

TEST_F (HostState, Vst3ComponentStateIsKorvexsBlockAndSurvivesAnotherSave)
{
    // Unprepared instances are enough here: only state calls are made, no audio.
    auto* source = loadUnprepared (Format::vst3);
    ASSERT_NE (source, nullptr);
    typeAll (*source, Format::vst3);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto component = vst3ComponentState (state);
    // More than 9 bytes leaves room for the 4-byte tag, the 4-byte length and at least the
    // terminating zero byte checked below.
    ASSERT_GT (component.getSize(), 9u);
    EXPECT_EQ (std::string (static_cast<const char*> (component.getData()), 4), "VC2!");

    // Korvex's block first; whatever the wrapper appends comes after it.
    const auto* bytes = static_cast<const unsigned char*> (component.getData());
    // Reads bytes 4..7 as a little-endian 32-bit length; for example 0x34, 0x12, 0x00, 0x00 gives
    // 0x1234 = 4660.
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16)
                      | ((juce::uint32) bytes[7] << 24);
    // 8 header bytes plus the XML plus one zero byte must fit, which also keeps bytes[length + 8]
    // inside the block.
    ASSERT_LE ((size_t) length + 9, component.getSize());
    EXPECT_EQ (bytes[length + 8], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes) + 8, (int) length));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    // One child per typed parameter; typedValues and korvexParameterIds both hold 11 entries.
    EXPECT_EQ (xml->getNumChildElements(), 11);
    for (auto* child : xml->getChildIterator())
    {
        if (child->getStringAttribute ("id") == "attack")
            EXPECT_NEAR (child->getDoubleAttribute ("value"), 0.3, 1.0e-6);
        if (child->getStringAttribute ("id") == "release")
            EXPECT_NEAR (child->getDoubleAttribute ("value"), 400.0, 1.0e-6);
    }

    // An instance opened from that state saves the same plug-in block again.
    auto* target = loadUnprepared (Format::vst3);
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());
    juce::MemoryBlock again;
    target->getStateInformation (again);
    // Only the plug-in's component block is compared, so anything else the host wraps around it
    // may differ between the saves.
    EXPECT_EQ (vst3ComponentState (again), component);
}

TEST_F (HostState, Vst3DamagedStateLeavesParametersUsable)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    typeAll (*plugin, Format::vst3);
    settle (*plugin);
    const auto before = textsOf (*plugin, Format::vst3);

    // A host state whose plug-in block is damaged: the plug-in keeps what it had.
    juce::XmlElement hostState ("VST3PluginState");
    // The length field declares 16 bytes, but the XML after it is never closed and ends in the
    // literal's terminating zero.
    juce::MemoryBlock garbage ("VC2!\x10\x00\x00\x00<PARAMETERS><PA", 24);
    hostState.createNewChildElement ("IComponent")->addTextElement (garbage.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    settle (*plugin);

    // The texts must match exactly what the instance had before the damaged state was applied.
    EXPECT_EQ (textsOf (*plugin, Format::vst3), before);
    for (const auto& [id, value] : valuesOf (*plugin, Format::vst3))
    {
        // Whatever happened to the state, every normalised value must still be a finite number in
        // 0..1.
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, 0.0f) << id;
        EXPECT_LE (value, 1.0f) << id;
    }
}

TEST_F (HostState, Lv2StateMovesEveryValueToAnotherInstance)
{
    auto* source = load (Format::lv2);
    ASSERT_NE (source, nullptr);
    // Unlike typeAll, these changes are made without a change gesture.
    for (const auto& [id, text] : typedValues)
    {
        auto* p = findParameter (*source, Format::lv2, id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->getValueForText (text));
    }
    settle (*source);
    const auto expected = valuesOf (*source, Format::lv2);
    // LV2 hosts deal in plain values; JUCE's LV2 host maps them linearly onto 0..1 (the
    // plug-in's skew is not part of the LV2 description).
    EXPECT_NEAR (expected.at ("attack"), (0.3f - 0.02f) / 0.78f, 1.0e-4f);
    // 400 maps to (400 - 50) / 1050, which fits a linear range of 50 to 1100.
    EXPECT_NEAR (expected.at ("release"), 350.0f / 1050.0f, 1.0e-4f);
    EXPECT_NEAR (expected.at ("power"), 0.0f, 1.0e-6f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto* target = load (Format::lv2);
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());
    settle (*target);

    const auto restored = valuesOf (*target, Format::lv2);
    // All eleven ids must be found on the restored instance, not just the ones that happen to
    // match.
    EXPECT_EQ (restored.size(), 11u);
    for (const auto& [id, value] : restored)
        EXPECT_NEAR (value, expected.at (id), 1.0e-5f) << id;
}
