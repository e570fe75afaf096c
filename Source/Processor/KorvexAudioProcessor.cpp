/*
 * Runs the plug-in's audio side: a main bus and an optional sidechain feed one compressor model
 * per output channel, configured from the parameter table's raw values once per block.
 * prepareToPlay sizes and prepares the models and sets settingsJump. processBlock reads the
 * settings, applies them to each channel's model, processes the samples in place and publishes the
 * block's peaks to the meter feeds that the editor's displays read. State is saved as the
 * parameter tree's XML and restored through a checked text path, after which the next block jumps
 * straight to the restored settings.
 */
#include "Processor/KorvexAudioProcessor.h"

#include "Dsp/CompressorChain.h"
#include "Processor/StateRestore.h"

#include "Editor/KorvexAudioProcessorEditor.h"

namespace korvex
{
juce::AudioProcessorValueTreeState::ParameterLayout KorvexAudioProcessor::createParameterLayout()
{
    return params::createLayout();
}

KorvexAudioProcessor::KorvexAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "PARAMETERS", createParameterLayout())
{
}

juce::AudioProcessorEditor* KorvexAudioProcessor::createEditor()
{
    return new KorvexAudioProcessorEditor (*this);
}

// Accepts a main input that matches the main output, mono or stereo, with a sidechain that is
// absent, disabled (zero channels), mono or stereo; mono in with stereo out is refused.
bool KorvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    const auto mainOut = layouts.getMainOutputChannelSet();
    if (! isMonoOrStereo (mainOut))
        return false;

    if (layouts.getMainInputChannelSet() != mainOut)
        return false;

    if (layouts.inputBuses.size() < 2)
        return true;

    const auto& sideChain = layouts.inputBuses.getReference (1);
    return sideChain.size() == 0 || isMonoOrStereo (sideChain);
}

void KorvexAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // jmax keeps a negative count from wrapping in the size_t cast; processBlock never uses more
    // main channels than there are models.
    compressors.resize (static_cast<size_t> (juce::jmax (0, getTotalNumOutputChannels())));

    for (auto& channel : compressors)
        channel.prepare (sampleRate);
    settingsJump.store (true);
}

void KorvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Bus views by channel index into the host's buffer: no copies, no pointer tables.
    const int bufferChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    // A bus's channel count clipped to what the buffer holds from the bus's first channel: a bus
    // past the host's bus count gives 0, and a two-channel bus starting at index 3 of a
    // four-channel buffer gives 1.
    const auto busChannels = [&] (int bus)
    {
        if (bus >= getBusCount (true))
            return 0;
        const int first = getChannelIndexInProcessBlockBuffer (true, bus, 0);
        return juce::jlimit (0, juce::jmax (0, bufferChannels - first), getChannelCountOfBus (true, bus));
    };

    const int numMain = juce::jmin (busChannels (0), static_cast<int> (compressors.size()));
    const int numSideChain = busChannels (1);
    const int firstSideChain = numSideChain > 0 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;

    const BlockSettings settings (raw.read(), numSideChain > 0);

    // With nothing to process, the meters are set to their rest values rather than keeping the
    // previous block's.
    if (numMain == 0)
    {
        meterFeeds.publish (korvex::MeterFeeds::atRest());
        return;
    }

    // Channel tables on the stack: a main bus has at most two channels (bus rules), the
    // array bound only guards against a host breaking them.
    constexpr int maxChannels = 8;
    const int channels = juce::jmin (numMain, maxChannels);
    FET1176Compressor* models[maxChannels];
    float* samples[maxChannels];
    const float* sideChains[maxChannels];
    for (int ch = 0; ch < channels; ++ch)
    {
        models[ch] = &compressors[static_cast<size_t> (ch)];
        applySettings (*models[ch], settings);
        samples[ch] = buffer.getWritePointer (getChannelIndexInProcessBlockBuffer (true, 0, ch));
        // Each main channel takes the sidechain channel with its own index, or the last one when
        // there are fewer, so a mono sidechain keys both channels of a stereo main bus.
        sideChains[ch] = numSideChain > 0
                             ? buffer.getReadPointer (firstSideChain + juce::jmin (ch, numSideChain - 1))
                             : nullptr;
    }

    // exchange reads and clears the flag in one step, so a jump requested after this point is kept
    // for the next block; it runs after applySettings so the models land on this block's settings.
    if (settingsJump.exchange (false))
        for (int ch = 0; ch < channels; ++ch)
            models[ch]->jumpToSettings();

    BlockPeaks peaks;
    processChannels (models, channels, settings, samples, numSideChain > 0 ? sideChains : nullptr,
                     numSamples, peaks);

    // The meters show no reduction while powered off, and clipper activity only while both power
    // and the clipper are on, whatever processChannels measured.
    if (! settings.powerOn)
        peaks.gainReductionDb = 0.0f;
    if (! (settings.powerOn && settings.clipOn))
        peaks.clipActivity = 0.0f;
    meterFeeds.publish (peaks);
}

void KorvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameterState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KorvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Framing and text are checked here instead of by getXmlFromBinary, whose parser can read
    // past the block when damaged text ends in part of a multi-byte character.
    const auto text = stateBlockText (data, sizeInBytes);
    // A damaged block or text that is not XML leaves the current state as it was.
    if (! text.has_value())
        return;

    const auto xml = juce::parseXML (*text);
    if (xml == nullptr)
        return;

    // The next block then applies the restored values at once instead of ramping from the old
    // ones.
    parameterState.replaceState (sanitiseRestoredState (juce::ValueTree::fromXml (*xml), parameterState));
    settingsJump.store (true);
}
} // namespace korvex

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvex::KorvexAudioProcessor();
}
