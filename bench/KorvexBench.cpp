// processBlock cost on stereo 48 kHz blocks of 512 samples with a music-like signal, in the
// modes that matter, next to juce::dsp::Compressor at comparable settings as the yardstick.
// Counters: ns per sample and channel, and the real-time factor (audio time / processing time),
// both from the CPU time of the benchmark thread (so a busy machine inflates them less than wall
// time would). Each timed block includes copying the next 512 input samples in, the same for all.
#include <benchmark/benchmark.h>

#include "Processor/KorvexAudioProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

using namespace korvex;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
// The signal is four seconds long; runBlocks wraps its read position so every 512-sample read ends
// inside it.
constexpr int signalLength = 4 * 48000; // 4 s, then it loops

// Bass, chords, a hi-hat-like noise and kick-like bursts with an envelope; the two channels
// differ so the detectors do not run in lockstep. Peaks around 0 dBFS, so the compressor works.
std::vector<float> makeMusicLikeSignal (int channel, int length)
{
    std::vector<float> out (static_cast<size_t> (length));
    // A fixed seed per channel makes each run play the same noise. channel also shifts the phase
    // of the bass and of one chord partial.
    juce::Random random (1234 + channel);
    const double twoPi = juce::MathConstants<double>::twoPi;
    float noiseState = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // beat restarts every 0.5 s. Each kick starts at 130 Hz, falls toward 50 Hz, and its level
        // decays as e^(-18 beat).
        const double beat = std::fmod (t, 0.5);
        const double kick = std::exp (-beat * 18.0) * std::sin (twoPi * (50.0 + 80.0 * std::exp (-beat * 30.0)) * beat);
        const double bass = 0.3 * std::sin (twoPi * 55.0 * t + 0.3 * channel);
        const double chord = 0.12 * (std::sin (twoPi * 220.0 * t) + std::sin (twoPi * 277.18 * t + channel)
                                     + std::sin (twoPi * 329.63 * t));
        const float white = random.nextFloat() * 2.0f - 1.0f;
        noiseState = 0.7f * noiseState + 0.3f * white;
        const double hat = (white - noiseState) * 0.2 * std::exp (-std::fmod (t, 0.125) * 40.0);
        // The swell runs between 0.2 and 1.0 with a 4 s period, the length of the signal.
        const double swell = 0.6 + 0.4 * std::sin (twoPi * 0.25 * t);
        out[static_cast<size_t> (i)] = static_cast<float> (swell * (0.8 * kick + bass + chord + hat));
    }
    return out;
}

// Built once through signal(). The side chain is seeded with 7, so it differs from both main
// channels.
struct Signal
{
    std::vector<float> channels[numChannels] { makeMusicLikeSignal (0, signalLength),
                                               makeMusicLikeSignal (1, signalLength) };
    std::vector<float> sideChain = makeMusicLikeSignal (7, signalLength);
};

const Signal& signal()
{
    static const Signal s;
    return s;
}

// value is in the parameter's real units and converted to 0..1 here, so ratio 5.0 means 5.0. id
// must name an existing parameter.
void setParameter (KorvexAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Uses the POSIX clock for CPU time of the calling thread only.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

// Example: 1000 blocks are 1,024,000 sample-channels and 10.67 s of audio. At 0.05 s of CPU time,
// that gives about 48.8 ns per sample-channel and a real-time factor of about 213.
void reportCounters (benchmark::State& state, int64_t blocks, double cpuSeconds)
{
    const double sampleChannels = static_cast<double> (blocks) * blockSize * numChannels;
    const double audioSeconds = static_cast<double> (blocks) * blockSize / sampleRate;
    state.counters["ns_per_sample_ch"] = cpuSeconds * 1.0e9 / sampleChannels;
    state.counters["realtime_factor"] = audioSeconds / cpuSeconds;
}

// buffer needs numChannels channels, plus one more after them when withSideChain is set. process
// runs once per iteration, after the copy.
template <typename Process>
void runBlocks (benchmark::State& state, juce::AudioBuffer<float>& buffer, bool withSideChain, Process&& process)
{
    const auto& s = signal();
    int position = 0;
    int64_t blocks = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, s.channels[ch].data() + position, blockSize);
        if (withSideChain)
            buffer.copyFrom (numChannels, 0, s.sideChain.data() + position, blockSize);
        // The modulus is 191,488, a multiple of 512, so position goes 0, 512, … 190,976 and back
        // to 0. The last read ends at 191,488 and never passes the signal.
        position = (position + blockSize) % (signalLength - blockSize);
        process();
        ++blocks;
        // Keeps the processed output observable so the work is not optimised away.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // The CPU time spans the whole loop, including the per-block copy, as the header notes.
    reportCounters (state, blocks, threadCpuSeconds() - cpuStart);
}

enum class Mode
{
    defaults,
    allButtonsInSoftClip,
    externalSideChain,
    sideChainHighPass,
    powerOff
};

void korvexProcessBlock (benchmark::State& state, Mode mode)
{
    KorvexAudioProcessor processor;
    const bool sideChain = mode == Mode::externalSideChain;
    // The side-chain bus is made mono and enabled before prepareToPlay, so the processor prepares
    // with it.
    if (sideChain)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
        processor.setBusesLayout (layout);
        setParameter (processor, "externalSc", 1.0f);
    }
    if (mode == Mode::allButtonsInSoftClip)
    {
        setParameter (processor, "ratio", 5.0f);
        setParameter (processor, "limit", 0.0f);
        setParameter (processor, "clipDrive", 6.0f);
    }
    if (mode == Mode::sideChainHighPass)
        setParameter (processor, "scCutoff", 120.0f);
    if (mode == Mode::powerOff)
        setParameter (processor, "power", 0.0f);

    // The rate and block size are set and the processor prepared only after the layout and
    // parameters above.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Sized from the processor's input channels, so in the side-chain mode channel numChannels can
    // hold the mono side chain.
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    runBlocks (state, buffer, sideChain, [&] { processor.processBlock (buffer, midi); });
}

// juce::dsp::Compressor at the Korvex defaults: threshold -12 dB, 4:1, 0.8 ms, 50 ms.
void juceCompressor (benchmark::State& state)
{
    juce::dsp::Compressor<float> compressor;
    compressor.setThreshold (-12.0f);
    compressor.setRatio (4.0f);
    compressor.setAttack (0.8f);
    compressor.setRelease (50.0f);
    compressor.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (numChannels) });

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    // The AudioBlock is built on each call over the same buffer and processes it in place.
    runBlocks (state, buffer, false, [&]
    {
        juce::dsp::AudioBlock<float> block (buffer);
        compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}
} // namespace

BENCHMARK_CAPTURE (korvexProcessBlock, defaults, Mode::defaults);
BENCHMARK_CAPTURE (korvexProcessBlock, allButtonsIn_softClip, Mode::allButtonsInSoftClip);
BENCHMARK_CAPTURE (korvexProcessBlock, externalSideChain, Mode::externalSideChain);
BENCHMARK_CAPTURE (korvexProcessBlock, sideChainHighPass, Mode::sideChainHighPass);
BENCHMARK_CAPTURE (korvexProcessBlock, powerOff, Mode::powerOff);
BENCHMARK (juceCompressor);

int main (int argc, char** argv)
{
    // Keeps the framework initialised for every benchmark and shuts it down when main returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
