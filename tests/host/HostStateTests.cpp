// Saving a project in one instance and opening it in another, through the plug-in interface.

#include "PluginHost.h"

#include <cmath>
#include <cstring>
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

class HostState : public PluginTest
{
protected:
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

    // An LV2 instance with every parameter set from its typed text through the host, settled.
    juce::AudioPluginInstance* loadTypedLv2()
    {
        auto* plugin = load (Format::lv2);
        if (plugin == nullptr)
            return nullptr;
        for (const auto& [id, text] : typedValues)
        {
            auto* p = findParameter (*plugin, Format::lv2, id);
            if (p == nullptr)
            {
                ADD_FAILURE() << "no hosted parameter " << id;
                return nullptr;
            }
            p->setValueNotifyingHost (p->getValueForText (text));
        }
        settle (*plugin);
        return plugin;
    }

    static std::map<juce::String, juce::String> textsOf (juce::AudioPluginInstance& plugin, Format format)
    {
        std::map<juce::String, juce::String> texts;
        for (const auto& id : korvexParameterIds())
            if (auto* p = findParameter (plugin, format, id))
                texts[id] = p->getCurrentValueAsText();
        return texts;
    }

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

    EXPECT_EQ (textsOf (*target, Format::vst3), expectedTexts);
    const auto sourceValues = valuesOf (*source, Format::vst3);
    for (const auto& [id, value] : valuesOf (*target, Format::vst3))
        EXPECT_NEAR (value, sourceValues.at (id), 1.0e-6f) << id;
}

TEST_F (HostState, Vst3ComponentStateIsKorvexsBlockAndSurvivesAnotherSave)
{
    auto* source = loadUnprepared (Format::vst3);
    ASSERT_NE (source, nullptr);
    typeAll (*source, Format::vst3);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto component = vst3ComponentState (state);
    ASSERT_GT (component.getSize(), 9u);
    EXPECT_EQ (std::string (static_cast<const char*> (component.getData()), 4), "VC2!");

    // Korvex's block first; whatever the wrapper appends comes after it.
    const auto* bytes = static_cast<const unsigned char*> (component.getData());
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8) | ((juce::uint32) bytes[6] << 16)
                      | ((juce::uint32) bytes[7] << 24);
    ASSERT_LE ((size_t) length + 9, component.getSize());
    EXPECT_EQ (bytes[length + 8], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes) + 8, (int) length));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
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
    juce::MemoryBlock garbage ("VC2!\x10\x00\x00\x00<PARAMETERS><PA", 24);
    hostState.createNewChildElement ("IComponent")->addTextElement (garbage.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    settle (*plugin);

    EXPECT_EQ (textsOf (*plugin, Format::vst3), before);
    for (const auto& [id, value] : valuesOf (*plugin, Format::vst3))
    {
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, 0.0f) << id;
        EXPECT_LE (value, 1.0f) << id;
    }
}

// The component chunk a VST3 host stores is Korvex's block followed by the framework's trailer:
// [int64 0][private data][int64 size of the private data]["JUCEPrivateData"]. A damaged project
// can carry any value in that size field; opening it must neither crash nor lose the block.
TEST_F (HostState, Vst3DamagedTrailerSizeStillRestoresTheBlock)
{
    auto* source = loadUnprepared (Format::vst3);
    ASSERT_NE (source, nullptr);
    typeAll (*source, Format::vst3);
    const auto expected = textsOf (*source, Format::vst3);

    juce::MemoryBlock hostState;
    source->getStateInformation (hostState);
    const auto component = vst3ComponentState (hostState);
    const std::string identifier = "JUCEPrivateData";
    ASSERT_GT (component.getSize(), identifier.size() + 16);
    ASSERT_EQ (std::string (static_cast<const char*> (component.getData()) + component.getSize() - identifier.size(),
                            identifier.size()),
               identifier);
    const auto sizeField = component.getSize() - identifier.size() - sizeof (juce::uint64);

    const juce::uint64 damagedSizes[] = {
        0xffffffffffffffffull,                  // all bits set
        0x8000000000000000ull,                  // sign bit only
        0x00000000ffffffffull,                  // 4 GB
        (juce::uint64) component.getSize(),     // the whole chunk
        (juce::uint64) sizeField - 7,           // one byte more than fits before the field
        0x0000000100000010ull,                  // wraps to a small int
    };

    for (const auto damaged : damagedSizes)
    {
        SCOPED_TRACE ("size field " + juce::String::toHexString ((juce::int64) damaged));
        auto chunk = component;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (damaged);
        std::memcpy (static_cast<char*> (chunk.getData()) + sizeField, &littleEndian, sizeof (littleEndian));

        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);

        auto* target = loadUnprepared (Format::vst3);
        ASSERT_NE (target, nullptr);
        target->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (textsOf (*target, Format::vst3), expected);
    }
}

