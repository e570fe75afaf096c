// The channel model on its own: time coefficients, side-chain filter design and preparation.

#include "Dsp/FET1176Compressor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvex;

namespace
{
using korvex::FET1176Compressor;
using korvex::SideChainHighPass;

// Settings are stored first and prepare runs last, so every coefficient a test reads was derived
// from these settings at the given rate.
void prepare (FET1176Compressor& c, double rate, int ratioIndex = 1, float attackMs = 0.8f, float releaseMs = 50.0f,
              float cutoffHz = 20.0f)
{
    c.setRatioIndex (ratioIndex);
    c.setTimes (attackMs, releaseMs);
    c.setSideChainCutoff (cutoffHz);
    c.prepare (rate);
}

// One case: the settings plus the one-pole coefficients expected at 48 kHz, each exp(-1 / (seconds
// × rate)). 0.8 ms is 38.4 samples, which gives exp(-1/38.4) ≈ 0.97429.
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
    FET1176Compressor c;
    prepare (c, 48000.0, t.ratioIndex, t.attackMs, t.releaseMs);
    EXPECT_NEAR (c.ballistics.getAttackCoeff(), t.attackCoeff, 1.0e-5);
    EXPECT_NEAR (c.ballistics.getReleaseCoeff(), t.releaseCoeff, 1.0e-6);
}

// Index 5 scales attack by 0.4 and release by 0.5, so 0.8 ms and 50 ms become 0.32 ms and 25 ms.
// In the last case 0.002 ms becomes 0.0008 ms and 8 ms becomes 4 ms, both under their floors.
INSTANTIATE_TEST_SUITE_P (
    Cases, TimeCoefficients,
    ::testing::Values (Times { 1, 0.8f, 50.0f, 0.97429, 0.999583 },               // 4:1
                       Times { 5, 0.8f, 50.0f, 0.93697, 0.999167 },               // All Buttons In: 0.32 ms, 25 ms
                       Times { 5, 0.002f, 8.0f, std::exp (-1.0 / (1e-6 * 48000)), // floors: 1 us and 5 ms
                               std::exp (-1.0 / (0.005 * 48000)) }));

// One case: rate, requested cutoff, whether the filter should report itself bypassed, and the
// corner the framework design is built at.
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
    FET1176Compressor c;
    prepare (c, d.rate, 1, 0.8f, 50.0f, d.cutoff);
    EXPECT_EQ (c.highPass.isBypassed(), d.bypassed);
    // Preparation must leave no design waiting for the audio path.
    EXPECT_FALSE (c.highPass.isDesignPending());

    const auto expected = juce::dsp::IIR::Coefficients<double>::makeHighPass (d.rate, d.corner);
    // The five stored values are compared with the framework's a0-normalised b0, b1, b2, a1, a2,
    // in that order.
    const float* k = c.highPass.getCoefficients();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (k[i], expected->coefficients[i], 2.0e-5) << i;
}

// 20 and 20.01 Hz count as bypassed but 20.02 Hz does not. 500 Hz at a 1 kHz rate is capped at
// 0.45 × 1000 = 450 Hz, and 5 Hz is raised to 20 Hz and bypassed.
INSTANTIATE_TEST_SUITE_P (Cases, SideChainDesign,
                          ::testing::Values (Design { 48000.0, 20.0f, true, 20.0 }, Design { 48000.0, 20.01f, true, 20.01 },
                                             Design { 48000.0, 20.02f, false, 20.02 },
                                             Design { 44100.0, 500.0f, false, 500.0 },
                                             Design { 1000.0, 500.0f, false, 450.0 },
                                             Design { 48000.0, 5.0f, true, 20.0 }));

// A redesign loads the new coefficients into the same set and leaves the filter's memory as it
// was: with silence in, the first output is the memory alone, so it matches an undisturbed
// twin with the same history.
TEST (SideChainDesign, RedesignKeepsTheCoefficientSetAndTheFilterState)
{
    SideChainHighPass changed, kept;
    // Both filters get the same cutoff, rate and alternating input, so their memories are
    // bit-identical and exact equality can be asserted.
    for (auto* f : { &changed, &kept })
    {
        f->setCutoff (100.0f);
        f->prepare (48000.0);
        for (int i = 0; i < 100; ++i)
            f->process (i % 2 == 0 ? 0.5f : -0.25f);
    }
    // The pointer is kept to show that the redesign writes into the same storage rather than into
    // a new set.
    const float* set = changed.getCoefficients();

    changed.setCutoff (300.0f);
    EXPECT_TRUE (changed.isDesignPending());
    changed.designIfNeeded();
    EXPECT_FALSE (changed.isDesignPending());
    EXPECT_EQ (changed.getCoefficients(), set);
    const auto expected = juce::dsp::IIR::Coefficients<double>::makeHighPass (48000.0, 300.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (changed.getCoefficients()[i], expected->coefficients[i], 2.0e-5) << i;

    const float ringing = kept.process (0.0f);
    EXPECT_NE (ringing, 0.0f);
    EXPECT_EQ (changed.process (0.0f), ringing);
}

TEST (Preparation, ResetsRunningStateAndKeepsSettings)
{
    FET1176Compressor c;
    prepare (c, 48000.0, 3, 0.5f, 200.0f, 150.0f);
    // Every stage is given non-zero running state, so the zero checks after the second prepare
    // show that it cleared them.
    c.ballistics.setState ({ 9.0f });
    c.colour.setState ({ 0.3f, 0.3f });
    c.clipper.setState ({ 0.9f, 0.7f });
    c.setInputGain (2.0f);
    c.jumpToSettings();
    c.highPass.process (1.0f);

    c.prepare (44100.0);
    EXPECT_EQ (c.ballistics.getGainReductionDb(), 0.0f);
    EXPECT_EQ (c.colour.getState().previousIn, 0.0f);
    EXPECT_EQ (c.colour.getState().previousOut, 0.0f);
    EXPECT_EQ (c.clipper.getState().activity, 0.0f);
    EXPECT_EQ (c.clipper.getState().lastOut, 0.0f);
    EXPECT_EQ (c.highPass.process (0.0f), 0.0f); // no memory left to ring
    // exp(-2π × 20 / 44100) ≈ 0.99715, so the blocker follows the new rate rather than 48 kHz.
    EXPECT_NEAR (c.colour.getBlockerCoeff(), 0.99715f, 1.0e-5f); // 20 Hz at 44100 Hz
    EXPECT_EQ (c.gainComputer.getRatioIndex(), 3);
    // Index 3 reads back as 12:1, the fourth entry of the reference chain's ratio table.
    EXPECT_EQ (c.gainComputer.getRatio(), 12.0f);
    EXPECT_EQ (c.getAttackMs(), 0.5f);
    EXPECT_EQ (c.getInputGain(), 2.0f);
    EXPECT_EQ (c.getSampleRate(), 44100.0);
}

TEST (Preparation, NewChannelHasRatioFourAndTheDefaultTimes)
{
    FET1176Compressor c;
    c.prepare (48000.0);
    EXPECT_EQ (c.gainComputer.getRatio(), 4.0f);
    // A new channel uses a 0.3 ms attack (14.4 samples at 48 kHz) and a 300 ms release (14400
    // samples).
    EXPECT_NEAR (c.ballistics.getAttackCoeff(), std::exp (-1.0 / (0.0003 * 48000)), 1.0e-6);
    EXPECT_NEAR (c.ballistics.getReleaseCoeff(), std::exp (-1.0 / (0.3 * 48000)), 1.0e-7);
}
} // namespace
