// Each stage of the channel on its own, against closed-form results.

#include "Dsp/FET1176Compressor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace korvex;

// A detector at 10^(-2/20) is 10 dB above the -12 dBFS threshold; the target is 10 (1 - 1/ratio),
// and All Buttons In bends it by 1 + 0.35 tanh(0.08 T).
TEST (GainComputerStage, TargetForEveryRatio)
{
    const float level = Detector::levelAboveThresholdDb (std::pow (10.0f, -2.0f / 20.0f));
    EXPECT_NEAR (level, 10.0f, 1.0e-4f);

    const double expected[] = { 5.0, 7.5, 8.75, 10.0 * (1.0 - 1.0 / 12.0), 9.5, 9.5 * (1.0 + 0.35 * std::tanh (0.76)) };
    GainComputer computer;
    for (int index = 0; index < 6; ++index)
    {
        SCOPED_TRACE (index);
        computer.setRatioIndex (index);
        EXPECT_NEAR (computer.targetDb (level), expected[index], 1.0e-4);
        EXPECT_EQ (computer.targetDb (0.0f), 0.0f);   // at the threshold
        EXPECT_EQ (computer.targetDb (-30.0f), 0.0f); // below it
    }
    EXPECT_NEAR (expected[5], 11.6, 0.05);

    computer.setRatioIndex (9); // out of range: the last choice
    EXPECT_TRUE (computer.isAllButtonsIn());
    EXPECT_EQ (Detector::levelAboveThresholdDb (0.0f), -88.0f); // the -100 dB floor
}

// A one-pole in dB: a step up follows T (1 - a^n), a step down G r^n.
TEST (BallisticsStage, StepResponsesAreOnePoles)
{
    Ballistics b;
    b.setTimes (0.5f, 100.0f);
    b.prepare (48000.0);
    const double a = std::exp (-1.0 / (0.0005 * 48000.0)), r = std::exp (-1.0 / (0.1 * 48000.0));
    EXPECT_NEAR (b.getAttackCoeff(), a, 1.0e-6);
    EXPECT_NEAR (b.getReleaseCoeff(), r, 1.0e-7);

    float gr = 0.0f;
    for (int n = 1; n <= 48; ++n)
        gr = b.process (10.0f);
    EXPECT_NEAR (gr, 10.0 * (1.0 - std::pow (a, 48)), 1.0e-4);

    b.setState ({ 10.0f });
    for (int n = 1; n <= 4800; ++n)
        gr = b.process (0.0f);
    EXPECT_NEAR (gr, 10.0 * std::pow (r, 4800), 1.0e-3);

    b.reset();
    EXPECT_EQ (b.getGainReductionDb(), 0.0f);
}

// Depth grows by 0.6 % per dB (1.4 % in All Buttons In) from 12 %; a constant input leaves the
// DC blocker as w c^n after the first sample w.
TEST (FetColourStage, DepthAndDcBlocker)
{
    EXPECT_FLOAT_EQ (FetColour::depth (0.0f, false), 0.12f);
    EXPECT_FLOAT_EQ (FetColour::depth (10.0f, false), 0.18f);
    EXPECT_FLOAT_EQ (FetColour::depth (10.0f, true), 0.26f);
    EXPECT_FLOAT_EQ (FetColour::depth (200.0f, true), 1.0f);

    FetColour colour;
    colour.prepare (48000.0);
    const double c = std::exp (-2.0 * juce::MathConstants<double>::pi * 20.0 / 48000.0);
    EXPECT_NEAR (colour.getBlockerCoeff(), c, 1.0e-6);

    const double x = 0.5, depth = 0.12;
    const double w = x + 0.15 * depth * x * x - 0.08 * depth * x * x * x;
    EXPECT_NEAR (colour.process ((float) x, 0.0f), w, 1.0e-6);
    float out = 0.0f;
    for (int n = 1; n <= 1000; ++n)
        out = colour.process ((float) x, 0.0f);
    EXPECT_NEAR (out, w * std::pow (c, 1000), 1.0e-5);

    // The polynomial sees the input clamped to +-2.5.
    colour.reset();
    const double xc = 2.5;
    EXPECT_NEAR (colour.process (4.0f, 0.0f), 4.0 + 0.15 * depth * xc * xc - 0.08 * depth * xc * xc * xc, 1.0e-5);
}

