/*
 * Wraps a KorvexAudioProcessor so tests can drive it and read it back. The constructor fixes the
 * main and side-chain layouts and then prepares. set() moves parameters through their normalised
 * host path, and rawValues() reads them back in reference::Raw order so the same settings can feed
 * the reference chain. process() packs main channels, then side-chain channels, into one reused
 * buffer, runs processBlock once and copies only the main channels back. The two free functions
 * build deterministic test signals.
 */
#pragma once

// Drives KorvexAudioProcessor the way a host does: bus layout through setBusesLayout, parameters
// through their parameter objects, prepareToPlay, then processBlock on one buffer holding the
// main channels followed by the side-chain channels.

#include "Processor/KorvexAudioProcessor.h"
#include "ReferenceChain.h"

#include <memory>
#include <vector>

namespace korvex::test
{
// A snapshot of the processor's latest meter feed; thd carries the clipper activity value.
struct MeterValues
{
    float inputDb, outputDb, gainReductionDb, thd;
};

class ProcessorHarness
{
public:
    // mainChannels: 1 or 2; sideChainChannels: 0 (bus disabled), 1 or 2.
    explicit ProcessorHarness (int mainChannels = 2, int sideChainChannels = 0, double rate = 48000.0,
                               int maxBlock = 512)
        : processor (std::make_unique<KorvexAudioProcessor>()), sampleRate (rate)
    {
        auto layout = processor->getBusesLayout();
        const auto main = mainChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        // Input and output bus 0 share one channel set; input bus 1 is the side chain, disabled
        // when 0 channels are asked for.
        layout.inputBuses.getReference (0) = main;
        layout.outputBuses.getReference (0) = main;
        layout.inputBuses.getReference (1) = sideChainChannels == 0   ? juce::AudioChannelSet::disabled()
                                             : sideChainChannels == 1 ? juce::AudioChannelSet::mono()
                                                                      : juce::AudioChannelSet::stereo();
        // The layout must be accepted; only debug builds stop on a refusal.
        const bool accepted = processor->setBusesLayout (layout);
        jassert (accepted);
        juce::ignoreUnused (accepted);
        // Preparing after the layout sizes the processor for the final channel counts.
        prepare (maxBlock);
    }

    void prepare (int maxBlock)
    {
        // The rate and block size are set first, then prepareToPlay, the order a host uses.
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
        processor->prepareToPlay (sampleRate, maxBlock);
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor->parameterState.getParameter (id);
        jassert (parameter != nullptr);
        // The value is given in the parameter's own units and converted to 0..1, then set through
        // setValueNotifyingHost, the path host automation takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float raw (const char* id) const { return processor->parameterState.getRawParameterValue (id)->load(); }

    reference::Raw rawValues() const
    {
        // The order must match the members of reference::Raw, which are filled by position.
        return { raw ("input"), raw ("output"), raw ("attack"), raw ("release"), raw ("ratio"), raw ("scCutoff"),
                 raw ("power"), raw ("clipDrive"), raw ("clipOn"), raw ("limit"), raw ("externalSc") };
    }

    int mainChannels() const { return processor->getMainBusNumInputChannels(); }
    // The channel count of input bus 1, which is 0 while that bus is disabled.
    int sideChainChannels() const { return processor->getChannelCountOfBus (true, 1); }

    // Processes main (and side-chain) channel data in place, in one call.
    void process (std::vector<std::vector<float>>& main, const std::vector<std::vector<float>>& sideChain = {},
                  int offset = 0, int numSamples = -1)
    {
        if (numSamples < 0)
            numSamples = main.empty() ? 0 : (int) main[0].size() - offset;
        const int M = mainChannels(), S = sideChainChannels();
        // The buffer is reused across calls: channels 0 to M-1 hold main and M to M+S-1 the side
        // chain, following the processor's bus order.
        buffer.setSize (M + S, numSamples, false, false, true);
        for (int ch = 0; ch < M; ++ch)
            buffer.copyFrom (ch, 0, main[(size_t) ch].data() + offset, numSamples);
        for (int ch = 0; ch < S; ++ch)
        {
            // Side-chain channels with no supplied vector are zero-filled, so a stereo bus given
            // one vector gets silence on its second channel.
            if ((size_t) ch < sideChain.size())
                buffer.copyFrom (M + ch, 0, sideChain[(size_t) ch].data() + offset, numSamples);
            else
                buffer.clear (M + ch, 0, numSamples);
        }
        processor->processBlock (buffer, midi);
        // Only main channels are copied back; whatever the processor leaves in side-chain channels
        // is discarded.
        for (int ch = 0; ch < M; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + numSamples,
                       main[(size_t) ch].data() + offset);
    }

    MeterValues meters() const
    {
        const auto feeds = processor->meterFeeds.latest();
        return { feeds.inputDb, feeds.outputDb, feeds.gainReductionDb, feeds.clipActivity };
    }

    // ch must be below the number of channel models the processor holds.
    const korvex::FET1176Compressor& model (int ch) const { return processor->getChannelModels()[(size_t) ch]; }

    std::unique_ptr<KorvexAudioProcessor> processor;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Square wave of constant magnitude, alternating sign every sample.
inline std::vector<float> alternating (float magnitude, int length)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = (i % 2 == 0) ? magnitude : -magnitude;
    return v;
}

// A varied test signal: tones, noise, bursts, level sweeps and gaps of silence.
inline std::vector<float> variedSignal (int seed, int length, double rate = 48000.0, float scale = 1.0f)
{
    std::vector<float> v ((size_t) length);
    // The same seed gives the same signal, so runs repeat exactly.
    juce::Random random (seed);
    const double twoPi = juce::MathConstants<double>::twoPi;
    // f1 falls in 40 to 240 Hz and f2 in 300 to 3300 Hz.
    const double f1 = 40.0 + 200.0 * random.nextDouble(), f2 = 300.0 + 3000.0 * random.nextDouble();
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double section = std::fmod (t, 1.5);
        // The envelope follows |sin(0.7πt)|³ between 0.05 and 1.65.
        double env = 0.05 + 1.6 * std::pow (std::abs (std::sin (juce::MathConstants<double>::pi * t * 0.7)), 3.0);
        // Each 1.5 s cycle ends with 0.2 s where env is 0, so those samples are exactly 0.
        if (section > 1.3)
            env = 0.0; // gaps of digital silence
        // A noise burst restarts every 0.25 s and decays as exp(-25t): 0.1 s in it is about 0.08.
        const double burst = std::exp (-std::fmod (t, 0.25) * 25.0);
        // f2 is phase-modulated at 3 Hz, and the constant 0.05 adds a DC offset.
        const double s = 0.6 * std::sin (twoPi * f1 * t) + 0.3 * std::sin (twoPi * f2 * t + 0.5 * std::sin (twoPi * 3.0 * t))
                       + 0.5 * burst * (random.nextFloat() * 2.0f - 1.0f) + 0.05;
        v[(size_t) i] = (float) (scale * env * s);
    }
    return v;
}
} // namespace korvex::test
