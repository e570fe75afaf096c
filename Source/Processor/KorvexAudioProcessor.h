#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "Dsp/FET1176Compressor.h"

#include <array>
#include <atomic>
#include <vector>

namespace korvex
{
class KorvexAudioProcessor : public juce::AudioProcessor
{
public:
    KorvexAudioProcessor();
    ~KorvexAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Korvex"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState parameterState;

    std::atomic<float> meterInputDb { -100.0f };
    std::atomic<float> meterOutputDb { -100.0f };
    std::atomic<float> meterGainReductionDb { 0.0f };
    std::atomic<float> meterThd { 0.0f };

    // One channel model per output channel; sized by prepareToPlay, read-only elsewhere.
    const std::vector<FET1176Compressor>& getChannelModels() const noexcept { return compressors; }

    // Parameter ids in host order.
    static constexpr std::array<const char*, 11> parameterIds {
        "input", "output", "attack", "release", "ratio", "scCutoff",
        "power", "clipDrive", "clipOn", "limit", "externalSc"
    };

private:
    void publishMeters (float inputDb, float outputDb, float gainReductionDb, float thd) noexcept;

    std::vector<FET1176Compressor> compressors;

    // Set by a preparation or a state restore: the next block applies its settings at once
    // instead of ramping to them.
    std::atomic<bool> settingsJump { true };

    std::atomic<float>* inputRaw = nullptr;
    std::atomic<float>* outputRaw = nullptr;
    std::atomic<float>* attackRaw = nullptr;
    std::atomic<float>* releaseRaw = nullptr;
    std::atomic<float>* ratioRaw = nullptr;
    std::atomic<float>* scCutoffRaw = nullptr;
    std::atomic<float>* powerRaw = nullptr;
    std::atomic<float>* clipDriveRaw = nullptr;
    std::atomic<float>* clipOnRaw = nullptr;
    std::atomic<float>* limitRaw = nullptr;
    std::atomic<float>* externalScRaw = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexAudioProcessor)
};
} // namespace korvex
