#include <gtest/gtest.h>

#include "Dsp/FET1176Compressor.h"

#include <cmath>

using namespace korvex;

namespace
{
FET1176Compressor channelAt (double sampleRate, float attackMs, float releaseMs, int ratioIndex)
{
    FET1176Compressor c;
    c.sampleRate = sampleRate;
    c.attackMs = attackMs;
    c.releaseMs = releaseMs;
    c.ratioIndex = ratioIndex;
    c.updateTimeCoeffs();
    return c;
}

struct TimeCase
{
    const char* name;
    double rate;
    float attackMs, releaseMs;
    int ratioIndex;
    double attackCoeff, releaseCoeff;
};

// Expected values from the rule coeff = exp(-1 / (seconds * rate)), with the All Buttons In
// scaling (attack x0.4, release x0.5) and the floors (1 us attack, 5 ms release).
const TimeCase timeCases[] = {
    { "4:1 at 48k",                48000.0, 0.8f,  50.0f,  1, 0.97429,  0.999583 },
    { "All Buttons In at 48k",     48000.0, 0.8f,  50.0f,  5, 0.93697,  0.999167 },
    { "2:1 unscaled",              48000.0, 0.8f,  50.0f,  0, 0.97429,  0.999583 },
    { "20:1 unscaled",             48000.0, 0.8f,  50.0f,  4, 0.97429,  0.999583 },
    { "fastest attack at 44.1k",   44100.0, 0.02f, 1100.0f, 1, std::exp (-1.0 / (0.00002 * 44100.0)), std::exp (-1.0 / (1.1 * 44100.0)) },
    { "attack floor of 1 us",      48000.0, 0.0005f, 50.0f, 1, std::exp (-1.0 / (0.000001 * 48000.0)), 0.999583 },
    { "release floor of 5 ms",     48000.0, 0.8f,  4.0f,   1, 0.97429,  std::exp (-1.0 / (0.005 * 48000.0)) },
    { "All Buttons In release 8 ms hits the floor", 48000.0, 0.8f, 8.0f, 5, 0.93697, std::exp (-1.0 / (0.005 * 48000.0)) },
};
} // namespace

TEST (TimeCoefficients, Table)
{
    for (const auto& c : timeCases)
    {
        SCOPED_TRACE (c.name);
        const auto channel = channelAt (c.rate, c.attackMs, c.releaseMs, c.ratioIndex);
        EXPECT_NEAR (channel.attackCoeff, c.attackCoeff, 1.0e-5);
        EXPECT_NEAR (channel.releaseCoeff, c.releaseCoeff, 1.0e-6);
    }
}

TEST (TimeCoefficients, AllButtonsInRunsFasterThanTheKnobs)
{
    // 0.8 ms / 50 ms in All Buttons In equals 0.32 ms / 25 ms in any other mode.
    const auto scaled = channelAt (48000.0, 0.8f, 50.0f, 5);
    const auto plain = channelAt (48000.0, 0.32f, 25.0f, 1);
    EXPECT_NEAR (scaled.attackCoeff, plain.attackCoeff, 1.0e-6);
    EXPECT_NEAR (scaled.releaseCoeff, plain.releaseCoeff, 1.0e-7);
}

TEST (TimeCoefficients, PrepareKeepsSettingsAndResetsState)
{
    FET1176Compressor c;
    c.attackMs = 0.8f;
    c.releaseMs = 50.0f;
    c.ratioIndex = 5;
    c.ratioValue = 99.0f;
    c.gainReductionDb = 12.0f;
    c.dcPrevIn = c.dcPrevOut = c.clipMeter = c.lastClipOut = 0.5f;
    c.prepare (48000.0, korvex::dcBlockerCoeff (48000.0));

    EXPECT_EQ (c.sampleRate, 48000.0);
    EXPECT_FLOAT_EQ (c.ratioValue, 20.0f);
    EXPECT_NEAR (c.attackCoeff, 0.93697, 1.0e-5);
    EXPECT_NEAR (c.releaseCoeff, 0.999167, 1.0e-6);
    EXPECT_EQ (c.gainReductionDb, 0.0f);
    EXPECT_EQ (c.dcPrevIn, 0.0f);
    EXPECT_EQ (c.dcPrevOut, 0.0f);
    EXPECT_EQ (c.clipMeter, 0.0f);
    EXPECT_EQ (c.lastClipOut, 0.0f);
    EXPECT_NEAR (c.dcCoeff, std::exp (-2.0 * juce::MathConstants<double>::pi * 20.0 / 48000.0), 1.0e-6);
    EXPECT_FALSE (c.scCoeffsDirty);
}

