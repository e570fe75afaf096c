// Compression figures measured through the built VST3 binary, with the parameters set the way a
// DAW sets them (hosted parameter objects, values typed as text where a DAW offers text).
//
// Gain reduction is measured through the audio, not read from a meter: the detector is fed from
// the external side chain (a square of constant magnitude, so the detector level never moves)
// while the main input carries a small 1 kHz probe. The same probe is run through a second
// instance whose side chain is silent. The probe is 40 dB below anything the colouration bends,
// and the DC blocker is linear and identical in both runs, so the ratio of the two outputs is the
// gain stage alone.

#include "PluginHost.h"

#include <cmath>

using namespace korvex;
using namespace korvex::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const float ceiling = 0.94406086f;

using Set = juce::AudioChannelSet;

class HostCompression : public PluginTest
{
protected:
    void TearDown() override
    {
        for (auto* p : preparedHere)
            p->releaseResources();
        preparedHere.clear();
        PluginTest::TearDown();
    }

    // A VST3 instance with a stereo main bus and the given side chain, prepared at 48 kHz.
    juce::AudioPluginInstance* loadWithSideChain (const Set& sideChain)
    {
        auto* plugin = loadUnprepared (Format::vst3, rate, blockSize);
        if (plugin == nullptr)
            return nullptr;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::stereo());
        layout.inputBuses.add (sideChain);
        layout.outputBuses.add (Set::stereo());
        if (! plugin->setBusesLayout (layout))
        {
            ADD_FAILURE() << "VST3 refused a stereo layout with side chain " << sideChain.getDescription();
            return nullptr;
        }
        plugin->setRateAndBufferSizeDetails (rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);
        preparedHere.push_back (plugin);
        return plugin;
    }

    // Sets a parameter from the text a user would type into the host's field, and checks the
    // host reads the same text back.
    void setText (juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& text)
    {
        auto* p = findParameter (plugin, Format::vst3, id);
        ASSERT_NE (p, nullptr) << id;
        const auto value = p->getValueForText (text);
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
        EXPECT_EQ (p->getText (p->getValue(), 100), text) << id;
    }

    // Runs the buffer (every input channel of the instance, side chain included) in host blocks.
    static void run (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer)
    {
        ASSERT_EQ (buffer.getNumChannels(), plugin.getTotalNumInputChannels());
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            plugin.processBlock (block, midi);
        }
    }

    // Main channels: a probe sine per channel; side-chain channels: the detector square or silence.
    static juce::AudioBuffer<float> probeAndSquare (int mainChannels, int sideChannels, int samples,
                                                    float probe, float square)
    {
        juce::AudioBuffer<float> buffer (mainChannels + sideChannels, samples);
        for (int i = 0; i < samples; ++i)
        {
            for (int ch = 0; ch < mainChannels; ++ch)
                buffer.setSample (ch, i, probe * (1.0f - 0.25f * (float) ch)
                                             * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));
            for (int ch = 0; ch < sideChannels; ++ch)
                buffer.setSample (mainChannels + ch, i, (i & 1) == 0 ? square : -square);
        }
        return buffer;
    }

    // The compressor with the clipper out of the way, output at 0 dB, side-chain filter bypassed.
    void neutral (juce::AudioPluginInstance& plugin, const juce::String& ratioText, bool externalSc)
    {
        setText (plugin, "ratio", ratioText);
        setText (plugin, "scCutoff", "20");
        setText (plugin, "input", "0.0");
        setText (plugin, "output", "0.0");
        setText (plugin, "clipOn", "Off");
        setText (plugin, "externalSc", externalSc ? "On" : "Off");
    }

    // RMS of the last half of a channel: whole periods of the 1 kHz probe, long after settling.
    static double tailRms (const juce::AudioBuffer<float>& buffer, int channel)
    {
        const int start = buffer.getNumSamples() / 2;
        double sum = 0.0;
        for (int i = start; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
        return std::sqrt (sum / (buffer.getNumSamples() - start));
    }

    static float peak (const juce::AudioBuffer<float>& buffer, int channels, int start = 0)
    {
        float p = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            p = juce::jmax (p, buffer.getMagnitude (ch, start, buffer.getNumSamples() - start));
        return p;
    }

    // Gain of each main channel in dB: the run with the square on the side chain against the same
    // probe with a silent side chain.
    std::vector<double> measureGainDb (const Set& sideChain, const juce::String& ratioText, float squareMagnitude)
    {
        auto* compressed = loadWithSideChain (sideChain);
        auto* reference = loadWithSideChain (sideChain);
        if (compressed == nullptr || reference == nullptr)
            return {};
        neutral (*compressed, ratioText, true);
        neutral (*reference, ratioText, true);

        const int sideChannels = sideChain.size();
        auto withSquare = probeAndSquare (2, sideChannels, (int) rate, 0.01f, squareMagnitude);
        auto withSilence = probeAndSquare (2, sideChannels, (int) rate, 0.01f, 0.0f);
        run (*compressed, withSquare);
        run (*reference, withSilence);

        std::vector<double> gains;
        for (int ch = 0; ch < 2; ++ch)
            gains.push_back (20.0 * std::log10 (tailRms (withSquare, ch) / tailRms (withSilence, ch)));
        return gains;
    }

    std::vector<juce::AudioPluginInstance*> preparedHere;
};

