#include "Processor/KorvexAudioProcessor.h"

#include "Dsp/CompressorChain.h"
#include "Processor/StateRestore.h"

#include "Editor/KorvexAudioProcessorEditor.h"

namespace korvex
{
namespace
{
juce::NormalisableRange<float> skewedRange (float min, float max, float step, float skew)
{
    return juce::NormalisableRange<float> (min, max, step, skew, false);
}

std::unique_ptr<juce::AudioParameterFloat> floatParam (const char* id, const char* name,
                                                       juce::NormalisableRange<float> range,
                                                       float defaultValue, const char* unit)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue,
                                                        juce::AudioParameterFloatAttributes().withLabel (unit));
}

std::unique_ptr<juce::AudioParameterBool> boolParam (const char* id, const char* name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout KorvexAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParam ("input", "Input", skewedRange (-20.0f, 50.0f, 0.1f, 1.0f), 0.0f, "dB"));
    layout.add (floatParam ("output", "Output", skewedRange (-40.0f, 24.0f, 0.1f, 1.0f), 0.0f, "dB"));
    layout.add (floatParam ("attack", "Attack", skewedRange (0.02f, 0.8f, 0.001f, 0.4f), 0.8f, "ms"));
    layout.add (floatParam ("release", "Release", skewedRange (50.0f, 1100.0f, 1.0f, 0.4f), 50.0f, "ms"));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "ratio", 0 }, "Ratio",
        juce::StringArray { "2:1", "4:1", "8:1", "12:1", "20:1", "All Buttons In" }, 1));
    layout.add (floatParam ("scCutoff", "SC HPF", skewedRange (20.0f, 500.0f, 1.0f, 0.35f), 20.0f, "Hz"));
    layout.add (boolParam ("power", "Power", true));
    layout.add (floatParam ("clipDrive", "Clip Drive", skewedRange (0.0f, 24.0f, 0.1f, 1.0f), 0.0f, "dB"));
    layout.add (boolParam ("clipOn", "Clip On", true));
    layout.add (boolParam ("limit", "Limit", true));
    layout.add (boolParam ("externalSc", "Ext SC", false));
    return layout;
}

KorvexAudioProcessor::KorvexAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    std::atomic<float>** raws[] = { &inputRaw, &outputRaw, &attackRaw, &releaseRaw, &ratioRaw, &scCutoffRaw,
                                    &powerRaw, &clipDriveRaw, &clipOnRaw, &limitRaw, &externalScRaw };
    for (size_t i = 0; i < parameterIds.size(); ++i)
    {
        *raws[i] = parameterState.getRawParameterValue (parameterIds[i]);
        jassert (*raws[i] != nullptr);
    }
}

KorvexAudioProcessor::~KorvexAudioProcessor()
{
    compressors.clear();
}

juce::AudioProcessorEditor* KorvexAudioProcessor::createEditor()
{
    return new KorvexAudioProcessorEditor (*this);
}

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
    compressors.resize (static_cast<size_t> (juce::jmax (0, getTotalNumOutputChannels())));

    for (auto& channel : compressors)
        channel.prepare (sampleRate);
    settingsJump.store (true);
}

void KorvexAudioProcessor::publishMeters (float inputDb, float outputDb, float gainReductionDb, float thd) noexcept
{
    meterInputDb.exchange (inputDb);
    meterOutputDb.exchange (outputDb);
    meterGainReductionDb.exchange (gainReductionDb);
    meterThd.exchange (thd);
}

void KorvexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Bus views by channel index into the host's buffer: no copies, no pointer tables.
    const int bufferChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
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

    const auto settings = BlockSettings::fromRaw (
        inputRaw->load(), outputRaw->load(), attackRaw->load(), releaseRaw->load(), ratioRaw->load(),
        scCutoffRaw->load(), powerRaw->load(), clipDriveRaw->load(), clipOnRaw->load(), limitRaw->load(),
        externalScRaw->load(), numSideChain > 0);

    if (numMain == 0)
    {
        publishMeters (-100.0f, -100.0f, 0.0f, 0.0f);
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
        sideChains[ch] = numSideChain > 0
                             ? buffer.getReadPointer (firstSideChain + juce::jmin (ch, numSideChain - 1))
                             : nullptr;
    }

    if (settingsJump.exchange (false))
        for (int ch = 0; ch < channels; ++ch)
            models[ch]->jumpToSettings();

    BlockPeaks peaks;
    processChannels (models, channels, settings, samples, numSideChain > 0 ? sideChains : nullptr,
                     numSamples, peaks);

    publishMeters (peaks.inputDb, peaks.outputDb,
                   settings.powerOn ? peaks.gainReductionDb : 0.0f,
                   settings.powerOn && settings.clipOn ? peaks.clipActivity : 0.0f);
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
    const auto text = korvex::stateBlockText (data, sizeInBytes);
    if (! text.has_value())
        return;

    const auto xml = juce::parseXML (*text);
    if (xml == nullptr)
        return;

    parameterState.replaceState (sanitiseRestoredState (juce::ValueTree::fromXml (*xml), parameterState));
    settingsJump.store (true);
}

} // namespace korvex

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvex::KorvexAudioProcessor();
}