TEST (TimeCoefficients, DcBlockerCoefficient)
{
    EXPECT_NEAR (korvex::dcBlockerCoeff (44100.0), 0.99715f, 1.0e-5f);
    EXPECT_NEAR (korvex::dcBlockerCoeff (96000.0), std::exp (-125.66371 / 96000.0), 1.0e-6);
}

//==============================================================================
namespace
{
FET1176Compressor designedAt (double rate, float cutoffHz)
{
    FET1176Compressor c;
    c.sampleRate = rate;
    c.scCutoffHz = cutoffHz;
    c.updateScCoeffs();
    return c;
}

void expectHighPass (const FET1176Compressor& c, double rate, float cornerHz)
{
    ASSERT_NE (c.scFilter.coefficients, nullptr);
    const auto& got = c.scFilter.coefficients->coefficients;
    ASSERT_EQ (got.size(), 5);

    const auto reference = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, cornerHz);
    const auto& want = reference->coefficients;
    ASSERT_EQ (want.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (got[i], want[i], 2.0e-6f * (1.0f + std::abs (want[i]))) << "coefficient " << i;

    // Butterworth: -3 dB at the corner, open at Nyquist, closed at DC.
    EXPECT_NEAR (c.scFilter.coefficients->getMagnitudeForFrequency (cornerHz, rate), std::sqrt (0.5), 2.0e-3);
    EXPECT_NEAR (c.scFilter.coefficients->getMagnitudeForFrequency (rate * 0.4999, rate), 1.0, 2.0e-3);
    EXPECT_LT (c.scFilter.coefficients->getMagnitudeForFrequency (1.0, rate), 0.01);
}
} // namespace

TEST (SideChainFilter, BypassAtAndBelowTheBottom)
{
    for (const float cutoff : { 20.0f, 20.01f, 15.0f, 0.0f })
    {
        SCOPED_TRACE (cutoff);
        const auto c = designedAt (48000.0, cutoff);
        EXPECT_TRUE (c.scFilterBypassed);
        EXPECT_FALSE (c.scCoeffsDirty);
        expectHighPass (c, 48000.0, juce::jmax (20.0f, cutoff)); // designed anyway, just not run
    }
}

TEST (SideChainFilter, DesignsTable)
{
    const struct { double rate; float cutoff; float corner; } cases[] = {
        { 48000.0, 20.02f, 20.02f },
        { 48000.0, 20.5f,  20.5f },
        { 48000.0, 86.0f,  86.0f },
        { 44100.0, 500.0f, 500.0f },   // the top of the range is used unchanged
        { 96000.0, 150.0f, 150.0f },
        { 1000.0,  500.0f, 450.0f },   // limited to 0.45 times the rate
        { 800.0,   400.0f, 360.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.cutoff) + " Hz at " + juce::String (c.rate));
        const auto channel = designedAt (c.rate, c.cutoff);
        EXPECT_FALSE (channel.scFilterBypassed);
        EXPECT_FALSE (channel.scCoeffsDirty);
        expectHighPass (channel, c.rate, c.corner);
    }
}

TEST (SideChainFilter, FormulaOfTheDesign)
{
    const double rate = 48000.0;
    const float fc = 300.0f;
    const auto channel = designedAt (rate, fc);
    const double k = std::tan (juce::MathConstants<double>::pi * fc / rate);
    const double n = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
    const double expected[] = { n, -2.0 * n, n, 2.0 * n * (k * k - 1.0), n * (1.0 - std::sqrt (2.0) * k + k * k) };
    const auto& got = channel.scFilter.coefficients->coefficients;
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (got[i], expected[i], 1.0e-6) << i;
}

TEST (SideChainFilter, RedesignKeepsTheFilterState)
{
    FET1176Compressor c;
    c.scCutoffHz = 100.0f;
    c.prepare (48000.0, korvex::dcBlockerCoeff (48000.0));
    ASSERT_FALSE (c.scFilterBypassed);

    for (int i = 0; i < 64; ++i)
        c.scFilter.processSample (i % 2 == 0 ? 1.0f : -0.25f);

    auto* coefficientsBefore = c.scFilter.coefficients.get();
    c.scCutoffHz = 200.0f;
    c.scCoeffsDirty = true;
    c.updateScCoeffs();
    EXPECT_EQ (c.scFilter.coefficients.get(), coefficientsBefore); // loaded into the same set
    expectHighPass (c, 48000.0, 200.0f);

    // With zero input, a filter whose state was cleared stays silent; this one rings on.
    const float y = c.scFilter.processSample (0.0f);
    EXPECT_NE (y, 0.0f);
}