// A detector square of constant magnitude 10^(-2/20) is 10 dB over the fixed -12 dBFS threshold:
// T = 10 (1 - 1/ratio), raised by 1 + 0.35 tanh(0.08 T) in All Buttons In. Just under the
// threshold there is none.
struct GainCase
{
    const char* ratio;
    float squareDb;
    double expectedReductionDb;
};

const GainCase gainCases[] = {
    { "4:1",            -2.0f,  7.5 },
    { "All Buttons In", -2.0f,  9.5 * (1.0 + 0.35 * std::tanh (0.76)) }, // 11.63
    { "2:1",            -2.0f,  5.0 },
    { "20:1",           -2.0f,  9.5 },
    { "All Buttons In", -12.5f, 0.0 },
};

// Run-to-run the probe path is identical but for the gain, so the figure is exact up to float
// rounding and the colouration's square and cube terms on a -48 dBFS probe (< 0.002 dB).
constexpr double gainToleranceDb = 0.01;
} // namespace

TEST_F (HostCompression, Vst3SettledGainReductionFromAConstantDetector)
{
    for (const auto& c : gainCases)
    {
        SCOPED_TRACE (juce::String (c.ratio) + ", detector at " + juce::String (c.squareDb) + " dBFS");
        const auto gains = measureGainDb (Set::stereo(), c.ratio, std::pow (10.0f, c.squareDb / 20.0f));
        ASSERT_EQ (gains.size(), 2u);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (-gains[(size_t) ch], c.expectedReductionDb, gainToleranceDb) << "channel " << ch;
        RecordProperty ((juce::String (c.ratio) + " at " + juce::String (c.squareDb) + " dBFS").toStdString(),
                        juce::String (-gains[0], 5).toStdString());
    }
}

TEST_F (HostCompression, Vst3MonoSideChainDrivesBothChannels)
{
    const auto gains = measureGainDb (Set::mono(), "4:1", std::pow (10.0f, -2.0f / 20.0f));
    ASSERT_EQ (gains.size(), 2u);
    EXPECT_NEAR (-gains[0], 7.5, gainToleranceDb);
    EXPECT_NEAR (-gains[1], 7.5, gainToleranceDb);
}

