#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "Dsp/CompressorChain.h"
#include "Processor/ParameterTable.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using namespace korvex;
using namespace korvex::test;

namespace
{
// The framework's own parameter for a table entry, built without any text functions: what
// hosts showed before the table supplied its texts.
std::unique_ptr<juce::RangedAudioParameter> frameworkDefault (const params::Parameter& p)
{
    const juce::ParameterID id { p.id, 0 };
    switch (p.kind)
    {
        case params::Kind::choice:
        {
            juce::StringArray labels;
            for (int i = 0; i <= (int) p.maximum; ++i)
                labels.add (p.choices[i]);
            return std::make_unique<juce::AudioParameterChoice> (id, p.name, labels, (int) p.defaultValue);
        }
        case params::Kind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, p.name, p.defaultValue > 0.5f);
        case params::Kind::continuous:
            break;
    }
    return std::make_unique<juce::AudioParameterFloat> (
        id, p.name, juce::NormalisableRange<float> (p.minimum, p.maximum, p.step, p.skew), p.defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (p.unit));
}

// Every field of the per-block values, in host order, as numbers.
std::array<float, params::count> fields (const params::Values& v)
{
    return { v.inputDb, v.outputDb, v.attackMs, v.releaseMs, (float) v.ratioIndex, v.scCutoffHz,
             v.powerOn ? 1.0f : 0.0f, v.clipDriveDb, v.clipOn ? 1.0f : 0.0f, v.limitOn ? 1.0f : 0.0f,
             v.externalSc ? 1.0f : 0.0f };
}
} // namespace

// The table supplies the texts hosts show; they must read exactly as the framework's defaults
// did, for every position and any length a host asks for. Typed text a host sends keeps the
// framework's reading, including what it makes of junk.
TEST (ParameterTable, HostTextsAndReadingsAreTheFrameworkDefaults)
{
    KorvexAudioProcessor processor;
    for (const auto* definition : params::all)
    {
        SCOPED_TRACE (definition->id);
        const auto reference = frameworkDefault (*definition);
        const auto& host = parameter (processor, definition->id);
        for (int step = 0; step <= 200; ++step)
        {
            const float position = (float) step / 200.0f;
            for (const int length : { 0, 3, 100 })
                EXPECT_EQ (host.getText (position, length), reference->getText (position, length))
                    << "position " << position << ", length " << length;
        }
        EXPECT_EQ (host.getLabel(), reference->getLabel());
        EXPECT_EQ (host.getNumSteps(), reference->getNumSteps());

        for (const char* text : { "0", "1", "5", "12:1", "All Buttons In", "all buttons in", "On", "off", "yes",
                                  "-3.5 dB", "0.3", "400", "abc", "" })
            EXPECT_FLOAT_EQ (host.getValueForText (text), reference->getValueForText (text)) << text;
    }
}

// Each field of the per-block values comes from its own parameter: moving one parameter
// changes exactly one field.
TEST (ParameterTable, BlockValuesAreReadByName)
{
    const std::array<float, params::count> moved { 12.5f, -6.3f, 0.3f, 400.0f, 5.0f, 150.0f,
                                                   0.0f, 6.2f, 0.0f, 0.0f, 1.0f };
    KorvexAudioProcessor reference;
    const auto defaults = fields (params::RawValues (reference.parameterState).read());

    for (const auto* definition : params::all)
    {
        SCOPED_TRACE (definition->id);
        const auto index = (size_t) definition->index;
        KorvexAudioProcessor processor;
        setParam (processor, definition->id, moved[index]);
        const auto read = fields (params::RawValues (processor.parameterState).read());

        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_NEAR (read[i], i == index ? moved[index] : defaults[i], 1.0e-5f) << "field " << i;
    }

    // A default-constructed set of values is the table's defaults.
    EXPECT_EQ (fields (params::Values {}), defaults);
}

TEST (ParameterTable, RatioIndexFromAnyRawValue)
{
    const struct { float raw; int index; } cases[] = {
        { 0.0f, 0 }, { 1.0f, 1 }, { 1.9f, 1 }, { 5.0f, 5 }, { 5.7f, 5 }, { 6.0f, 5 }, { 1.0e9f, 5 },
        { -1.0f, 0 }, { -0.5f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 5 }, { -std::numeric_limits<float>::infinity(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (params::ratio.choiceIndex (c.raw), c.index) << c.raw;

    EXPECT_EQ (params::ratios::clampIndex (-3), 0);
    EXPECT_EQ (params::ratios::clampIndex (9), params::ratios::allButtonsIn);
    EXPECT_FLOAT_EQ (params::ratios::ratioFor (9), 20.0f);
}

// Every entry is what the processor's parameter state holds: the table is the one source.
TEST (ParameterTable, LookupAndRawValuesCoverEveryParameter)
{
    KorvexAudioProcessor processor;
    const params::RawValues raw (processor.parameterState);
    for (const auto* definition : params::all)
    {
        SCOPED_TRACE (definition->id);
        EXPECT_EQ (params::find (definition->id), definition);
        EXPECT_EQ (raw.pointer (*definition), processor.parameterState.getRawParameterValue (definition->id));
        EXPECT_FLOAT_EQ (raw[*definition], definition->defaultValue);
    }
    EXPECT_EQ (params::find ("Input"), nullptr); // ids are case-sensitive
    EXPECT_EQ (params::find (""), nullptr);
}

// The per-block settings built from named values: gains, limited times, and the external
// detector only when the side-chain bus brings channels.
TEST (BlockSettingsFromValues, DerivesWhatTheChainUses)
{
    params::Values v;
    v.inputDb = 6.0f;
    v.outputDb = -100.0f;
    v.clipDriveDb = 20.0f;
    v.attackMs = 0.001f;
    v.releaseMs = 5000.0f;
    v.ratioIndex = 9;
    v.scCutoffHz = 150.0f;
    v.powerOn = false;
    v.clipOn = false;
    v.limitOn = false;
    v.externalSc = true;

    const BlockSettings withoutSideChain (v, false);
    EXPECT_NEAR (withoutSideChain.inputGain, std::pow (10.0f, 0.3f), 1.0e-5f);
    EXPECT_EQ (withoutSideChain.outputGain, 0.0f);
    EXPECT_NEAR (withoutSideChain.driveGain, 10.0f, 1.0e-4f);
    EXPECT_EQ (withoutSideChain.attackMs, params::attack.minimum);
    EXPECT_EQ (withoutSideChain.releaseMs, params::release.maximum);
    EXPECT_EQ (withoutSideChain.ratioIndex, params::ratios::allButtonsIn);
    EXPECT_EQ (withoutSideChain.cutoffHz, 150.0f);
    EXPECT_FALSE (withoutSideChain.powerOn);
    EXPECT_FALSE (withoutSideChain.clipOn);
    EXPECT_FALSE (withoutSideChain.ceilingMode);
    EXPECT_FALSE (withoutSideChain.externalDetector);

    EXPECT_TRUE (BlockSettings (v, true).externalDetector);

    const BlockSettings defaults (params::Values {}, true);
    EXPECT_EQ (defaults.ratioIndex, params::ratios::defaultIndex);
    EXPECT_EQ (defaults.inputGain, 1.0f);
    EXPECT_TRUE (defaults.powerOn && defaults.clipOn && defaults.ceilingMode);
    EXPECT_FALSE (defaults.externalDetector);
}
