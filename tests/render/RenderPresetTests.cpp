// korvex-render --preset and --list-presets.

#include <gtest/gtest.h>

#include "FactoryPresets.h"
#include "RenderTestSupport.h"
#include "Renderer.h"

using namespace korvex::render;
using namespace korvex::render::test;

namespace
{
constexpr double rate = 48000.0;

// Keeps the given order, so the parser sees the arguments exactly as a command line would pass
// them.
juce::StringArray argsOf (std::initializer_list<const char*> args)
{
    juce::StringArray a;
    for (auto* s : args)
        a.add (s);
    return a;
}

// The preset's values as --set texts.
std::vector<std::pair<juce::String, juce::String>> asSettings (const korvex::presets::FactoryPreset& preset)
{
    std::vector<std::pair<juce::String, juce::String>> settings;
    // A bool value becomes "on" or "off"; any other value uses its var text. The order follows
    // preset.values.
    for (const auto& v : preset.values)
        settings.emplace_back (v.id, v.value.isBool() ? juce::String ((bool) v.value ? "on" : "off")
                                                      : v.value.toString());
    return settings;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // memcmp compares bit patterns, so any difference fails, even +0 against -0. A different shape
    // fails before any sample is read.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (RenderPresetArguments, PresetOptionsReachTheOptions)
{
    const juce::File cwd ("/tmp/korvex-cwd");
    // The spaces around the name check that the stored preset name is trimmed.
    const auto p = parseArguments (argsOf ({ "in.wav", "out.wav", "--preset", " Gentle Glue ", "--set", "input=3" }), cwd);
    ASSERT_TRUE (p.ok()) << p.error;
    EXPECT_EQ (p.options.preset, "Gentle Glue");
    EXPECT_EQ (p.options.settings.size(), 1u);
    // "-p" is the short form of --preset.
    EXPECT_EQ (parseArguments (argsOf ({ "a.wav", "b.wav", "-p", "x" }), cwd).options.preset, "x");
    // The test expects --list-presets to win even after an unknown option.
    EXPECT_EQ (parseArguments (argsOf ({ "--bogus", "--list-presets" }), cwd).options.action, Action::listPresets);
}

// Every preset renders exactly as its values typed one by one with --set would.
TEST (RenderPresets, EveryPresetRendersAsItsValues)
{
    TempFolder folder;
    const auto in = folder / "in.wav";
    ASSERT_TRUE (writeAudio (in, sine (2, 12000, rate, 110.0, 0.5f), rate, 24));

    for (const auto& preset : korvex::presets::factoryPresets().presets)
    {
        SCOPED_TRACE (preset.name.toStdString());
        Options byPreset;
        byPreset.input = in;
        byPreset.output = folder / (preset.slug() + "-preset.wav");
        byPreset.preset = preset.name.toUpperCase();
        byPreset.bits = 32;
        // The copy shares input and bits, so the two renders differ only in how the values arrive.
        auto byValues = byPreset;
        byValues.output = folder / (preset.slug() + "-values.wav");
        // Cleared, so only the typed settings shape the second render.
        byValues.preset = {};
        byValues.settings = asSettings (preset);

        const auto a = renderFile (byPreset);
        const auto b = renderFile (byValues);
        ASSERT_EQ (a.exitCode, exitOk) << a.error;
        ASSERT_EQ (b.exitCode, exitOk) << b.error;
        EXPECT_EQ (a.summary.preset, preset.name);
        EXPECT_EQ (a.summary.settings, b.summary.settings);
        EXPECT_TRUE (sameSamples (readAudio (byPreset.output).audio, readAudio (byValues.output).audio));
    }
}

TEST (RenderPresets, SetChangesOneValueOfThePreset)
{
    TempFolder folder;
    const auto in = folder / "in.wav";
    ASSERT_TRUE (writeAudio (in, sine (1, 4800, rate, 220.0, 0.5f), rate, 24));

    Options o;
    o.input = in;
    o.output = folder / "out.wav";
    // The expected summary name "Safe Limiting" shows that this lower-case, hyphenated form finds
    // the preset.
    o.preset = "safe-limiting";
    o.settings = { { "release", "300" } };
    const auto outcome = renderFile (o);
    ASSERT_EQ (outcome.exitCode, exitOk) << outcome.error;
    EXPECT_EQ (outcome.summary.preset, "Safe Limiting");
    const auto settings = outcome.summary.settings.joinIntoString (", ");
    // Release carries the --set value, while ratio and attack keep the preset's.
    EXPECT_TRUE (settings.contains ("release 300 ms")) << settings;
    EXPECT_TRUE (settings.contains ("ratio 20:1")) << settings;
    EXPECT_TRUE (settings.contains ("attack 0.020 ms")) << settings;
}

TEST (RenderPresets, UnknownPresetIsAUsageErrorAndWritesNothing)
{
    TempFolder folder;
    ASSERT_TRUE (writeAudio (folder / "in.wav", sine (1, 480, rate, 220.0, 0.5f), rate, 24));
    // Relative paths are resolved against folder.dir, which is passed as the working directory.
    const auto r = runCli (argsOf ({ "in.wav", "out.wav", "--preset", "Vocal" }), folder.dir);
    EXPECT_EQ (r.code, exitUsage);
    EXPECT_NE (r.err.find ("no factory preset called \"Vocal\" (korvex-render --list-presets shows them)"),
               std::string::npos) << r.err;
    // An unknown preset must stop the run before any output file is created.
    EXPECT_FALSE ((folder / "out.wav").exists());
}

TEST (RenderPresets, ListShowsEveryPresetWithItsValues)
{
    // Listing reads no files, so any working directory serves.
    const auto r = runCli (argsOf ({ "--list-presets" }), juce::File ("/tmp"));
    ASSERT_EQ (r.code, exitOk) << r.err;
    for (const auto& preset : korvex::presets::factoryPresets().presets)
        EXPECT_NE (r.out.find ("\n  " + preset.name.toStdString() + "\n"), std::string::npos) << preset.name;
    // Values in the parameters' own texts, all eleven per preset.
    EXPECT_NE (r.out.find ("input 16.0 dB, output -4.0 dB, attack 0.800 ms, release 220 ms, ratio All Buttons In, "
                           "scCutoff 60 Hz, power On, clipDrive 2.0 dB, clipOn On, limit Off, externalSc Off"),
               std::string::npos) << r.out;
}
