/*
 * Checks the parameters as a host sees them against the expected rows kept here: their count and
 * order of ids, the float ranges, skews, steps, defaults and labels, how values snap and print,
 * how typed text parses, the ratio choices, the switches, and that raw values stay in parameter
 * units. Every test builds its own processor, so parameter changes in one test never reach
 * another. The local lookup throws on an unknown id, so a missing parameter ends that test with an
 * error instead of a null dereference.
 */
#include <gtest/gtest.h>

#include "Processor/KorvexAudioProcessor.h"

#include <cmath>

using namespace korvex;

namespace
{
// Throws rather than returning null, so each caller can use the reference without a check.
juce::RangedAudioParameter& parameter (KorvexAudioProcessor& processor, const char* id)
{
    auto* p = processor.parameterState.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

// One row of the host-facing parameter table.
struct FloatRow
{
    const char* id;
    const char* name;
    float min, max, step, skew, defaultValue;
    const char* label;
    // The text a host shows at the default, with as many decimals as the step has.
    const char* defaultText;
};

// Expected rows for each float parameter; a skew under 1 gives more of the control's travel to the
// low end of the range.
const FloatRow floatRows[] = {
    { "input",     "Input",      -20.0f, 50.0f,   0.1f,   1.0f,  0.0f,  "dB", "0.0" },
    { "output",    "Output",     -40.0f, 24.0f,   0.1f,   1.0f,  0.0f,  "dB", "0.0" },
    { "attack",    "Attack",     0.02f,  0.8f,    0.001f, 0.4f,  0.8f,  "ms", "0.800" },
    { "release",   "Release",    50.0f,  1100.0f, 1.0f,   0.4f,  50.0f, "ms", "50" },
    { "scCutoff",  "SC HPF",     20.0f,  500.0f,  1.0f,   0.35f, 20.0f, "Hz", "20" },
    { "clipDrive", "Clip Drive", 0.0f,   24.0f,   0.1f,   1.0f,  0.0f,  "dB", "0.0" },
};

struct BoolRow
{
    const char* id;
    const char* name;
    bool defaultValue;
};

// Expected names and defaults of the on/off parameters, which all read as On or Off.
const BoolRow boolRows[] = {
    { "power",      "Power",   true },
    { "clipOn",     "Clip On", true },
    { "limit",      "Limit",   true },
    { "externalSc", "Ext SC",  false },
};
} // namespace

TEST (Parameters, HostOrderAndIds)
{
    KorvexAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 11);
    for (int i = 0; i < params.size(); ++i)
    {
        // getParameters yields base pointers, so the id is only reachable after a cast; a null
        // result means a parameter without an id.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (KorvexAudioProcessor::parameterIds[(size_t) i]));
    }
}

TEST (Parameters, HostOrderMatchesTheTable)
{
    // Spelled out in place, so a changed order fails here even if the processor's own id array
    // changes along with it.
    const char* expected[] = { "input", "output", "attack", "release", "ratio", "scCutoff",
                               "power", "clipDrive", "clipOn", "limit", "externalSc" };
    KorvexAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 11);
    for (int i = 0; i < 11; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (expected[i])) << "position " << i;
        EXPECT_EQ (withId->getVersionHint(), 0) << expected[i];
        EXPECT_TRUE (withId->isAutomatable()) << expected[i];
        EXPECT_FALSE (withId->isMetaParameter()) << expected[i];
    }
}

TEST (Parameters, FloatRangesDefaultsAndLabels)
{
    KorvexAudioProcessor processor;
    for (const auto& row : floatRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (processor, row.id));
        ASSERT_NE (p, nullptr) << "not a float parameter";

        EXPECT_EQ (p->getName (100), juce::String (row.name));
        EXPECT_EQ (p->getLabel(), juce::String (row.label));

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min);
        EXPECT_FLOAT_EQ (range.end, row.max);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        // Only one-sided skew is expected; a symmetric skew would move the mid positions checked
        // below.
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        const juce::AudioProcessorParameter& host = *p;
        // The default is checked twice, as the stored value and as the host's normalised default
        // converted back to units.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (host.getDefaultValue()), row.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (row.defaultText));
    }
}

TEST (Parameters, SkewedMidPositions)
{
    KorvexAudioProcessor processor;
    // Mid position maps to min + (max - min) * 0.5^(1/skew); for attack that is 0.02 + 0.78 *
    // 0.5^2.5 = 0.158, and for release 50 + 1050 * 0.177 = 236.
    const struct { const char* id; float mid; float tolerance; } cases[] = {
        { "attack",   0.158f, 0.002f },  // about 0.16 ms
        { "release",  236.0f, 1.0f },    // about 236 ms
        { "scCutoff", 86.0f,  1.0f },    // about 86 Hz
        { "input",    15.0f,  0.001f },  // linear: the arithmetic middle
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        EXPECT_NEAR (p.convertFrom0to1 (0.5f), c.mid, c.tolerance);
    }

    // The position formula itself: p = ((v - min) / (max - min)) ^ skew.
    auto& attack = parameter (processor, "attack");
    // 0.41 sits halfway through attack's 0.78 ms span, so it lands at position 0.5^0.4 = 0.758.
    EXPECT_NEAR (attack.convertTo0to1 (0.41f), std::pow ((0.41f - 0.02f) / 0.78f, 0.4f), 1.0e-5f);
}

