// The parameter list, identity and programs as a DAW sees them through the built bundles.

#include "PluginHost.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

using namespace korvex;
using namespace korvex::host;

namespace
{
// What a DAW shows for each parameter: name, unit label, default text, and the texts at the
// two ends and the middle of the control's travel.
struct HostRow
{
    const char* id;
    const char* name;
    const char* label;
    const char* defaultText;
    const char* minText;
    const char* midText;
    const char* maxText;
};

const HostRow hostRows[] = {
    { "input",      "Input",      "dB", "0.0",   "-20.0", "15.0",  "50.0" },
    { "output",     "Output",     "dB", "0.0",   "-40.0", "-8.0",  "24.0" },
    { "attack",     "Attack",     "ms", "0.800", "0.020", "0.158", "0.800" },
    { "release",    "Release",    "ms", "50",    "50",    "236",   "1100" },
    { "ratio",      "Ratio",      "",   "4:1",   "2:1",   nullptr, "All Buttons In" },
    { "scCutoff",   "SC HPF",     "Hz", "20",    "20",    "86",    "500" },
    { "power",      "Power",      "",   "On",    "Off",   nullptr, "On" },
    { "clipDrive",  "Clip Drive", "dB", "0.0",   "0.0",   "12.0",  "24.0" },
    { "clipOn",     "Clip On",    "",   "On",    "Off",   nullptr, "On" },
    { "limit",      "Limit",      "",   "On",    "Off",   nullptr, "On" },
    { "externalSc", "Ext SC",     "",   "Off",   "Off",   nullptr, "On" },
};

class HostParameters : public PluginTest
{
};
} // namespace

