/*
 * Checks the processor's declared buses and layout rules, its host-facing flags and single
 * program, and how channel models and meter feeds behave across prepareToPlay, processBlock and
 * releaseResources. Each layout case is built as main input, side chain and output, then checked
 * through both checkBusesLayoutSupported and setBusesLayout. The lifecycle tests show the order
 * that matters. prepareToPlay sizes the model list to the output channel count and keeps the
 * settings of models that remain. Parameter values reach the models only when a block runs.
 */
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"

#include <cmath>

using namespace korvex;
using namespace korvex::test;

namespace
{
using Set = juce::AudioChannelSet;

// Builds the layout in the processor's bus order: main input, then side chain, then the single
// output.
juce::AudioProcessor::BusesLayout layoutOf (Set in, Set sideChain, Set out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.inputBuses.add (sideChain);
    layout.outputBuses.add (out);
    return layout;
}

struct LayoutCase
{
    const char* name;
    Set in, sideChain, out;
    bool accepted;
};

// Accepted: matching mono or stereo main buses, with the side chain disabled, mono or stereo.
// Rejected: mismatched main buses, more than two channels on any bus, and a disabled input.
const LayoutCase layoutCases[] = {
    { "mono",                         Set::mono(),   Set::disabled(), Set::mono(),   true },
    { "stereo",                       Set::stereo(), Set::disabled(), Set::stereo(), true },
    { "stereo with mono side chain",  Set::stereo(), Set::mono(),     Set::stereo(), true },
    { "stereo with stereo side chain", Set::stereo(), Set::stereo(),  Set::stereo(), true },
    { "mono with stereo side chain",  Set::mono(),   Set::stereo(),   Set::mono(),   true },
    { "mono with mono side chain",    Set::mono(),   Set::mono(),     Set::mono(),   true },
    { "mono in, stereo out",          Set::mono(),   Set::disabled(), Set::stereo(), false },
    { "stereo in, mono out",          Set::stereo(), Set::disabled(), Set::mono(),   false },
    { "5.1 in and out",               Set::create5point1(), Set::disabled(), Set::create5point1(), false },
    { "quad in and out",              Set::quadraphonic(), Set::disabled(), Set::quadraphonic(), false },
    { "4-channel side chain",         Set::stereo(), Set::discreteChannels (4), Set::stereo(), false },
    { "LCR side chain",               Set::stereo(), Set::createLCR(), Set::stereo(), false },
    { "no output",                    Set::disabled(), Set::disabled(), Set::disabled(), false },
    { "input disabled",               Set::disabled(), Set::disabled(), Set::stereo(), false },
};
} // namespace

TEST (Buses, DeclaredBuses)
{
    KorvexAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (true, 1)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), Set::stereo());

    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    // The side chain is declared stereo but starts disabled, so the total input count covers only
    // the main bus: 2 channels.
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Buses, LayoutRules)
{
    KorvexAudioProcessor processor;
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        const auto layout = layoutOf (c.in, c.sideChain, c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);

        // The processor applies what it accepts and keeps its layout otherwise.
        const auto previous = processor.getBusesLayout();
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
        // previous is taken on each pass, so a rejected case is compared with whatever the last
        // accepted case left in place.
        EXPECT_TRUE (processor.getBusesLayout() == (c.accepted ? layout : previous));
    }
}

TEST (Buses, LayoutWithoutSideChainBus)
{
    KorvexAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::stereo());
    layout.outputBuses.add (Set::stereo());
    // A layout with no side-chain entry at all is judged on its main buses: stereo to stereo
    // passes, mono in with stereo out fails.
    EXPECT_TRUE (processor.isBusesLayoutSupported (layout));
    layout.inputBuses.getReference (0) = Set::mono();
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout));
}

//==============================================================================
TEST (Lifecycle, FreshMeterFeeds)
{
    KorvexAudioProcessor processor;
    const auto feeds = processor.meterFeeds.latest();
    // A new processor's feeds read as silence at -100 dB, with no gain reduction or clip activity,
    // and it holds no channel models until it is prepared.
    EXPECT_EQ (feeds.inputDb, -100.0f);
    EXPECT_EQ (feeds.outputDb, -100.0f);
    EXPECT_EQ (feeds.gainReductionDb, 0.0f);
    EXPECT_EQ (feeds.clipActivity, 0.0f);
    EXPECT_TRUE (processor.getChannelModels().empty());
}

