#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "Dsp/FET1176Compressor.h"
#include "LookAndFeel/KorvexArt.h"
#include "Processor/MeterFeeds.h"
#include "Processor/ParameterTable.h"

#include <atomic>
#include <vector>

namespace korvex
{
class KorvexAudioProcessor : public juce::AudioProcessor
{
public:
    KorvexAudioProcessor();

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

    // Written at the end of every block; each display follows it with its own reader.
    korvex::MeterFeeds meterFeeds;

    // One channel model per output channel; sized by prepareToPlay, read-only elsewhere.
    const std::vector<FET1176Compressor>& getChannelModels() const noexcept { return compressors; }

private:
    // Keeps the windows' decoded art (decoded when a window first needs it) while this instance
    // lives, so closing and reopening the window does not decode it again. Shared by every
    // instance in the process, and gone with the last one, before the framework shuts down.
    juce::SharedResourcePointer<ArtLibrary> windowArt;

    std::vector<FET1176Compressor> compressors;

    // Set by a preparation or a state restore: the next block applies its settings at once
    // instead of ramping to them.
    std::atomic<bool> settingsJump { true };

    // Every parameter's raw value, read once per block by the audio thread.
    params::RawValues raw { parameterState };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexAudioProcessor)
};
} // namespace korvex