TEST_F (HostState, Lv2StateMovesEveryValueToAnotherInstance)
{
    auto* source = loadTypedLv2();
    ASSERT_NE (source, nullptr);
    const auto expected = valuesOf (*source, Format::lv2);
    // LV2 hosts deal in plain values; JUCE's LV2 host maps them linearly onto 0..1 (the
    // plug-in's skew is not part of the LV2 description).
    EXPECT_NEAR (expected.at ("attack"), (0.3f - 0.02f) / 0.78f, 1.0e-4f);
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
    EXPECT_EQ (restored.size(), 11u);
    for (const auto& [id, value] : restored)
        EXPECT_NEAR (value, expected.at (id), 1.0e-5f) << id;
}

// An LV2 host learns parameter values only from the patch:Set messages the plug-in writes to its
// notify port. It must hear every current value from the first block on (not only lv2:default),
// and again whenever the plug-in changes values itself, as a restore does.
TEST_F (HostState, Lv2HostHearsEveryCurrentValue)
{
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        std::map<int, float> values;
        void parameterValueChanged (int index, float value) override { values[index] = value; }
        void parameterGestureChanged (int, bool) override {}
    };

    auto* source = loadTypedLv2();
    ASSERT_NE (source, nullptr);
    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto typed = valuesOf (*source, Format::lv2);

    auto* plugin = load (Format::lv2);
    ASSERT_NE (plugin, nullptr);
    Heard heard;
    std::map<juce::String, int> indexOf;
    for (const auto& id : korvexParameterIds())
    {
        auto* p = findParameter (*plugin, Format::lv2, id);
        ASSERT_NE (p, nullptr) << id;
        indexOf[id] = p->getParameterIndex();
        p->addListener (&heard);
    }

    // The first block reports every parameter, at its default.
    settle (*plugin, 1);
    for (const auto& id : korvexParameterIds())
    {
        auto* p = findParameter (*plugin, Format::lv2, id);
        ASSERT_EQ (heard.values.count (indexOf[id]), 1u) << id << " never reported";
        EXPECT_NEAR (heard.values[indexOf[id]], p->getDefaultValue(), 1.0e-5f) << id;
    }

    // Quiet while nothing changes.
    heard.values.clear();
    settle (*plugin, 2);
    EXPECT_TRUE (heard.values.empty());

    // A restore changes values inside the plug-in; the host hears each new one.
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    settle (*plugin, 1);
    int changed = 0;
    for (const auto& id : korvexParameterIds())
    {
        auto* p = findParameter (*plugin, Format::lv2, id);
        if (std::abs (typed.at (id) - p->getDefaultValue()) < 1.0e-6f)
            continue;
        ++changed;
        ASSERT_EQ (heard.values.count (indexOf[id]), 1u) << id << " not reported after the restore";
        EXPECT_NEAR (heard.values[indexOf[id]], typed.at (id), 1.0e-5f) << id;
    }
    EXPECT_GE (changed, 10);

    for (const auto& id : korvexParameterIds())
        findParameter (*plugin, Format::lv2, id)->removeListener (&heard);
}
