#pragma once

// Helpers for tests that load the built Korvex bundles through JUCE's plug-in hosting, the way
// a DAW does, and talk to the plug-in only through its VST3 or LV2 interface.
//
// Typical use:
//     class MyTest : public korvex::host::PluginTest {};
//     TEST_F (MyTest, Something)
//     {
//         auto* plugin = load (Format::vst3);           // prepared at 48 kHz, 512 samples, stereo
//         ASSERT_NE (plugin, nullptr);
//         setParameter (*plugin, "power", 0.0f);        // normalised, by parameter id
//         auto buffer = sine (2, 4800, 1000.0, 0.5f);
//         process (*plugin, buffer);                    // in place, in host-sized blocks
//     }

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvex::host
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format);

// The built bundles (from the build tree) and the LV2 plug-in URI.
juce::File vst3Bundle();
juce::File lv2Bundle();
juce::String lv2Uri();

// The ids of Korvex's own parameters in host order, as the processor declares them.
const std::vector<juce::String>& korvexParameterIds();

// One format manager for the whole test run, with the VST3 and LV2 formats registered.
juce::AudioPluginFormatManager& formatManager();

// Destroys the format manager; the test main calls it while JUCE is still initialised.
void shutDownFormats();

// The description of the built plug-in in a format; empty fileOrIdentifier if not found.
juce::PluginDescription describe (Format format, juce::String& error);

// Creates an instance (not yet prepared). Returns null and fills error on failure.
std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, double sampleRate, int blockSize,
                                                           juce::String& error);

// Finds a hosted parameter by the plug-in's own id: for VST3 the id the JUCE wrapper derives
// from it (hashed), for LV2 "des:" + the parameter URI "<plugin URI>:<id>". Null if missing.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& korvexId);

// The id a host stores for a Korvex parameter (what findParameter matches).
juce::String hostParameterId (Format format, const juce::String& korvexId);

// The plug-in's own block inside a state saved by JUCE's VST3 host, which keeps the component
// state as base64 under "IComponent". Empty if there is none.
juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& hostState);

// Test fixture: loads instances (kept until the test ends), prepares them and runs audio.
class PluginTest : public ::testing::Test
{
public:
    using Format = korvex::host::Format;

protected:
    void TearDown() override;

    // Loads and prepares an instance with the given main layout. The side chain is disabled
    // for VST3; LV2 keeps it connected (see load()) and gets silence there unless process()
    // is given side-chain channels.
    // Returns null after recording a test failure if the plug-in cannot be loaded.
    juce::AudioPluginInstance* load (Format format, double sampleRate = 48000.0, int blockSize = 512,
                                     int mainChannels = 2);

    // A VST3 instance with a stereo main bus and the side-chain bus on with the given channels,
    // prepared; null after recording a failure when the arrangement is refused.
    juce::AudioPluginInstance* loadVst3WithSideChain (const juce::AudioChannelSet& sideChain,
                                                      double sampleRate = 48000.0, int blockSize = 512);

    // Loads without preparing (for bus-layout and state tests).
    juce::AudioPluginInstance* loadUnprepared (Format format, double sampleRate = 48000.0, int blockSize = 512);

    // Format the instance was loaded in.
    Format formatOf (const juce::AudioPluginInstance& plugin) const;

    // Sets a parameter by Korvex id to a normalised value, as host automation does.
    void setParameter (juce::AudioPluginInstance& plugin, const juce::String& korvexId, float normalised);
    float getParameter (juce::AudioPluginInstance& plugin, const juce::String& korvexId);

    // Runs the buffer through the plug-in in place, in blocks of at most the prepared block
    // size. The buffer holds the main channels, optionally followed by side-chain channels;
    // any channel the plug-in has beyond those is fed silence.
    void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer);

    // Runs a few silent blocks so queued parameter changes reach the audio processor.
    void settle (juce::AudioPluginInstance& plugin, int blocks = 2);

    static juce::AudioBuffer<float> sine (int channels, int samples, double frequency, float amplitude,
                                          double sampleRate = 48000.0);

private:
    struct Loaded
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        Format format;
        int blockSize;
        bool prepared;
    };
    std::vector<Loaded> loaded;

    Loaded* find (const juce::AudioPluginInstance& plugin);
};
} // namespace korvex::host