TEST (Parameters, ValuesSnapToTheStep)
{
    KorvexAudioProcessor processor;
    // Values round to the nearest step: 86.6 Hz goes up to 87, 400.4 ms goes down to 400.
    const struct { const char* id; float typed; float expected; } cases[] = {
        { "input",   3.14159f,  3.1f },
        { "attack",  0.31234f,  0.312f },
        { "release", 400.4f,    400.0f },
        { "scCutoff", 86.6f,    87.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (p.convertTo0to1 (c.typed));
        // Reading back through getValue shows that the stored value, not just the typed one, sits
        // on the step.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.expected, 1.0e-4f);
    }
}

TEST (Parameters, ValueTextsFollowTheStepDecimals)
{
    KorvexAudioProcessor processor;
    // -3.24 dB first snaps to -3.2 on the 0.1 step, then prints with one decimal.
    const struct { const char* id; float value; const char* text; } cases[] = {
        { "input",     -3.24f, "-3.2" },  // one decimal for 0.1 steps (value snaps first)
        { "output",    12.0f,  "12.0" },
        { "attack",    0.3f,   "0.300" }, // three decimals for 0.001 steps
        { "attack",    0.02f,  "0.020" },
        { "release",   400.0f, "400" },   // none for whole steps
        { "scCutoff",  150.0f, "150" },
        { "clipDrive", 6.2f,   "6.2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        auto& p = parameter (processor, c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 100), juce::String (c.text));
    }
}

TEST (Parameters, TypedNumbersParseBack)
{
    KorvexAudioProcessor processor;
    const struct { const char* id; const char* text; float expected; } cases[] = {
        { "attack",   "0.3",  0.3f },
        { "release",  "400",  400.0f },
        { "input",    "-7.5", -7.5f },
        { "scCutoff", "1000", 500.0f }, // typed past the end lands on the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.expected, 1.0e-4f);
    }
}

TEST (Parameters, RatioChoices)
{
    KorvexAudioProcessor processor;
    auto* ratio = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "ratio"));
    ASSERT_NE (ratio, nullptr);
    juce::AudioProcessorParameter& host = *ratio; // as the host sees it
    EXPECT_EQ (ratio->getName (100), "Ratio");
    EXPECT_EQ (ratio->getLabel(), "");
    EXPECT_EQ (ratio->choices, juce::StringArray ({ "2:1", "4:1", "8:1", "12:1", "20:1", "All Buttons In" }));
    EXPECT_EQ (ratio->getIndex(), 1);
    EXPECT_EQ (ratio->getCurrentValueAsText(), "4:1");
    // Six choices give six host steps, one for each ratio.
    EXPECT_EQ (host.getNumSteps(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (host.getText (ratio->convertTo0to1 ((float) i), 100), ratio->choices[i]);

    // A ratio typed in the host.
    const auto typed = host.getValueForText ("12:1");
    // The choice parameter holds the index in its own units, so 12:1, the fourth choice, converts
    // to 3.
    EXPECT_FLOAT_EQ (ratio->convertFrom0to1 (typed), 3.0f);
    ratio->setValueNotifyingHost (typed);
    EXPECT_EQ (ratio->getIndex(), 3);
    // The raw value seen by the audio thread is that same index, stored as a float.
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("ratio")->load(), 3.0f);

    EXPECT_FLOAT_EQ (ratio->convertFrom0to1 (host.getValueForText ("All Buttons In")), 5.0f);
}

TEST (Parameters, Switches)
{
    KorvexAudioProcessor processor;
    for (const auto& row : boolRows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterBool*> (&parameter (processor, row.id));
        ASSERT_NE (p, nullptr) << "not a bool parameter";
        juce::AudioProcessorParameter& host = *p;
        EXPECT_EQ (p->getName (100), juce::String (row.name));
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->get(), row.defaultValue);
        // A host's normalised default of at least 0.5 reads as on.
        EXPECT_EQ (host.getDefaultValue() >= 0.5f, row.defaultValue);
        EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue (row.id)->load(), row.defaultValue ? 1.0f : 0.0f);
        EXPECT_EQ (host.getText (1.0f, 100), "On");
        EXPECT_EQ (host.getText (0.0f, 100), "Off");
        EXPECT_FLOAT_EQ (host.getValueForText ("Off"), 0.0f);
        EXPECT_FLOAT_EQ (host.getValueForText ("On"), 1.0f);
    }
}

TEST (Parameters, RawValuesAreInParameterUnits)
{
    KorvexAudioProcessor processor;
    auto& attack = parameter (processor, "attack");
    attack.setValueNotifyingHost (attack.convertTo0to1 (0.3f));
    // Attack goes through the skewed normalised form and back, so a small tolerance is allowed;
    // release's whole-step value compares exactly.
    EXPECT_NEAR (processor.parameterState.getRawParameterValue ("attack")->load(), 0.3f, 1.0e-6f);

    auto& release = parameter (processor, "release");
    release.setValueNotifyingHost (release.convertTo0to1 (400.0f));
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("release")->load(), 400.0f);
}
