/*
 * Checks the time constants of one compressor channel and the design of the side-chain high-pass.
 * Each time case sets attack, release and ratio before prepare, then reads the ballistics
 * coefficients, so the table checks what prepare derives from the stored settings at a given rate.
 * The high-pass tests compare the filter's five coefficients with JUCE's makeHighPass and with the
 * tan-prewarped Butterworth formula. They also check bypass at the bottom of the range, the 0.45
 * times rate cap on the corner, and that a redesign reuses the same coefficient storage while
 * keeping the filter's state.
 */
#include <gtest/gtest.h>

#include "Dsp/FET1176Compressor.h"

#include <cmath>

using namespace korvex;

namespace
{
using korvex::FET1176Compressor;
using korvex::SideChainHighPass;

// Attack and release coefficients read back from a prepared channel.
struct Coeffs
{
    double attackCoeff, releaseCoeff;
};

// Settings go in before prepare, so the coefficients returned are the ones prepare computes from
// them at sampleRate; ratio index 5 is the All Buttons In row of the table.
Coeffs channelAt (double sampleRate, float attackMs, float releaseMs, int ratioIndex)
{
    FET1176Compressor c;
    c.setTimes (attackMs, releaseMs);
    c.setRatioIndex (ratioIndex);
    c.prepare (sampleRate);
    return { c.ballistics.getAttackCoeff(), c.ballistics.getReleaseCoeff() };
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
        // Worked example: 0.8 ms at 48 kHz is 38.4 samples, and exp(-1/38.4) ≈ 0.97429; All
        // Buttons In scales it to 0.32 ms, 15.36 samples, ≈ 0.93697.
        EXPECT_NEAR (channel.attackCoeff, c.attackCoeff, 1.0e-5);
        // 50 ms at 48 kHz is 2400 samples, giving exp(-1/2400) ≈ 0.999583; All Buttons In halves
        // it to 1200 samples, ≈ 0.999167, and 8 ms halved to 4 ms falls under the 5 ms floor.
        EXPECT_NEAR (channel.releaseCoeff, c.releaseCoeff, 1.0e-6);
    }
}

TEST (TimeCoefficients, AllButtonsInRunsFasterThanTheKnobs)
{
    // 0.8 ms / 50 ms in All Buttons In equals 0.32 ms / 25 ms in any other mode.
    const auto scaled = channelAt (48000.0, 0.8f, 50.0f, 5);
    // The same result reached by scaling by hand (0.8 × 0.4 = 0.32 ms, 50 × 0.5 = 25 ms) at ratio
    // index 1, which applies no scaling.
    const auto plain = channelAt (48000.0, 0.32f, 25.0f, 1);
    EXPECT_NEAR (scaled.attackCoeff, plain.attackCoeff, 1.0e-6);
    EXPECT_NEAR (scaled.releaseCoeff, plain.releaseCoeff, 1.0e-7);
}

TEST (TimeCoefficients, PrepareKeepsSettingsAndResetsState)
{
    FET1176Compressor c;
    c.setTimes (0.8f, 50.0f);
    c.setRatioIndex (5);
    // Non-zero state is planted in each stage so that the zero checks after prepare show it was
    // cleared.
    c.ballistics.setState ({ 12.0f });
    c.colour.setState ({ 0.5f, 0.5f });
    c.clipper.setState ({ 0.5f, 0.5f });
    c.prepare (48000.0);

    EXPECT_EQ (c.getSampleRate(), 48000.0);
    // Ratio index 5 reads back as 20:1.
    EXPECT_FLOAT_EQ (c.gainComputer.getRatio(), 20.0f);
    EXPECT_NEAR (c.ballistics.getAttackCoeff(), 0.93697, 1.0e-5);
    EXPECT_NEAR (c.ballistics.getReleaseCoeff(), 0.999167, 1.0e-6);
    EXPECT_EQ (c.ballistics.getGainReductionDb(), 0.0f);
    EXPECT_EQ (c.colour.getState().previousIn, 0.0f);
    EXPECT_EQ (c.colour.getState().previousOut, 0.0f);
    EXPECT_EQ (c.clipper.getState().activity, 0.0f);
    EXPECT_EQ (c.clipper.getState().lastOut, 0.0f);
    // One-pole blocker coefficient for 20 Hz: exp(-2π·20/rate).
    EXPECT_NEAR (c.colour.getBlockerCoeff(), std::exp (-2.0 * juce::MathConstants<double>::pi * 20.0 / 48000.0), 1.0e-6);
    EXPECT_FALSE (c.highPass.isDesignPending());
}

