// The factory presets as a DAW meets them: the .vstpreset files loaded into the VST3 bundle the
// way a host's preset browser does, and the LV2 bundle's presets chosen from its program list.
// Each must give exactly the values presets/factory-presets.json names.

#include "PluginHost.h"

#include <map>

using namespace korvex::host;

namespace
{
struct ExpectedPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, juce::var>> values;
};

// Read straight from the preset file in the source tree, independently of the tool that made
// the bundles' presets from it.
const std::vector<ExpectedPreset>& expectedPresets()
{
    static const auto presets = []
    {
        std::vector<ExpectedPreset> result;
        const auto root = juce::JSON::parse (juce::File (KORVEX_FACTORY_PRESETS));
        if (auto* list = root["presets"].getArray())
            for (const auto& entry : *list)
            {
                ExpectedPreset preset;
                preset.name = entry["name"].toString();
                if (auto* values = entry["values"].getDynamicObject())
                    for (const auto& property : values->getProperties())
                        preset.values.emplace_back (property.name.toString(), property.value);
                result.push_back (std::move (preset));
            }
        return result;
    }();
    return presets;
}

// Loads .vstpreset bytes the way a host's preset browser does: the VST3 SDK's own reader checks
// the class id and hands the 'Comp' chunk to the plug-in.
bool loadVst3Preset (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        const juce::MemoryBlock& bytes;
        bool loaded = false;
        explicit Visitor (const juce::MemoryBlock& b) : bytes (b) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }
    } visitor { bytes };
    plugin.getExtensions (visitor);
    return visitor.loaded;
}

class HostPresets : public PluginTest
{
protected:
    // Every value of the preset, as the host sees the parameter: a number gives the position the
    // host's own text entry gives it, a switch is 0 or 1, a ratio shows its text.
    void expectValues (juce::AudioPluginInstance& plugin, Format format, const ExpectedPreset& preset)
    {
        ASSERT_FALSE (preset.values.empty());
        for (const auto& [id, value] : preset.values)
        {
            auto* p = findParameter (plugin, format, id);
            ASSERT_NE (p, nullptr) << id;
            if (value.isBool())
                EXPECT_EQ (p->getValue(), (bool) value ? 1.0f : 0.0f) << id;
            else if (value.isString())
                EXPECT_EQ (p->getCurrentValueAsText(), value.toString()) << id;
            else
                EXPECT_NEAR (p->getValue(), p->getValueForText (juce::String ((double) value)), 1.0e-6)
                    << id << " = " << p->getCurrentValueAsText() << ", preset " << (double) value;
        }
    }

    // Moves every parameter away from where the preset will put it, so a preset that silently
    // failed to load cannot pass by matching what was there.
    void scramble (juce::AudioPluginInstance& plugin, Format format)
    {
        for (const auto& id : korvexParameterIds())
            if (auto* p = findParameter (plugin, format, id))
            {
                // Switches flip to their other state; everything else moves near an end.
                const bool isSwitch = p->getNumSteps() == 2;
                const bool low = p->getValue() < 0.5f;
                p->beginChangeGesture();
                p->setValueNotifyingHost (isSwitch ? (low ? 1.0f : 0.0f) : (low ? 0.93f : 0.07f));
                p->endChangeGesture();
            }
        settle (plugin);
    }

    static juce::MemoryBlock savedComponentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        return vst3ComponentState (hostState);
    }
};
} // namespace

TEST_F (HostPresets, EveryVst3PresetFileLoadsWithExactlyItsValues)
{
    ASSERT_GE (expectedPresets().size(), 10u) << KORVEX_FACTORY_PRESETS;
    const juce::File dir (KORVEX_VST3_PRESET_DIR);
    const auto files = dir.findChildFiles (juce::File::findFiles, false, "*.vstpreset");
    EXPECT_EQ ((size_t) files.size(), expectedPresets().size()) << dir.getFullPathName();

    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    for (const auto& preset : expectedPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        const auto file = dir.getChildFile (preset.name + ".vstpreset");
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();

        scramble (*plugin, Format::vst3);
        ASSERT_TRUE (loadVst3Preset (*plugin, bytes));
        settle (*plugin);
        expectValues (*plugin, Format::vst3, preset);

        // The plug-in saves the very bytes it was given (then the wrapper's own trailer).
        const auto listOffset = (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + 40);
        const juce::MemoryBlock chunk (static_cast<const char*> (bytes.getData()) + 48, listOffset - 48);
        const auto saved = savedComponentState (*plugin);
        ASSERT_GE (saved.getSize(), chunk.getSize());
        EXPECT_EQ (juce::MemoryBlock (saved.getData(), chunk.getSize()), chunk);
    }
}

TEST_F (HostPresets, Vst3PresetFileForAnotherPluginIsRefused)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (KORVEX_VST3_PRESET_DIR).getChildFile (expectedPresets().front().name + ".vstpreset").loadFileAsData (bytes));

    setParameter (*plugin, "input", 0.25f);
    settle (*plugin);
    static_cast<char*> (bytes.getData())[8 + 31] ^= 1; // another class id
    EXPECT_FALSE (loadVst3Preset (*plugin, bytes));
    EXPECT_EQ (getParameter (*plugin, "input"), 0.25f);
}

TEST_F (HostPresets, EveryLv2PresetIsListedAndLoadsWithExactlyItsValues)
{
    auto* plugin = load (Format::lv2);
    ASSERT_NE (plugin, nullptr);

    // The program list: the plug-in's one program and every factory preset, by name.
    std::map<juce::String, int> programs;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        programs[plugin->getProgramName (i)] = i;
    EXPECT_EQ (programs.size(), expectedPresets().size() + 1);

    for (const auto& preset : expectedPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        ASSERT_EQ (programs.count (preset.name), 1u);

        scramble (*plugin, Format::lv2);
        plugin->setCurrentProgram (programs[preset.name]);
        settle (*plugin);
        expectValues (*plugin, Format::lv2, preset);
    }
}