TEST (Lifecycle, HostFacingFlags)
{
    KorvexAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Korvex");
    // Zero tail and latency, no MIDI in or out, float processing only, and no bypass parameter of
    // its own.
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (Lifecycle, OneProgramNamedDefault)
{
    KorvexAudioProcessor processor;
    // Non-default values make any reset caused by the program calls show up in the comparison.
    setAll (processor, unusualValues());
    const auto before = allValues (processor);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    // Selecting or renaming the program changes nothing.
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (allValues (processor), before);
}

TEST (Lifecycle, ProgramStateFallsBackToTheStateBlock)
{
    KorvexAudioProcessor source;
    setAll (source, unusualValues());
    juce::MemoryBlock programBlock, stateBlock;
    source.getCurrentProgramStateInformation (programBlock);
    source.getStateInformation (stateBlock);
    // The program block and the state block are the same bytes, so restoring either brings back
    // the full parameter set.
    EXPECT_EQ (programBlock, stateBlock);

    KorvexAudioProcessor target;
    target.setCurrentProgramStateInformation (programBlock.getData(), (int) programBlock.getSize());
    EXPECT_EQ (allValues (target), allValues (source));
}

TEST (Lifecycle, ChannelModelsFollowTheOutputChannelCount)
{
    KorvexAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (Set::stereo(), Set::disabled(), Set::stereo())));
    processor.prepareToPlay (48000.0, 256);
    // One model per output channel.
    ASSERT_EQ (processor.getChannelModels().size(), 2u);

    // A new channel starts with the model's own settings, not the parameters', until a block runs.
    const auto& fresh = processor.getChannelModels()[0];
    EXPECT_EQ (fresh.getSampleRate(), 48000.0);
    // The default model settings are ratio 4:1, attack 0.3 ms (14.4 samples at 48 kHz) and release
    // 300 ms (14400 samples).
    EXPECT_FLOAT_EQ (fresh.gainComputer.getRatio(), 4.0f);
    EXPECT_NEAR (fresh.ballistics.getAttackCoeff(), std::exp (-1.0 / (0.0003 * 48000.0)), 1.0e-6);
    EXPECT_NEAR (fresh.ballistics.getReleaseCoeff(), std::exp (-1.0 / (0.3 * 48000.0)), 1.0e-6);

    // A block brings the parameters into the models.
    setParam (processor, "attack", 0.3f);
    setParam (processor, "release", 400.0f);
    // Ratio is set by index: index 2, which reads back as 8:1 after the next preparation.
    setParam (processor, "ratio", 2.0f);
    setParam (processor, "scCutoff", 150.0f);
    // A silent buffer is enough for the block to copy the settings into each model.
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (const auto& model : processor.getChannelModels())
    {
        EXPECT_NEAR (model.getAttackMs(), 0.3f, 1.0e-6f);
        EXPECT_FLOAT_EQ (model.getReleaseMs(), 400.0f);
        EXPECT_EQ (model.gainComputer.getRatioIndex(), 2);
        EXPECT_FLOAT_EQ (model.highPass.getCutoff(), 150.0f);
    }

    // Mono: one model left, and it keeps its settings through the new preparation.
    processor.releaseResources();
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (Set::mono(), Set::disabled(), Set::mono())));
    // The kept model recomputes its coefficients at 44.1 kHz from its stored settings and starts
    // with no gain reduction.
    processor.prepareToPlay (44100.0, 128);
    ASSERT_EQ (processor.getChannelModels().size(), 1u);
    const auto& kept = processor.getChannelModels()[0];
    EXPECT_EQ (kept.getSampleRate(), 44100.0);
    EXPECT_NEAR (kept.getAttackMs(), 0.3f, 1.0e-6f);
    EXPECT_FLOAT_EQ (kept.getReleaseMs(), 400.0f);
    EXPECT_EQ (kept.gainComputer.getRatioIndex(), 2);
    EXPECT_FLOAT_EQ (kept.gainComputer.getRatio(), 8.0f);
    EXPECT_FLOAT_EQ (kept.highPass.getCutoff(), 150.0f);
    EXPECT_FALSE (kept.highPass.isBypassed());
    EXPECT_EQ (kept.ballistics.getGainReductionDb(), 0.0f);
    // At 44.1 kHz, 0.3 ms spans 13.23 samples and 400 ms spans 17640, so both coefficients differ
    // from their 48 kHz values.
    EXPECT_NEAR (kept.ballistics.getAttackCoeff(), std::exp (-1.0 / (0.0003 * 44100.0)), 1.0e-6);
    EXPECT_NEAR (kept.ballistics.getReleaseCoeff(), std::exp (-1.0 / (0.4 * 44100.0)), 1.0e-6);
    // The colour blocker follows the new rate; 0.99715 is the value DcBlockerCoefficient expects
    // at 44.1 kHz.
    EXPECT_NEAR (kept.colour.getBlockerCoeff(), 0.99715f, 1.0e-5f);

    // And back to stereo: the new second model is a default one.
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (Set::stereo(), Set::disabled(), Set::stereo())));
    processor.prepareToPlay (48000.0, 128);
    ASSERT_EQ (processor.getChannelModels().size(), 2u);
    EXPECT_NEAR (processor.getChannelModels()[0].getAttackMs(), 0.3f, 1.0e-6f);
    EXPECT_FLOAT_EQ (processor.getChannelModels()[0].getReleaseMs(), 400.0f);
    // Model 0 keeps the parameter values; model 1 has the defaults (300 ms release, ratio index 1)
    // because no block has run since the layout change.
    EXPECT_FLOAT_EQ (processor.getChannelModels()[1].getReleaseMs(), 300.0f);
    EXPECT_EQ (processor.getChannelModels()[1].gainComputer.getRatioIndex(), 1);
}

TEST (Lifecycle, SettingsAndMetersSurviveReleaseAndPrepare)
{
    KorvexAudioProcessor processor;
    setAll (processor, unusualValues());
    processor.prepareToPlay (48000.0, 64);

    // Power is set to 1 after setAll, so this block runs with power on whatever the unusual values
    // chose.
    setParam (processor, "power", 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.2f * (float) i));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    const float inputDb = processor.meterFeeds.latest().inputDb;
    EXPECT_GT (inputDb, -10.0f);

    const auto values = allValues (processor);
    processor.releaseResources();
    processor.prepareToPlay (96000.0, 64);
    // Neither releaseResources nor preparing at a new rate changes the parameters or the last
    // published meter block.
    EXPECT_EQ (allValues (processor), values);
    EXPECT_EQ (processor.meterFeeds.latest().inputDb, inputDb);
}

TEST (Lifecycle, TailAndLatencyStayZeroAfterPreparation)
{
    KorvexAudioProcessor processor;
    // Preparation leaves the tail and the latency at zero.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}