TEST (ClipperStage, SoftCeilingAndDrive)
{
    Clipper clipper;
    clipper.prepare (48000.0);
    clipper.setMode (Clipper::Mode::soft);
    clipper.jumpToSettings();
    EXPECT_NEAR (clipper.process (1.0f), std::tanh (1.0), 1.0e-6);

    const float drive = std::pow (10.0f, 12.0f / 20.0f);
    clipper.setDrive (drive);
    clipper.jumpToSettings();
    EXPECT_NEAR (clipper.process (0.5f), std::tanh (0.5 * drive) / drive, 1.0e-6);

    clipper.reset();
    clipper.setMode (Clipper::Mode::ceiling);
    clipper.jumpToSettings();
    EXPECT_NEAR (clipper.process (3.0f), Clipper::ceilingLevel / drive, 1.0e-6); // about 0.2371
    EXPECT_NEAR (clipper.process (0.1f), 0.1f, 1.0e-7);                           // below: untouched
    clipper.setMode (Clipper::Mode::off);
    clipper.jumpToSettings();
    EXPECT_EQ (clipper.process (5.0f), 5.0f);
}

// Lowering a sample by 0.4 of full scale is full activity; it then decays by the same amount
// per millisecond at every sample rate (0.995 per sample at 48 kHz).
TEST (ClipperStage, ActivityDecaysInTime)
{
    EXPECT_EQ (Clipper::activityDecay (48000.0), 0.995f);
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        Clipper clipper;
        clipper.prepare (rate);
        clipper.setMode (Clipper::Mode::ceiling);
        clipper.jumpToSettings();
        clipper.process (Clipper::ceilingLevel + 0.4f);
        EXPECT_FLOAT_EQ (clipper.getActivity(), 1.0f);
        const int tenMs = (int) std::lround (0.01 * rate);
        for (int i = 0; i < tenMs; ++i)
            clipper.process (0.0f);
        EXPECT_NEAR (clipper.getActivity(), std::pow (0.995, 480.0), 2.0e-3);
    }
}

// A 1 kHz tone passes a 100 Hz high-pass almost unchanged; 20 Hz passes the detector untouched;
// an overflowing input reads as silence and the filter starts afresh.
TEST (SideChainHighPassStage, PassesAboveTheCornerAndRecoversFromOverflow)
{
    SideChainHighPass filter;
    filter.setCutoff (100.0f);
    filter.prepare (48000.0);
    float peak = 0.0f;
    for (int i = 0; i < 4800; ++i)
    {
        const float y = filter.process ((float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0));
        if (i > 2400)
            peak = std::max (peak, std::abs (y));
    }
    const double w = std::tan (juce::MathConstants<double>::pi * 100.0 / 48000.0) / std::tan (juce::MathConstants<double>::pi * 1000.0 / 48000.0);
    EXPECT_NEAR (peak, 1.0 / std::sqrt (1.0 + std::pow (w, 4.0)), 2.0e-3); // Butterworth magnitude

    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (std::isfinite (filter.process (i % 2 == 0 ? 3.0e38f : -3.0e38f)));
    EXPECT_EQ (filter.process (0.0f), 0.0f);

    SideChainHighPass open;
    open.prepare (48000.0);
    EXPECT_TRUE (open.isBypassed());
    EXPECT_EQ (open.process (0.25f), 0.25f);
}

// The channel's per-sample chain on a constant-magnitude detector settles at the gain computer's
// target and applies its gain, the colouration and the output gain in order.
TEST (ChannelChain, SettlesAtTheTargetAndAppliesEveryStage)
{
    FET1176Compressor c;
    c.setTimes (0.8f, 50.0f);
    c.prepare (48000.0);
    c.setOutputGain (2.0f);
    c.jumpToSettings();
    const float sc = std::pow (10.0f, -2.0f / 20.0f);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = c.processSample (0.0f, (i % 2 == 0) ? sc : -sc, true);
    EXPECT_NEAR (c.ballistics.getGainReductionDb(), 7.5f, 1.0e-3f);
    EXPECT_NEAR (y, 0.0f, 1.0e-6f); // silence in, silence out once the blocker has settled

    const float x = 0.1f;
    const double gain = std::pow (10.0, -7.5 / 20.0), depth = 0.12 + 7.5 * 0.006;
    const double g = x * gain;
    const double w = g + 0.15 * depth * g * g - 0.08 * depth * g * g * g;
    EXPECT_NEAR (c.processSample (x, sc, true), 2.0 * w, 1.0e-4); // blocker state was 0
}
} // namespace

