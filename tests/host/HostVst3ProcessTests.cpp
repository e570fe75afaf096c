// process() calls whose channel counts differ from the arrangement the host negotiated, made
// through the VST3 interface directly, the way some DAWs call it. JUCE's own host always
// matches its arrangement, so these blocks are built by hand.

#include "PluginHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cmath>
#include <vector>

using namespace korvex::host;

namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 24;
constexpr double sampleRate = 48000.0;

// The signals on every channel a host might hand over: a quiet stereo main input, a loud key on
// the first side-chain channel and something else on the second (which a mono side chain must
// ignore).
float mainSample (int channel, int i)
{
    const auto phase = juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate;
    return (channel == 0 ? 0.1f : 0.08f) * (float) std::sin (phase);
}

float keySample (int channel, int i)
{
    const auto frequency = channel == 0 ? 1000.0 : 113.0;
    return (channel == 0 ? 0.9f : 0.5f) * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
}

struct ChannelCase
{
    const char* name;
    int mainIn, sideChainIn, out; // channels the host hands over on each bus
};

// The arrangement is always [stereo main, mono side chain] in, stereo out.
const ChannelCase channelCases[] = {
    { "two channels on the mono side chain", 2, 2, 2 },
    { "one channel on the stereo main input", 1, 1, 2 },
    { "three channels on the stereo output", 2, 1, 3 },
    { "one channel on the stereo output", 2, 1, 1 },
    { "no channels on the side chain", 2, 0, 2 },
};

Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

class HostVst3Process : public PluginTest
{
protected:
    // A VST3 instance with the side chain on as mono and the detector switched to it.
    juce::AudioPluginInstance* loadWithMonoSideChain()
    {
        auto* plugin = loadVst3WithSideChain (juce::AudioChannelSet::mono(), sampleRate, blockSize);
        if (plugin == nullptr)
            return nullptr;

        auto* externalSc = findParameter (*plugin, Format::vst3, "externalSc");
        externalSc->setValueNotifyingHost (1.0f);

        // One silent block through JUCE's host delivers the parameter change.
        juce::AudioBuffer<float> silence (3, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (silence, midi);
        return plugin;
    }

    // What the negotiated arrangement gives: JUCE's host passes exactly [L, R, key]. Channels
    // the odd host lacks are silent here too.
    static std::vector<std::vector<float>> reference (juce::AudioPluginInstance& plugin, const ChannelCase& c)
    {
        std::vector<std::vector<float>> out (2);
        juce::AudioBuffer<float> block (3, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const int n = b * blockSize + i;
                block.setSample (0, i, c.mainIn > 0 ? mainSample (0, n) : 0.0f);
                block.setSample (1, i, c.mainIn > 1 ? mainSample (1, n) : 0.0f);
                block.setSample (2, i, c.sideChainIn > 0 ? keySample (0, n) : 0.0f);
            }
            plugin.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), block.getReadPointer (ch), block.getReadPointer (ch) + blockSize);
        }
        return out;
    }

    // The same signals through IAudioProcessor::process with the case's channel counts. Output
    // channels start out filled with a constant, so untouched or stale channels show.
    static std::vector<std::vector<float>> processRaw (juce::AudioPluginInstance& plugin, const ChannelCase& c)
    {
        auto* component = componentOf (plugin);
        EXPECT_NE (component, nullptr);
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        if (component == nullptr
            || component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor))
                   != Steinberg::kResultOk)
        {
            ADD_FAILURE() << "no IAudioProcessor";
            return {};
        }

        std::vector<std::vector<float>> mainIn ((size_t) c.mainIn, std::vector<float> (blockSize));
        std::vector<std::vector<float>> keyIn ((size_t) c.sideChainIn, std::vector<float> (blockSize));
        std::vector<std::vector<float>> outs ((size_t) c.out, std::vector<float> (blockSize));
        std::vector<float*> mainPtrs, keyPtrs, outPtrs;
        for (auto& v : mainIn) mainPtrs.push_back (v.data());
        for (auto& v : keyIn) keyPtrs.push_back (v.data());
        for (auto& v : outs) outPtrs.push_back (v.data());

        Steinberg::Vst::AudioBusBuffers inputs[2] {};
        inputs[0].numChannels = c.mainIn;
        inputs[0].channelBuffers32 = mainPtrs.data();
        inputs[1].numChannels = c.sideChainIn;
        inputs[1].channelBuffers32 = keyPtrs.data();
        Steinberg::Vst::AudioBusBuffers outputs[1] {};
        outputs[0].numChannels = c.out;
        outputs[0].channelBuffers32 = outPtrs.data();

        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 2;
        data.numOutputs = 1;
        data.inputs = inputs;
        data.outputs = outputs;

        std::vector<std::vector<float>> result ((size_t) c.out);
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const int n = b * blockSize + i;
                for (int ch = 0; ch < c.mainIn; ++ch)
                    mainIn[(size_t) ch][(size_t) i] = mainSample (ch, n);
                for (int ch = 0; ch < c.sideChainIn; ++ch)
                    keyIn[(size_t) ch][(size_t) i] = keySample (ch, n);
            }
            for (auto& v : outs)
                std::fill (v.begin(), v.end(), 0.25f);

            EXPECT_EQ (processor->process (data), Steinberg::kResultTrue);
            for (int ch = 0; ch < c.out; ++ch)
                result[(size_t) ch].insert (result[(size_t) ch].end(), outs[(size_t) ch].begin(), outs[(size_t) ch].end());
        }
        processor->release();
        return result;
    }
};
} // namespace

// A host that hands over more or fewer channels than it negotiated gets the channels the
// arrangement has (extra inputs ignored, missing ones silent, extra outputs cleared), exactly
// as if it had matched the arrangement, instead of a silent track.
TEST_F (HostVst3Process, MismatchedChannelCountsProcessLikeTheArrangement)
{
    for (const auto& c : channelCases)
    {
        SCOPED_TRACE (c.name);
        auto* expectedPlugin = loadWithMonoSideChain();
        auto* rawPlugin = loadWithMonoSideChain();
        ASSERT_NE (expectedPlugin, nullptr);
        ASSERT_NE (rawPlugin, nullptr);

        const auto expected = reference (*expectedPlugin, c);
        const auto actual = processRaw (*rawPlugin, c);
        ASSERT_EQ (actual.size(), (size_t) c.out);

        for (int ch = 0; ch < c.out; ++ch)
        {
            const auto& got = actual[(size_t) ch];
            if (ch >= 2)
            {
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ (got[i], 0.0f) << "extra output channel " << ch << " sample " << i;
                continue;
            }
            const auto& want = expected[(size_t) ch];
            ASSERT_EQ (got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ (got[i], want[i]) << "channel " << ch << " sample " << i;
        }

        // The key really drives the detector: the quiet main input is pulled down by it.
        if (c.sideChainIn > 0 && c.mainIn == 2)
        {
            const auto& left = actual[0];
            float peak = 0.0f;
            for (size_t i = left.size() - blockSize; i < left.size(); ++i)
                peak = std::max (peak, std::abs (left[i]));
            EXPECT_GT (peak, 0.0f);
            EXPECT_LT (peak, 0.1f * 0.7f);
        }
    }
}