TEST_F (HostParameters, Vst3IdentityAsScanned)
{
    juce::String error;
    const auto description = describe (Format::vst3, error);
    ASSERT_TRUE (description.fileOrIdentifier.isNotEmpty()) << error;
    EXPECT_EQ (description.name, "Korvex");
    EXPECT_EQ (description.manufacturerName, "Ombrel System");
    EXPECT_EQ (description.version, "1.1.3");
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST_F (HostParameters, Vst3ParameterListInHostOrder)
{
    auto* plugin = loadUnprepared (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();

    // Korvex's eleven, in order, then only the host-bypass parameter the VST3 wrapper adds.
    ASSERT_EQ (params.size(), 12);
    for (int i = 0; i < 11; ++i)
    {
        const auto& row = hostRows[i];
        SCOPED_TRACE (row.id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        // The stored id is derived from the string id: it must never change between versions.
        EXPECT_EQ (hosted->getParameterID(), hostParameterId (Format::vst3, row.id));
        EXPECT_EQ (params[i]->getName (100), juce::String (row.name));
        EXPECT_EQ (params[i]->getLabel(), juce::String (row.label));
        EXPECT_TRUE (params[i]->isAutomatable());
    }
    EXPECT_EQ (params[11], plugin->getBypassParameter());
    EXPECT_EQ (params[11]->getName (100), "Bypass");
}

TEST_F (HostParameters, Vst3ValueTextsAndRanges)
{
    auto* plugin = loadUnprepared (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    for (const auto& row : hostRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = findParameter (*plugin, Format::vst3, row.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (row.defaultText));
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), juce::String (row.defaultText));
        EXPECT_EQ (p->getText (0.0f, 100), juce::String (row.minText));
        EXPECT_EQ (p->getText (1.0f, 100), juce::String (row.maxText));
        if (row.midText != nullptr)
            EXPECT_EQ (p->getText (0.5f, 100), juce::String (row.midText));
    }
}

// Every parameter's default as a host sees it, normalised.
constexpr struct { const char* id; float normalised; } defaultPositions[] = {
    { "input", 20.0f / 70.0f }, { "output", 40.0f / 64.0f }, { "attack", 1.0f }, { "release", 0.0f },
    { "ratio", 0.2f }, { "scCutoff", 0.0f }, { "power", 1.0f }, { "clipDrive", 0.0f },
    { "clipOn", 1.0f }, { "limit", 1.0f }, { "externalSc", 0.0f },
};

TEST_F (HostParameters, Vst3DefaultsAndSteps)
{
    auto* plugin = loadUnprepared (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    for (const auto& d : defaultPositions)
    {
        SCOPED_TRACE (d.id);
        auto* p = findParameter (*plugin, Format::vst3, d.id);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (p->getDefaultValue(), d.normalised, 1.0e-5f);
        EXPECT_NEAR (p->getValue(), d.normalised, 1.0e-5f);
    }

    EXPECT_EQ (findParameter (*plugin, Format::vst3, "ratio")->getNumSteps(), 6);
    for (const auto* id : { "power", "clipOn", "limit", "externalSc" })
        EXPECT_EQ (findParameter (*plugin, Format::vst3, id)->getNumSteps(), 2) << id;
}

TEST_F (HostParameters, Vst3TypedValues)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    auto* ratio = findParameter (*plugin, Format::vst3, "ratio");
    ASSERT_NE (ratio, nullptr);
    const auto typed = ratio->getValueForText ("12:1");
    EXPECT_NEAR (typed, 0.6f, 1.0e-6f); // index 3 of 0..5
    ratio->setValueNotifyingHost (typed);
    settle (*plugin);
    EXPECT_EQ (ratio->getCurrentValueAsText(), "12:1");

    const struct { const char* id; const char* typed; const char* shown; } cases[] = {
        { "attack",    "0.3",    "0.300" },
        { "attack",    "0.0004", "0.020" }, // below the range: the bottom
        { "release",   "400",    "400" },
        { "input",     "-7.25",  "-7.2" },
        { "scCutoff",  "150",    "150" },
        { "clipDrive", "30",     "24.0" },  // above the range: the top
        { "ratio",     "All Buttons In", "All Buttons In" },
        { "power",     "Off",    "Off" },
        { "externalSc", "On",    "On" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.typed);
        auto* p = findParameter (*plugin, Format::vst3, c.id);
        ASSERT_NE (p, nullptr);
        p->setValueNotifyingHost (p->getValueForText (c.typed));
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (c.shown));
    }
}

TEST_F (HostParameters, Vst3OneProgramNamedDefault)
{
    auto* plugin = loadUnprepared (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
               "Default");
    units->release();

    // With a single program the wrapper offers no program-change parameter, so JUCE's host
    // lists no programs to switch between.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
}

//==============================================================================
TEST_F (HostParameters, Lv2IdentityAsScanned)
{
    juce::String error;
    const auto description = describe (Format::lv2, error);
    ASSERT_TRUE (description.fileOrIdentifier.isNotEmpty()) << error;
    EXPECT_EQ (description.fileOrIdentifier, lv2Uri());
    EXPECT_EQ (description.name, "Korvex");
    EXPECT_EQ (description.manufacturerName, "Ombrel System");
    EXPECT_FALSE (description.isInstrument);
}

TEST_F (HostParameters, Lv2ParameterList)
{
    auto* plugin = loadUnprepared (Format::lv2);
    ASSERT_NE (plugin, nullptr);

    // JUCE's LV2 host lists the patch parameters sorted by URI, not in the plug-in's order,
    // and adds the lv2:enabled port as its bypass; so only membership is checked here.
    EXPECT_EQ (plugin->getParameters().size(), 12);
    for (const auto& row : hostRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = findParameter (*plugin, Format::lv2, row.id);
        ASSERT_NE (p, nullptr) << "missing " << hostParameterId (Format::lv2, row.id);
        EXPECT_EQ (p->getName (100), juce::String (row.name));
    }

    EXPECT_EQ (findParameter (*plugin, Format::lv2, "ratio")->getNumSteps(), 6);
    for (const auto* id : { "power", "clipOn", "limit", "externalSc" })
    {
        auto* p = findParameter (*plugin, Format::lv2, id);
        EXPECT_TRUE (p->isBoolean()) << id;
        EXPECT_EQ (p->getNumSteps(), 2) << id;
    }
    for (const auto* id : { "input", "output", "attack", "release", "scCutoff", "clipDrive" })
        EXPECT_FALSE (findParameter (*plugin, Format::lv2, id)->isDiscrete()) << id;
}

TEST_F (HostParameters, Lv2Defaults)
{
    auto* plugin = loadUnprepared (Format::lv2);
    ASSERT_NE (plugin, nullptr);

    for (const auto& d : defaultPositions)
    {
        SCOPED_TRACE (d.id);
        auto* p = findParameter (*plugin, Format::lv2, d.id);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (p->getValue(), d.normalised, 1.0e-4f);
        EXPECT_NEAR (p->getDefaultValue(), d.normalised, 1.0e-4f);
    }
    EXPECT_EQ (findParameter (*plugin, Format::lv2, "power")->getCurrentValueAsText(), "On");
    EXPECT_EQ (findParameter (*plugin, Format::lv2, "externalSc")->getCurrentValueAsText(), "Off");
}

// The ratio's LV2 scale points must be plain choice indices inside its 0..5 range, so an LV2
// host that offers the choice list sets the ratio the user picked. JUCE 7.0.5's LV2 wrapper
// writes them normalised (0, 0.2 ... 1), so a host reads "All Buttons In" for the default
// "4:1" and picking "8:1" sends 0.4, which the plug-in takes as "2:1". Disabled until the
// build corrects the generated dsp.ttl.
TEST_F (HostParameters, Lv2RatioChoicesMatchThePlugin)
{
    auto* plugin = loadUnprepared (Format::lv2);
    ASSERT_NE (plugin, nullptr);
    auto* ratio = findParameter (*plugin, Format::lv2, "ratio");
    ASSERT_NE (ratio, nullptr);
    EXPECT_EQ (ratio->getCurrentValueAsText(), "4:1");
    const char* choices[] = { "2:1", "4:1", "8:1", "12:1", "20:1", "All Buttons In" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (ratio->getText ((float) i / 5.0f, 100), juce::String (choices[i])) << i;
}