namespace
{
using namespace korvex;

// A ramp reaches its target in exactly its length, in equal steps, and restarts from where it
// is when the target moves.
TEST (Smoothing, RampStepsAndRestarts)
{
    Ramp ramp (1.0f);
    ramp.setLength (Ramp::samplesFor (0.02, 48000.0));
    ramp.setTarget (4.0f);
    for (int i = 1; i < 960; ++i)
        ASSERT_NEAR (ramp.next(), 1.0f + 3.0f * (float) i / 960.0f, 5.0e-5f) << i; // rounding adds up
    EXPECT_EQ (ramp.next(), 4.0f);
    EXPECT_FALSE (ramp.isMoving());
    EXPECT_EQ (ramp.next(), 4.0f);

    ramp.setTarget (0.0f);
    for (int i = 0; i < 480; ++i)
        ramp.next();
    ramp.setTarget (2.0f); // starts from 2.0, where it is now: it stays there, no step
    EXPECT_NEAR (ramp.getCurrent(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (ramp.next(), 2.0f, 1.0e-4f);
    ramp.jump();
    EXPECT_EQ (ramp.getCurrent(), 2.0f);
}

// A gain ramp moves by the same number of dB every sample: -20 to +50 dB in 20 ms is 70/960 dB
// per sample, and the midpoint is +15 dB.
TEST (Smoothing, GainRampMovesEvenlyInDecibels)
{
    Ramp gain (0.1f, Ramp::Shape::evenInDecibels);
    gain.setLength (960);
    const float top = std::pow (10.0f, 50.0f / 20.0f);
    gain.setTarget (top);
    float previous = gain.getCurrent();
    for (int i = 1; i <= 960; ++i)
    {
        const float g = gain.next();
        ASSERT_NEAR (20.0 * std::log10 (g / previous), 70.0 / 960.0, 1.0e-3) << i;
        if (i == 480)
        {
            EXPECT_NEAR (20.0 * std::log10 (g), 15.0, 1.0e-3);
        }
        previous = g;
    }
    EXPECT_EQ (gain.getCurrent(), top);

    Ramp fromSilence (0.0f, Ramp::Shape::evenInDecibels); // no dB to move in: a straight line
    fromSilence.setLength (4);
    fromSilence.setTarget (1.0f);
    EXPECT_FLOAT_EQ (fromSilence.next(), 0.25f);
}

// A new mode crossfades from the old one: halfway through, the output is the mean of the
// two modes' outputs; then it is the new mode alone.
TEST (Smoothing, ClipperModeCrossfades)
{
    Clipper clipper;
    clipper.prepare (48000.0);
    clipper.setMode (Clipper::Mode::soft);
    clipper.jumpToSettings();
    clipper.setMode (Clipper::Mode::off);
    EXPECT_TRUE (clipper.isChanging());
    float y = 0.0f;
    for (int i = 0; i < 240; ++i)
        y = clipper.process (0.8f);
    EXPECT_NEAR (y, 0.5 * (std::tanh (0.8) + 0.8), 1.0e-5);
    for (int i = 0; i < 240; ++i)
        clipper.process (0.8f);
    EXPECT_FALSE (clipper.isChanging());
    EXPECT_EQ (clipper.process (0.8f), 0.8f);
}

// Power crossfades with the dry input over 10 ms; once faded out the input passes untouched,
// and switching on again starts the chain from rest.
TEST (Smoothing, PowerCrossfadesAndRestartsFromRest)
{
    FET1176Compressor c;
    c.prepare (48000.0);
    const float sc = std::pow (10.0f, -2.0f / 20.0f);
    for (int i = 0; i < 4800; ++i)
        c.processSampleWithPower (0.0f, sc, true);
    ASSERT_GT (c.ballistics.getGainReductionDb(), 7.0f);

    c.setPower (false);
    EXPECT_FALSE (c.isSteady());
    for (int i = 0; i < 480; ++i)
        c.processSampleWithPower (0.1f, sc, true);
    EXPECT_TRUE (c.isBypassed());
    const float odd = 0.123456789f;
    EXPECT_EQ (c.processSampleWithPower (odd, sc, true), odd);

    c.setPower (true);
    EXPECT_EQ (c.ballistics.getGainReductionDb(), 0.0f);
    EXPECT_FALSE (c.isBypassed());
    const float first = c.processSampleWithPower (0.1f, 0.0f, true);
    EXPECT_NEAR (first, 0.1f, 0.1f * 0.01f); // 1/480 of a chain that starts without reduction
}
} // namespace
