// Clicks on parameter changes, measured through the built VST3 binary the way a DAW drives it.
//
// A 1 kHz sine at -24 and at -6 dBFS plays in 512-sample blocks at 48 kHz, first half a second
// at the defaults, then a second from the starting position; then one parameter jumps in a
// single host change (or a switch toggles), on a peak of the sine, where a step in level shows
// most. The figure
// is the largest sample-to-sample step of the output in the 100 ms after the change, divided by
// the larger of the largest step in the 100 ms before the change and in 100 ms of settled output
// long after it. A sine's own largest step is its slope; anything well above that is a click.
// A change must stay at or below 1.5.

#include "PluginHost.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

using namespace korvex::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int warmUp = 47 * blockSize;     // about 0.5 s at the defaults
constexpr int before = 94 * blockSize;     // about 1 s of settling before the change
constexpr int after = 235 * blockSize;     // about 2.5 s after it, the last 100 ms settled
constexpr int window = 4800;               // 100 ms
constexpr double allowed = 1.5;

struct Setting
{
    const char* id;
    float normalised;
};

struct Move
{
    const char* name;
    const char* id;
    float from, to;                        // normalised
    std::vector<Setting> setUp = {};       // other parameters, set before the run
    bool sideChain = false;                // a stereo side-chain bus playing 150 Hz at 0 dBFS
};

// Normalised positions: input -20..50 dB, output -40..24 dB, clip drive 0..24 dB, all linear;
// the ratio's six choices at index / 5; the skewed attack, release and cutoff end to end.
const std::vector<Move>& moves()
{
    static const std::vector<Move> list {
        { "Input 0 to +20 dB", "input", 20.0f / 70.0f, 40.0f / 70.0f },
        { "Input +20 to 0 dB", "input", 40.0f / 70.0f, 20.0f / 70.0f },
        { "Input -20 to +50 dB", "input", 0.0f, 1.0f },
        { "Output 0 to +12 dB", "output", 40.0f / 64.0f, 52.0f / 64.0f },
        { "Output +12 to 0 dB", "output", 52.0f / 64.0f, 40.0f / 64.0f },
        { "Output -40 to +24 dB", "output", 0.0f, 1.0f },
        { "Output +24 to -40 dB", "output", 1.0f, 0.0f },
        { "Clip Drive 0 to 12 dB", "clipDrive", 0.0f, 0.5f },
        { "Clip Drive 24 to 0 dB, soft", "clipDrive", 1.0f, 0.0f, { { "limit", 0.0f } } },
        { "Attack 0.02 to 0.8 ms", "attack", 0.0f, 1.0f },
        { "Attack 0.8 to 0.02 ms", "attack", 1.0f, 0.0f },
        { "Release 50 to 1100 ms", "release", 0.0f, 1.0f },
        { "Release 1100 to 50 ms", "release", 1.0f, 0.0f },
        { "Ratio 2:1 to All Buttons In", "ratio", 0.0f, 1.0f },
        { "Ratio All Buttons In to 2:1", "ratio", 1.0f, 0.0f },
        { "Ratio 4:1 to 20:1", "ratio", 0.2f, 0.8f },
        { "SC HPF 20 to 500 Hz", "scCutoff", 0.0f, 1.0f },
        { "SC HPF 500 to 20 Hz", "scCutoff", 1.0f, 0.0f },
        { "Power off", "power", 1.0f, 0.0f },
        { "Power on", "power", 0.0f, 1.0f },
        { "Clip On off, ceiling", "clipOn", 1.0f, 0.0f },
        { "Clip On on, ceiling", "clipOn", 0.0f, 1.0f },
        { "Clip On off, soft", "clipOn", 1.0f, 0.0f, { { "limit", 0.0f } } },
        { "Clip On on, soft", "clipOn", 0.0f, 1.0f, { { "limit", 0.0f } } },
        { "Limit off", "limit", 1.0f, 0.0f },
        { "Limit on", "limit", 0.0f, 1.0f },
        // With Output at +12 dB the clipper works hard, so its modes differ most.
        { "Limit off, Output +12 dB", "limit", 1.0f, 0.0f, { { "output", 52.0f / 64.0f } } },
        { "Limit on, Output +12 dB", "limit", 0.0f, 1.0f, { { "output", 52.0f / 64.0f } } },
        { "Clip On off, soft, Output +12 dB", "clipOn", 1.0f, 0.0f, { { "limit", 0.0f }, { "output", 52.0f / 64.0f } } },
        { "Clip On on, ceiling, Output +12 dB", "clipOn", 0.0f, 1.0f, { { "output", 52.0f / 64.0f } } },
        { "Ext SC on, no side chain", "externalSc", 0.0f, 1.0f },
        { "Ext SC off, no side chain", "externalSc", 1.0f, 0.0f },
        { "Ext SC on, loud side chain", "externalSc", 0.0f, 1.0f, {}, true },
        { "Ext SC off, loud side chain", "externalSc", 1.0f, 0.0f, {}, true },
    };
    return list;
}