TEST_F (HostCompression, Vst3ExternalDetectorOffIgnoresTheSideChain)
{
    // With externalSc off the loud side chain must not reach the detector: the probe alone is far
    // under the threshold, so the two runs come out identical.
    auto* plugin = loadWithSideChain (Set::stereo());
    auto* reference = loadWithSideChain (Set::stereo());
    ASSERT_TRUE (plugin != nullptr && reference != nullptr);
    neutral (*plugin, "4:1", false);
    neutral (*reference, "4:1", false);
    auto withSquare = probeAndSquare (2, 2, 24000, 0.01f, 0.9f);
    auto withSilence = probeAndSquare (2, 2, 24000, 0.01f, 0.0f);
    run (*plugin, withSquare);
    run (*reference, withSilence);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < withSquare.getNumSamples(); ++i)
            ASSERT_EQ (withSquare.getSample (ch, i), withSilence.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

//==============================================================================
// The ceiling: clipOn and limit on, a hot signal. The drive is taken back out after the ceiling,
// so with drive the largest output is the ceiling divided by the drive gain.
struct CeilingCase
{
    const char* drive;
    double expectedPeak;
};

TEST_F (HostCompression, Vst3CeilingHoldsAndIsReached)
{
    const CeilingCase cases[] = { { "0.0", ceiling }, { "12.0", ceiling / std::pow (10.0, 12.0 / 20.0) } }; // 0.2371
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("clipDrive ") + c.drive);
        auto* plugin = load (Format::vst3, rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "input", "20.0");
        setText (*plugin, "output", "24.0");
        setText (*plugin, "clipOn", "On");
        setText (*plugin, "limit", "On");
        setText (*plugin, "clipDrive", c.drive);
        settle (*plugin);

        auto buffer = sine (2, 24000, 997.0, 0.9f);
        process (*plugin, buffer);
        const float largest = peak (buffer, 2);
        RecordProperty ((juce::String ("peak, drive ") + c.drive).toStdString(), juce::String (largest, 8).toStdString());
        // Float division by the drive gain: a few ulps either way.
        EXPECT_LE (largest, c.expectedPeak * (1.0 + 1.0e-6));
        EXPECT_GE (largest, c.expectedPeak * (1.0 - 1.0e-6)) << "the hot signal never reached the ceiling";
    }
}

// Soft mode: the clipper is the last stage, so an instance with clipOn off shows exactly what
// reaches the clipper in an otherwise identical instance. Sample by sample, the clipped output
// is tanh(p * drive) / drive of it; a sample that arrives at 1.0 leaves at tanh(1) = 0.7616.
TEST_F (HostCompression, Vst3SoftClipperFollowsTanhOfWhatReachesIt)
{
    for (const char* drive : { "0.0", "6.0" })
    {
        SCOPED_TRACE (juce::String ("clipDrive ") + drive);
        auto* unclipped = load (Format::vst3, rate, blockSize);
        auto* clipped = load (Format::vst3, rate, blockSize);
        ASSERT_TRUE (unclipped != nullptr && clipped != nullptr);
        for (auto* p : { unclipped, clipped })
        {
            setText (*p, "output", "12.0");
            setText (*p, "limit", "Off");
            setText (*p, "clipDrive", drive);
        }
        setText (*unclipped, "clipOn", "Off");
        setText (*clipped, "clipOn", "On");

        auto before = sine (2, 24000, 997.0, 0.9f);
        auto after = before;
        process (*unclipped, before);
        process (*clipped, after);

        const double driveGain = std::pow (10.0, juce::String (drive).getDoubleValue() / 20.0);
        double worst = 0.0;
        int nearOne = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < before.getNumSamples(); ++i)
            {
                const double p = before.getSample (ch, i);
                const double expected = std::tanh (p * driveGain) / driveGain;
                worst = juce::jmax (worst, std::abs (after.getSample (ch, i) - expected));
                if (driveGain == 1.0 && std::abs (std::abs (p) - 1.0) < 0.002)
                {
                    ++nearOne;
                    EXPECT_NEAR (std::abs (after.getSample (ch, i)), 0.7616, 0.001) << "p = " << p;
                }
            }
        // The plug-in's tanh approximation (relative error ~2e-7) and float rounding.
        EXPECT_LT (worst, 2.0e-6);
        RecordProperty ((juce::String ("worst tanh error, drive ") + drive).toStdString(), juce::String (worst, 9).toStdString());
        if (driveGain == 1.0)
            EXPECT_GT (nearOne, 0) << "no sample reached the clipper near 1.0; the setup is too quiet or too hot";
        EXPECT_GT (peak (before, 2), 1.2f) << "the clipper was not driven";
    }
}

