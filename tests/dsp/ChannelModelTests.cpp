// The channel model on its own: time coefficients, side-chain filter design and preparation.

#include "Dsp/FET1176Compressor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvex;

namespace
{
FET1176Compressor prepared (double rate, int ratioIndex = 1, float attackMs = 0.8f, float releaseMs = 50.0f,
                            float cutoffHz = 20.0f)
{
    FET1176Compressor c;
    c.ratioIndex = ratioIndex;
    c.attackMs = attackMs;
    c.releaseMs = releaseMs;
    c.scCutoffHz = cutoffHz;
    c.prepare (rate, korvex::dcBlockerCoeff (rate));
    return c;
}

struct Times
{
    int ratioIndex;
    float attackMs, releaseMs;
    double attackCoeff, releaseCoeff;
};

class TimeCoefficients : public ::testing::TestWithParam<Times>
{
};

TEST_P (TimeCoefficients, At48kHz)
{
    const auto t = GetParam();
    const auto c = prepared (48000.0, t.ratioIndex, t.attackMs, t.releaseMs);
    EXPECT_NEAR (c.attackCoeff, t.attackCoeff, 1.0e-5);
    EXPECT_NEAR (c.releaseCoeff, t.releaseCoeff, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, TimeCoefficients,
    ::testing::Values (Times { 1, 0.8f, 50.0f, 0.97429, 0.999583 },               // 4:1
                       Times { 5, 0.8f, 50.0f, 0.93697, 0.999167 },               // All Buttons In: 0.32 ms, 25 ms
                       Times { 5, 0.002f, 8.0f, std::exp (-1.0 / (1e-6 * 48000)), // floors: 1 us and 5 ms
                               std::exp (-1.0 / (0.005 * 48000)) }));

struct Design
{
    double rate;
    float cutoff;
    bool bypassed;
    double corner;
};

class SideChainDesign : public ::testing::TestWithParam<Design>
{
};

// The design is the framework's second-order Butterworth high-pass at the (clamped) corner.
TEST_P (SideChainDesign, MatchesTheFrameworkHighPass)
{
    const auto d = GetParam();
    auto c = prepared (d.rate, 1, 0.8f, 50.0f, d.cutoff);
    EXPECT_EQ (c.scFilterBypassed, d.bypassed);
    EXPECT_FALSE (c.scCoeffsDirty);
    ASSERT_NE (c.scFilterState(), nullptr); // second order from preparation on

    const auto expected = juce::dsp::IIR::Coefficients<double>::makeHighPass (d.rate, d.corner);
    const float* k = c.scFilter.coefficients->getRawCoefficients();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (k[i], expected->coefficients[i], 2.0e-5) << i;
}

INSTANTIATE_TEST_SUITE_P (Cases, SideChainDesign,
                          ::testing::Values (Design { 48000.0, 20.0f, true, 20.0 }, Design { 48000.0, 20.01f, true, 20.01 },
                                             Design { 48000.0, 20.02f, false, 20.02 },
                                             Design { 44100.0, 500.0f, false, 500.0 },
                                             Design { 1000.0, 500.0f, false, 450.0 },
                                             Design { 48000.0, 5.0f, true, 20.0 }));

TEST (SideChainDesign, RedesignKeepsTheCoefficientSetAndTheFilterState)
{
    auto c = prepared (48000.0, 1, 0.8f, 50.0f, 100.0f);
    for (int i = 0; i < 100; ++i)
        c.scFilter.processSample (i % 2 == 0 ? 0.5f : -0.25f);
    const float s0 = c.scFilterState()[0], s1 = c.scFilterState()[1];
    const auto* set = c.scFilter.coefficients.get();
    const float* raw = set->getRawCoefficients();

    c.scCutoffHz = 300.0f;
    c.updateScCoeffs();
    EXPECT_EQ (c.scFilter.coefficients.get(), set);
    EXPECT_EQ (c.scFilter.coefficients->getRawCoefficients(), raw);
    EXPECT_EQ (c.scFilterState()[0], s0);
    EXPECT_EQ (c.scFilterState()[1], s1);
}

TEST (Preparation, ResetsRunningStateAndKeepsSettings)
{
    auto c = prepared (48000.0, 3, 0.5f, 200.0f, 150.0f);
    c.gainReductionDb = 9.0f;
    c.dcPrevIn = c.dcPrevOut = 0.3f;
    c.clipMeter = 0.7f;
    c.lastClipOut = 0.9f;
    c.inputGain = 2.0f;
    c.scFilter.processSample (1.0f);

    c.prepare (44100.0, korvex::dcBlockerCoeff (44100.0));
    EXPECT_EQ (c.gainReductionDb, 0.0f);
    EXPECT_EQ (c.dcPrevIn, 0.0f);
    EXPECT_EQ (c.dcPrevOut, 0.0f);
    EXPECT_EQ (c.clipMeter, 0.0f);
    EXPECT_EQ (c.lastClipOut, 0.0f);
    EXPECT_EQ (c.scFilterState()[0], 0.0f);
    EXPECT_EQ (c.scFilterState()[1], 0.0f);
    EXPECT_NEAR (c.dcCoeff, 0.99715f, 1.0e-5f); // 20 Hz at 44100 Hz
    EXPECT_EQ (c.ratioIndex, 3);
    EXPECT_EQ (c.ratioValue, 12.0f);
    EXPECT_EQ (c.attackMs, 0.5f);
    EXPECT_EQ (c.inputGain, 2.0f);
    EXPECT_EQ (c.sampleRate, 44100.0);
}

TEST (Preparation, NewChannelHasRatioFourAndTheDefaultTimes)
{
    FET1176Compressor c;
    c.prepare (48000.0, korvex::dcBlockerCoeff (48000.0));
    EXPECT_EQ (c.ratioValue, 4.0f);
    EXPECT_NEAR (c.attackCoeff, std::exp (-1.0 / (0.0003 * 48000)), 1.0e-6);
    EXPECT_NEAR (c.releaseCoeff, std::exp (-1.0 / (0.3 * 48000)), 1.0e-7);
}
} // namespace