TEST (TimeCoefficients, DcBlockerCoefficient)
{
    // exp(-2π·20/44100) ≈ 0.99715; 125.66371 is 2π·20, the same rule applied at 96 kHz.
    EXPECT_NEAR (korvex::FetColour::blockerCoeff (44100.0), 0.99715f, 1.0e-5f);
    EXPECT_NEAR (korvex::FetColour::blockerCoeff (96000.0), std::exp (-125.66371 / 96000.0), 1.0e-6);
}

//==============================================================================
namespace
{
// Sets the cutoff first so that prepare designs the filter for it at rate.
void designAt (SideChainHighPass& f, double rate, float cutoffHz)
{
    f.setCutoff (cutoffHz);
    f.prepare (rate);
}

// The five floats are b0, b1, b2, a1, a2 with a0 taken as 1. This is the order used here to
// rebuild the filter and the order of the five-entry array that makeHighPass returns. The
// tolerance is relative, 2e-6 times (1 + |value|).
void expectHighPass (const SideChainHighPass& f, double rate, float cornerHz)
{
    const float* got = f.getCoefficients();
    const juce::dsp::IIR::Coefficients<float> design (got[0], got[1], got[2], 1.0f, got[3], got[4]);

    const auto reference = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, cornerHz);
    const auto& want = reference->coefficients;
    ASSERT_EQ (want.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (got[i], want[i], 2.0e-6f * (1.0f + std::abs (want[i]))) << "coefficient " << i;

    // Butterworth: -3 dB at the corner, open at Nyquist, closed at DC.
    EXPECT_NEAR (design.getMagnitudeForFrequency (cornerHz, rate), std::sqrt (0.5), 2.0e-3);
    // 0.4999 of the rate sits just below Nyquist, where a high-pass should pass at unity.
    EXPECT_NEAR (design.getMagnitudeForFrequency (rate * 0.4999, rate), 1.0, 2.0e-3);
    // At 1 Hz the magnitude must be under 0.01, which covers any corner from 20 Hz up.
    EXPECT_LT (design.getMagnitudeForFrequency (1.0, rate), 0.01);
}
} // namespace

TEST (SideChainFilter, BypassAtAndBelowTheBottom)
{
    // 20.01 Hz still bypasses while 20.02 Hz designs (next test), so the bypass edge lies between
    // them.
    for (const float cutoff : { 20.0f, 20.01f, 15.0f, 0.0f })
    {
        SCOPED_TRACE (cutoff);
        SideChainHighPass c;
        designAt (c, 48000.0, cutoff);
        EXPECT_TRUE (c.isBypassed());
        EXPECT_FALSE (c.isDesignPending());
        // Cutoffs below 20 are compared with a 20 Hz design.
        expectHighPass (c, 48000.0, juce::jmax (20.0f, cutoff)); // designed anyway, just not run
    }
}

TEST (SideChainFilter, DesignsTable)
{
    // Corners are capped at 0.45 of the rate: 500 Hz at 1 kHz becomes 450, and 400 Hz at 800 Hz
    // becomes 360. Below the cap the cutoff is used as given.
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
        SideChainHighPass channel;
        designAt (channel, c.rate, c.cutoff);
        EXPECT_FALSE (channel.isBypassed());
        EXPECT_FALSE (channel.isDesignPending());
        expectHighPass (channel, c.rate, c.corner);
    }
}

TEST (SideChainFilter, FormulaOfTheDesign)
{
    const double rate = 48000.0;
    const float fc = 300.0f;
    SideChainHighPass channel;
    designAt (channel, rate, fc);
    // k = tan(π·fc/rate) prewarps the corner, and n normalises a0 to 1; for 300 Hz at 48 kHz, k =
    // tan(π/160) ≈ 0.0196.
    const double k = std::tan (juce::MathConstants<double>::pi * fc / rate);
    const double n = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
    const double expected[] = { n, -2.0 * n, n, 2.0 * n * (k * k - 1.0), n * (1.0 - std::sqrt (2.0) * k + k * k) };
    const float* got = channel.getCoefficients();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (got[i], expected[i], 1.0e-6) << i;
}

TEST (SideChainFilter, RedesignKeepsTheFilterState)
{
    SideChainHighPass c;
    designAt (c, 48000.0, 100.0f);
    ASSERT_FALSE (c.isBypassed());

    // Alternating input leaves non-zero values in the filter's state before the redesign.
    for (int i = 0; i < 64; ++i)
        c.process (i % 2 == 0 ? 1.0f : -0.25f);

    const float* coefficientsBefore = c.getCoefficients();
    c.setCutoff (200.0f);
    // designIfNeeded applies the new cutoff on its own, with no call to prepare.
    c.designIfNeeded();
    EXPECT_EQ (c.getCoefficients(), coefficientsBefore); // loaded into the same set
    expectHighPass (c, 48000.0, 200.0f);

    // With zero input, a filter whose state was cleared stays silent; this one rings on.
    const float y = c.process (0.0f);
    EXPECT_NE (y, 0.0f);
}