struct Case
{
    size_t move;
    float levelDb;
};

std::vector<Case> cases()
{
    std::vector<Case> c;
    for (size_t m = 0; m < moves().size(); ++m)
        for (float level : { -24.0f, -6.0f })
            c.push_back ({ m, level });
    return c;
}

double largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    double largest = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        const float* x = b.getReadPointer (ch);
        for (int i = std::max (from, 1); i < to; ++i)
            largest = std::max (largest, (double) std::abs (x[i] - x[i - 1]));
    }
    return largest;
}

class HostSmoothness : public PluginTest, public ::testing::WithParamInterface<Case>
{
protected:
    juce::AudioPluginInstance* loadWithSideChain()
    {
        return loadVst3WithSideChain (juce::AudioChannelSet::stereo(), rate, blockSize);
    }

    // Plays the sine, makes the move at the block boundary `before` samples after the starting
    // position was set, and returns the output from there on.
    juce::AudioBuffer<float> play (const Move& move, float levelDb)
    {
        auto* plugin = move.sideChain ? loadWithSideChain() : load (Format::vst3, rate, blockSize);
        if (plugin == nullptr)
            return {};
        const int length = warmUp + before + after;
        const int channels = move.sideChain ? 4 : 2;
        const double w = juce::MathConstants<double>::twoPi * 1000.0 / rate;
        const double phase = juce::MathConstants<double>::halfPi - w * (warmUp + before);
        const float amplitude = juce::Decibels::decibelsToGain (levelDb);
        juce::AudioBuffer<float> buffer (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, ch < 2 ? amplitude * (float) std::sin (w * i + phase)
                                                : (float) std::sin (w * 0.15 * i));

        // In host blocks, every input channel (side chain included) given, in place.
        EXPECT_EQ (plugin->getTotalNumInputChannels(), channels);
        juce::MidiBuffer midi;
        const auto run = [&] (int start, int count)
        {
            for (int at = start; at < start + count; at += blockSize)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, at,
                                                juce::jmin (blockSize, start + count - at));
                plugin->processBlock (block, midi);
            }
        };
        run (0, warmUp);
        for (const auto& s : move.setUp)
            setParameter (*plugin, s.id, s.normalised);
        setParameter (*plugin, move.id, move.from);
        run (warmUp, before);
        setParameter (*plugin, move.id, move.to);
        run (warmUp + before, after);

        juce::AudioBuffer<float> out (2, before + after);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, 0, buffer, ch, warmUp, before + after);
        return out;
    }
};

TEST_P (HostSmoothness, OneHostChangeMakesNoClick)
{
    const auto c = GetParam();
    const auto& move = moves()[c.move];
    const auto out = play (move, c.levelDb);
    ASSERT_EQ (out.getNumSamples(), before + after);

    const double settledBefore = largestStep (out, before - window, before);
    const double settledAfter = largestStep (out, before + after - window, before + after);
    const double change = largestStep (out, before, before + window);
    const double settled = std::max (settledBefore, settledAfter);
    ASSERT_GT (settled, 0.0);
    const double figure = change / settled;

    std::ostringstream line;
    line << std::fixed << std::setprecision (2) << move.name << " at " << c.levelDb << " dBFS: " << figure << "x";
    std::cout << "[ figure   ] " << line.str() << "\n";
    RecordProperty ("figure", line.str());
    EXPECT_LE (figure, allowed) << move.name << " at " << c.levelDb << " dBFS: largest step " << change
                                << " after the change, " << settled << " settled";
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    std::string name = moves()[info.param.move].name;
    name += info.param.levelDb < -12.0f ? " at -24 dBFS" : " at -6 dBFS";
    for (auto& ch : name)
        if (! std::isalnum ((unsigned char) ch))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P (EveryControl, HostSmoothness, ::testing::ValuesIn (cases()), caseName);
} // namespace