TEST_F (HostCompression, Vst3LimitChangesNothingWithTheClipperOff)
{
    auto* limitOn = load (Format::vst3, rate, blockSize);
    auto* limitOff = load (Format::vst3, rate, blockSize);
    ASSERT_TRUE (limitOn != nullptr && limitOff != nullptr);
    for (auto* p : { limitOn, limitOff })
    {
        setText (*p, "output", "24.0");
        setText (*p, "clipDrive", "12.0");
        setText (*p, "clipOn", "Off");
    }
    setText (*limitOn, "limit", "On");
    setText (*limitOff, "limit", "Off");

    auto a = sine (2, 24000, 997.0, 0.9f);
    auto b = a;
    process (*limitOn, a);
    process (*limitOff, b);
    ASSERT_GT (peak (a, 2), 2.0f) << "the signal must be hot enough that a ceiling would show";

    // Flip the switch on one instance mid-stream: still no difference.
    setText (*limitOff, "limit", "On");
    auto c = sine (2, 24000, 503.0, 0.9f);
    auto d = c;
    process (*limitOn, c);
    process (*limitOff, d);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
        for (int i = 0; i < c.getNumSamples(); ++i)
            ASSERT_EQ (c.getSample (ch, i), d.getSample (ch, i)) << "after the switch, channel " << ch << " sample " << i;
    }
}

// Power off right after heavy compression, with a loud external side chain and the clipper
// driven: the main input comes out untouched from the first block after the switch.
TEST_F (HostCompression, Vst3PowerOffIsBitExactWhateverTheSettings)
{
    auto* plugin = loadWithSideChain (Set::stereo());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "input", "50.0");
    setText (*plugin, "clipDrive", "24.0");
    setText (*plugin, "externalSc", "On");
    setText (*plugin, "ratio", "All Buttons In");

    auto warmUp = probeAndSquare (2, 2, 12000, 0.5f, 0.9f);
    run (*plugin, warmUp);

    // Power off fades the chain out over 10 ms; from then on the input passes untouched.
    setText (*plugin, "power", "Off");
    auto fadeOut = probeAndSquare (2, 2, 2 * blockSize, 0.6f, 0.9f);
    run (*plugin, fadeOut);
    auto buffer = probeAndSquare (2, 2, 12000, 0.7f, 0.9f);
    buffer.applyGain (1, 0, buffer.getNumSamples(), -1.3f);
    const juce::AudioBuffer<float> input (buffer);
    run (*plugin, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

// With the side-chain bus disabled, switching the detector to the external input falls back to
// the main input: the output is the same as with the switch off.
TEST_F (HostCompression, Vst3ExternalDetectorWithoutSideChainBusUsesTheMainInput)
{
    auto* external = load (Format::vst3, rate, blockSize);
    auto* internal = load (Format::vst3, rate, blockSize);
    ASSERT_TRUE (external != nullptr && internal != nullptr);
    ASSERT_FALSE (external->getBus (true, 1)->isEnabled());
    setText (*external, "externalSc", "On");
    setText (*internal, "externalSc", "Off");

    auto a = sine (2, 24000, 997.0, 0.8f);
    const auto input = a;
    auto b = a;
    process (*external, a);
    process (*internal, b);
    EXPECT_LT (a.getRMSLevel (0, 12000, 12000), input.getRMSLevel (0, 12000, 12000) * 0.9f) << "not compressed";
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
