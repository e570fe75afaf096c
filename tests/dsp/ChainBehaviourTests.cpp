// The audio path against the product's own figures: settling values, ceiling and soft clipper,
// the Limit switch, side-chain routing, All Buttons In time scaling, the meter feeds, bypass,
// and the decay of every state to exact zero in silence.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace korvex;

namespace
{
using korvex::test::ProcessorHarness;
using korvex::test::alternating;
using korvex::test::variedSignal;

// Sample rate used to build the test signals and to turn the attack and release times below into
// sample counts.
constexpr double rate = 48000.0;
// About 0.7943. An alternating square of this magnitude keeps the detector at one constant level,
// which is what the closed-form settling and timing expectations assume.
const float squareMagnitude = std::pow (10.0f, -2.0f / 20.0f); // detector at -2 dBFS: L = 10 dB

// Processes the buffers in place, block by block, and shortens the last block to what is left. For
// example, 48000 samples in blocks of 512 give 93 full blocks and a final one of 384. An empty
// side chain means no side-chain data is passed.
void processInBlocks (ProcessorHarness& h, std::vector<std::vector<float>>& main,
                      const std::vector<std::vector<float>>& sc = {}, int blockSize = 512)
{
    // Every channel is taken to be as long as channel 0.
    const int length = (int) main[0].size();
    for (int pos = 0; pos < length; pos += blockSize)
        h.process (main, sc, pos, std::min (blockSize, length - pos));
}

// Largest absolute sample, or 0 for an empty vector. A NaN never replaces the running peak,
// because std::max keeps its first argument when the comparison is false.
float peakMagnitude (const std::vector<float>& v)
{
    float peak = 0.0f;
    for (float s : v)
        peak = std::max (peak, std::abs (s));
    return peak;
}

// ---------------------------------------------------------------------------------------------
struct Settling
{
    // Step index of the ratio parameter. By T = 10 (1 - 1/r), indices 0 to 4 settle as ratios 2,
    // 4, 8, 12 and 20 would, and index 5 is All Buttons In.
    int ratio;
    double expectedDb;
};

// Empty fixture; it exists only so the settling cases can be parameterised.
class SettlingGainReduction : public ::testing::TestWithParam<Settling>
{
};

// A constant-magnitude detector signal 10 dB over the threshold settles at
// T = 10 * (1 - 1/ratio), raised by 1 + 0.35 tanh(0.08 T) in All Buttons In.
TEST_P (SettlingGainReduction, SquareWaveTenDecibelsOverThreshold)
{
    const auto c = GetParam();
    ProcessorHarness h;
    h.set ("ratio", (float) c.ratio);
    std::vector<std::vector<float>> main { alternating (squareMagnitude, 48000), alternating (squareMagnitude, 48000) };
    processInBlocks (h, main);

    // One second at 48 kHz is many attack and release times, so both the meter and each channel's
    // own ballistics should sit at the target within 0.001 dB.
    EXPECT_NEAR (h.meters().gainReductionDb, c.expectedDb, 1.0e-3);
    EXPECT_NEAR (h.model (0).ballistics.getGainReductionDb(), c.expectedDb, 1.0e-3);
    EXPECT_NEAR (h.model (1).ballistics.getGainReductionDb(), c.expectedDb, 1.0e-3);
}

// The last case: T = 9.5 and 0.08 × 9.5 = 0.76. tanh(0.76) ≈ 0.641, so the factor is 1 + 0.35 ×
// 0.641 ≈ 1.224, and 9.5 × 1.224 ≈ 11.63 dB.
INSTANTIATE_TEST_SUITE_P (Ratios, SettlingGainReduction,
                          ::testing::Values (Settling { 0, 5.0 }, Settling { 1, 7.5 }, Settling { 2, 8.75 },
                                             Settling { 3, 10.0 * (1.0 - 1.0 / 12.0) }, Settling { 4, 9.5 },
                                             Settling { 5, 9.5 * (1.0 + 0.35 * std::tanh (0.76)) }));

TEST (SettlingGainReduction, AllButtonsInIsAboutElevenPointSixDecibels)
{
    ProcessorHarness h;
    h.set ("ratio", 5.0f);
    std::vector<std::vector<float>> main { alternating (squareMagnitude, 48000), alternating (squareMagnitude, 48000) };
    processInBlocks (h, main);
    EXPECT_NEAR (h.meters().gainReductionDb, 11.6, 0.05);
}

// From the -2 dBFS = 10 dB relation, the threshold is at -12 dBFS, about 0.2512. Here 0.25 is
// about -12.04 dBFS and 0.2 about -14 dBFS, so the reading must be exactly zero, not merely small.
TEST (SettlingGainReduction, DetectorAtThresholdGivesNone)
{
    ProcessorHarness h;
    std::vector<std::vector<float>> main { alternating (0.25f, 24000), alternating (0.2f, 24000) };
    processInBlocks (h, main);
    EXPECT_EQ (h.meters().gainReductionDb, 0.0f);
}

// ---------------------------------------------------------------------------------------------
struct Ceiling
{
    // Clip drive in dB; the ceiling falls by the same number of dB.
    float driveDb;
    // Largest magnitude any output sample may have. 0.94406086 is 10^(-0.5/20), which is -0.5
    // dBFS.
    float bound;
};

class CeilingMode : public ::testing::TestWithParam<Ceiling>
{
};

TEST_P (CeilingMode, NoSampleExceedsTheCeilingAndLoudMaterialReachesIt)
{
    const auto c = GetParam();
    ProcessorHarness h;
    h.set ("clipDrive", c.driveDb);
    // +20 dB in and +24 dB out push the material far past the ceiling, so the clipper is certainly
    // working.
    h.set ("input", 20.0f);
    h.set ("output", 24.0f);
    std::vector<std::vector<float>> main { variedSignal (1, 96000), variedSignal (2, 96000) };
    processInBlocks (h, main);

    for (const auto& ch : main)
    {
        EXPECT_LE (peakMagnitude (ch), c.bound);
        // Loud material must reach within 0.01% of the ceiling, so a bound that is far too low
        // would also fail.
        EXPECT_GT (peakMagnitude (ch), c.bound * 0.9999f);
    }
    EXPECT_GT (h.meters().thd, 0.9f); // driven hard
}

INSTANTIATE_TEST_SUITE_P (Drives, CeilingMode,
                          ::testing::Values (Ceiling { 0.0f, 0.94406086f },
                                             Ceiling { 12.0f, 0.94406086f / std::pow (10.0f, 12.0f / 20.0f) }));

// Checks the derived bound: 0.94406 / 10^(12/20) = 0.94406 / 3.981 ≈ 0.2371.
TEST (CeilingMode, TwelveDecibelsOfDriveIsAbout0Point2371)
{
    EXPECT_NEAR (0.94406086f / std::pow (10.0f, 12.0f / 20.0f), 0.2371f, 1.0e-4f);
}

// The soft clipper is the last stage and keeps no memory that feeds the audio, so the soft
// output is tanh of what the same chain gives with the clipper off.
TEST (SoftClipper, OutputIsTanhOfTheUnclippedSignal)
{
    ProcessorHarness plain, soft;
    for (auto* h : { &plain, &soft })
    {
        h->set ("input", 12.0f);
        h->set ("output", 6.0f);
        // With the clipper on, Limit off selects the soft clipper. Setting it on both harnesses
        // keeps every setting identical except clipOn.
        h->set ("limit", 0.0f);
    }
    plain.set ("clipOn", 0.0f);

    std::vector<std::vector<float>> a { variedSignal (5, 48000), variedSignal (6, 48000) };
    auto b = a;
    processInBlocks (plain, a);
    processInBlocks (soft, b);

    // Counts samples that reach the clipper near 1.0, so the test fails if the signal never gets
    // into the curved part of tanh.
    int nearOne = 0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
        {
            const float p = a[ch][i];
            // The tolerance is absolute (5e-7) for small outputs and relative for larger ones.
            ASSERT_NEAR (b[ch][i], std::tanh (p), 5.0e-7f * std::max (1.0f, std::abs (std::tanh (p)))) << i;
            if (std::abs (p - 1.0f) < 0.002f)
            {
                ++nearOne; // a sample reaching the clipper at 1.0 leaves it at tanh(1), about 0.7616
                EXPECT_NEAR (b[ch][i], 0.7616f, 0.002f);
            }
        }
    EXPECT_GT (nearOne, 0);
}

// With the clipper off, both Limit settings must give bit-identical output and a clip-activity
// meter of exactly zero.
TEST (LimitSwitch, DoesNothingWithTheClipperOff)
{
    ProcessorHarness on, off;
    for (auto* h : { &on, &off })
    {
        h->set ("clipOn", 0.0f);
        h->set ("input", 18.0f);
        h->set ("output", 12.0f);
    }
    on.set ("limit", 1.0f);
    off.set ("limit", 0.0f);
    std::vector<std::vector<float>> a { variedSignal (7, 48000), variedSignal (8, 48000) };
    auto b = a;
    processInBlocks (on, a);
    processInBlocks (off, b);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)), 0);
    EXPECT_EQ (on.meters().thd, 0.0f);
    EXPECT_EQ (off.meters().thd, 0.0f);
}

// ---------------------------------------------------------------------------------------------
TEST (SideChain, ExternalWithTheBusDisabledUsesTheMainInput)
{
    // Neither harness gets side-chain data. Switching to an external side chain must then change
    // nothing, bit for bit.
    ProcessorHarness external, internal;
    external.set ("externalSc", 1.0f);
    std::vector<std::vector<float>> a { variedSignal (9, 48000, rate, 1.5f), variedSignal (10, 48000, rate, 1.5f) };
    auto b = a;
    processInBlocks (external, a);
    processInBlocks (internal, b);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)), 0);
}

TEST (SideChain, MonoSideChainDrivesBothChannelsEachWithItsOwnBallistics)
{
    ProcessorHarness h (2, 1);
    h.set ("externalSc", 1.0f);
    // The main signal is far too quiet to compress, so the 7.5 dB comes from the side chain at -2
    // dBFS. That is the default ratio's value, the same as index 1 above.
    h.set ("input", 20.0f); // the side chain is taken as it arrives: the input gain does not apply
    std::vector<std::vector<float>> main { variedSignal (11, 48000, rate, 0.001f), variedSignal (12, 48000, rate, 0.002f) };
    std::vector<std::vector<float>> sc { alternating (squareMagnitude, 48000) };
    processInBlocks (h, main, sc, 480);
    EXPECT_NEAR (h.model (0).ballistics.getGainReductionDb(), 7.5f, 1.0e-3f);
    EXPECT_NEAR (h.model (1).ballistics.getGainReductionDb(), 7.5f, 1.0e-3f);

    // Own ballistics: a model with a different history still converges on its own.
    std::vector<std::vector<float>> silentSc { std::vector<float> (4800, 0.0f) };
    // 4800 samples is 100 ms, two 50 ms release times. Gain reduction falls to about e^-2 ≈ 0.135
    // of 7.5 dB, under the 0.2 bound.
    std::vector<std::vector<float>> tail { std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f) };
    processInBlocks (h, tail, silentSc);
    EXPECT_LT (h.model (0).ballistics.getGainReductionDb(), 7.5f * 0.2f);
}

TEST (SideChain, StereoSideChainFeedsEachChannelItsOwnChannel)
{
    ProcessorHarness h (2, 2);
    h.set ("externalSc", 1.0f);
    std::vector<std::vector<float>> main { variedSignal (13, 48000, rate, 0.001f), variedSignal (14, 48000, rate, 0.001f) };
    // Side-chain channel 1 is silent, so channel 1's gain reduction must stay at exactly zero
    // while channel 0's reaches 7.5 dB.
    std::vector<std::vector<float>> sc { alternating (squareMagnitude, 48000), std::vector<float> (48000, 0.0f) };
    processInBlocks (h, main, sc);
    EXPECT_NEAR (h.model (0).ballistics.getGainReductionDb(), 7.5f, 1.0e-3f);
    EXPECT_EQ (h.model (1).ballistics.getGainReductionDb(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
struct Timing
{
    int ratio;
    // Per-sample coefficients are exp(-1 / (time × rate)). For example, 0.8 ms is 38.4 samples,
    // giving exp(-1/38.4) ≈ 0.97429; 50 ms is 2400 samples, giving 0.999583. The faster mode uses
    // 15.36 and 1200 samples.
    double attackSeconds, releaseSeconds, attackCoeff, releaseCoeff;
};

class BallisticsTiming : public ::testing::TestWithParam<Timing>
{
};

// Attack 0.8 ms and release 50 ms; All Buttons In runs them 2.5 and 2 times faster.
TEST_P (BallisticsTiming, AttackAndReleaseFollowTheScaledTimes)
{
    const auto t = GetParam();
    ProcessorHarness h;
    h.set ("ratio", (float) t.ratio);
    std::vector<std::vector<float>> warm { std::vector<float> (64, 0.0f), std::vector<float> (64, 0.0f) };
    // A block of silence with the new ratio leaves gain reduction at zero, so the attack step
    // below starts from zero.
    h.process (warm);
    EXPECT_NEAR (h.model (0).ballistics.getAttackCoeff(), t.attackCoeff, 1.0e-5);
    EXPECT_NEAR (h.model (0).ballistics.getReleaseCoeff(), t.releaseCoeff, 1.0e-6);

    // Attack from zero: GR(k) = T (1 - e^(-k / (attack * rate))).
    const double target = t.ratio == 5 ? 9.5 * (1.0 + 0.35 * std::tanh (0.76)) : 7.5;
    // 0.5 ms of signal. At ratio index 1: 24 / 38.4 = 0.625, and 7.5 × (1 - e^-0.625) ≈ 3.49 dB.
    const int k = 24;
    std::vector<std::vector<float>> step { alternating (squareMagnitude, k), alternating (squareMagnitude, k) };
    h.process (step);
    EXPECT_NEAR (h.model (0).ballistics.getGainReductionDb(), target * (1.0 - std::exp (-k / (t.attackSeconds * rate))), 2.0e-3);

    // Settle, then release into silence over 25 ms: GR = GR0 e^(-0.025 / release).
    std::vector<std::vector<float>> hold { alternating (squareMagnitude, 9600), alternating (squareMagnitude, 9600) };
    // 200 ms of the square, enough to settle before the release is measured.
    processInBlocks (h, hold);
    const double settled = h.model (0).ballistics.getGainReductionDb();
    // 1200 samples is 25 ms. At the 50 ms release, gain reduction falls to e^-0.5 ≈ 0.607 of its
    // settled value.
    std::vector<std::vector<float>> silence { std::vector<float> (1200, 0.0f), std::vector<float> (1200, 0.0f) };
    h.process (silence);
    EXPECT_NEAR (h.model (0).ballistics.getGainReductionDb(), settled * std::exp (-0.025 / t.releaseSeconds), 2.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Modes, BallisticsTiming,
                          ::testing::Values (Timing { 1, 0.0008, 0.050, 0.97429, 0.999583 },
                                             Timing { 5, 0.00032, 0.025, 0.93697, 0.999167 }));

// ---------------------------------------------------------------------------------------------
TEST (MeterFeeds, FreshInstanceReadsRestValues)
{
    // A processor that has processed nothing must report the rest values: a -100 dB floor for
    // levels and zero for gain reduction and clip activity.
    KorvexAudioProcessor p;
    const auto feeds = p.meterFeeds.latest();
    EXPECT_EQ (feeds.inputDb, -100.0f);
    EXPECT_EQ (feeds.outputDb, -100.0f);
    EXPECT_EQ (feeds.gainReductionDb, 0.0f);
    EXPECT_EQ (feeds.clipActivity, 0.0f);
}

struct PowerOffLevel
{
    // Constant magnitude of the alternating input, and the level both meters must read with power
    // off.
    float sample, expectedDb;
};

class MeterFeedsPowerOff : public ::testing::TestWithParam<PowerOffLevel>
{
};

TEST_P (MeterFeedsPowerOff, LevelFeedsShowTheInputAndTheOthersRest)
{
    const auto c = GetParam();
    ProcessorHarness h;
    h.set ("power", 0.0f);
    std::vector<std::vector<float>> main { alternating (c.sample, 512), alternating (c.sample, 512) };
    h.process (main);
    const auto m = h.meters();
    EXPECT_NEAR (m.inputDb, c.expectedDb, 1.0e-5);
    EXPECT_NEAR (m.outputDb, c.expectedDb, 1.0e-5);
    EXPECT_EQ (m.gainReductionDb, 0.0f);
    EXPECT_EQ (m.thd, 0.0f);
}

// 20 log10(2) = 6.0206 dB. A sample of 1e-6 is -120 dB, below the -100 dB floor, so it reads the
// same as silence.
INSTANTIATE_TEST_SUITE_P (Levels, MeterFeedsPowerOff,
                          ::testing::Values (PowerOffLevel { 1.0f, 0.0f }, PowerOffLevel { 2.0f, 6.0206f },
                                             PowerOffLevel { 0.0f, -100.0f }, PowerOffLevel { 1.0e-6f, -100.0f }));

TEST (MeterFeeds, InputOfTwoReadsSixDecibelsWithPowerOn)
{
    ProcessorHarness h;
    // With power on, the input meter is not capped at 0 dBFS either.
    std::vector<std::vector<float>> main { alternating (2.0f, 512), alternating (2.0f, 512) };
    h.process (main);
    EXPECT_NEAR (h.meters().inputDb, 6.0206f, 1.0e-4f);
}

TEST (MeterFeeds, SilenceAfterLoudMaterial)
{
    ProcessorHarness h;
    h.set ("input", 20.0f);
    h.set ("output", 12.0f);
    std::vector<std::vector<float>> loud { variedSignal (15, 24000), variedSignal (16, 24000) };
    processInBlocks (h, loud);
    ASSERT_GT (h.meters().gainReductionDb, 1.0f);
    ASSERT_GT (h.meters().thd, 0.1f);

    std::vector<std::vector<float>> block { std::vector<float> (512, 0.0f), std::vector<float> (512, 0.0f) };
    h.process (block);
    auto previous = h.meters();
    EXPECT_EQ (previous.inputDb, -100.0f); // at once
    for (int b = 0; b < 4; ++b)
    {
        // The buffer is processed in place, so it must be refilled with zeros. Otherwise the
        // previous block's output tail would be fed back in as input.
        std::fill (block[0].begin(), block[0].end(), 0.0f);
        std::fill (block[1].begin(), block[1].end(), 0.0f);
        h.process (block);
        const auto m = h.meters();
        // Block peaks sit at the first sample of each block: one block of decay apart.
        EXPECT_NEAR (m.gainReductionDb / previous.gainReductionDb, std::pow (0.999583, 512.0), 2.0e-3);
        EXPECT_NEAR (m.thd / previous.thd, std::pow (0.995, 512.0), 1.0e-3);
        previous = m;
    }

    // Ten seconds of silence, long enough for every meter feed to reach its rest value exactly.
    std::vector<std::vector<float>> longSilence { std::vector<float> (10 * 48000, 0.0f), std::vector<float> (10 * 48000, 0.0f) };
    processInBlocks (h, longSilence);
    EXPECT_EQ (h.meters().outputDb, -100.0f); // the DC blocker's tail has died away
    EXPECT_EQ (h.meters().gainReductionDb, 0.0f);
    EXPECT_EQ (h.meters().thd, 0.0f);
}

TEST (MeterFeeds, ClipperActivityIsZeroWithTheClipperOff)
{
    ProcessorHarness h;
    h.set ("clipOn", 0.0f);
    h.set ("input", 30.0f);
    h.set ("output", 24.0f);
    std::vector<std::vector<float>> main { variedSignal (17, 9600), variedSignal (18, 9600) };
    // Checked after every 480-sample block, so clip activity may never show even briefly.
    for (int pos = 0; pos < 9600; pos += 480)
    {
        h.process (main, {}, pos, 480);
        EXPECT_EQ (h.meters().thd, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
TEST (Bypass, PowerOffPassesEverySampleBitForBit)
{
    // Extreme settings, an external side chain, and non-finite, subnormal and largest-magnitude
    // samples must all pass unchanged with power off. memcmp compares the bits, so NaN payloads
    // count as well.
    ProcessorHarness h (2, 1);
    h.set ("power", 0.0f);
    h.set ("input", 50.0f);
    h.set ("output", 24.0f);
    h.set ("ratio", 5.0f);
    h.set ("externalSc", 1.0f);
    auto a = variedSignal (19, 4096), b = variedSignal (20, 4096, rate, 3.0f);
    a[10] = std::numeric_limits<float>::quiet_NaN();
    a[11] = std::numeric_limits<float>::infinity();
    b[12] = -std::numeric_limits<float>::infinity();
    a[13] = std::numeric_limits<float>::denorm_min();
    b[14] = -std::numeric_limits<float>::max();
    std::vector<std::vector<float>> main { a, b };
    std::vector<std::vector<float>> sc { variedSignal (21, 4096) };
    processInBlocks (h, main, sc, 500);
    EXPECT_EQ (std::memcmp (main[0].data(), a.data(), a.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (main[1].data(), b.data(), b.size() * sizeof (float)), 0);
    EXPECT_EQ (h.model (0).ballistics.getGainReductionDb(), 0.0f); // nothing of the model moved
}

TEST (SideChainFilter, TwentyHertzIsUnfilteredAndAboveIsHighPassed)
{
    ProcessorHarness h;
    std::vector<std::vector<float>> block { variedSignal (22, 256), variedSignal (23, 256) };
    h.set ("scCutoff", 20.0f);
    h.process (block);
    // 20 Hz is the bypass setting for the side-chain high-pass; one hertz above it engages the
    // filter.
    EXPECT_TRUE (h.model (0).highPass.isBypassed());
    h.set ("scCutoff", 21.0f);
    h.process (block);
    EXPECT_FALSE (h.model (0).highPass.isBypassed());

    // A high corner takes the low end out of the detector: a 40 Hz tone compresses far less.
    ProcessorHarness low, high;
    high.set ("scCutoff", 500.0f);
    std::vector<std::vector<float>> tone (2, std::vector<float> (48000));
    for (size_t i = 0; i < tone[0].size(); ++i)
        tone[0][i] = tone[1][i] = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 40.0 * (double) i / rate);
    auto toneHigh = tone;
    processInBlocks (low, tone);
    processInBlocks (high, toneHigh);
    EXPECT_GT (low.meters().gainReductionDb, 4.0f);
    EXPECT_LT (high.meters().gainReductionDb, 0.5f);
}

// ---------------------------------------------------------------------------------------------
bool isZeroAndNormal (float v) { return v == 0.0f && std::fpclassify (v) != FP_SUBNORMAL; }

// After long silence every running value has decayed to exact zero rather than lingering in
// the subnormal range, where it would cost on every sample.
TEST (Denormals, StateReachesExactZeroInSilence)
{
    ProcessorHarness h (2, 1);
    h.set ("scCutoff", 35.0f);
    h.set ("input", 20.0f);
    std::vector<std::vector<float>> loud { variedSignal (24, 48000), variedSignal (25, 48000) };
    std::vector<std::vector<float>> sc { variedSignal (26, 48000) };
    processInBlocks (h, loud, sc);
    // Proves the colour stage's state was disturbed, so the exact-zero checks below are not true
    // trivially.
    ASSERT_NE (h.model (0).colour.getState().previousOut, 0.0f);

    // Twenty seconds of silence on both the main input and the side chain.
    std::vector<std::vector<float>> silence { std::vector<float> (20 * 48000, 0.0f), std::vector<float> (20 * 48000, 0.0f) };
    std::vector<std::vector<float>> scSilence { std::vector<float> (20 * 48000, 0.0f) };
    processInBlocks (h, silence, scSilence);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        const auto& m = h.model (ch);
        EXPECT_TRUE (isZeroAndNormal (m.ballistics.getGainReductionDb()));
        EXPECT_TRUE (isZeroAndNormal (m.colour.getState().previousIn));
        EXPECT_TRUE (isZeroAndNormal (m.colour.getState().previousOut));
        EXPECT_TRUE (isZeroAndNormal (m.clipper.getState().activity));
        EXPECT_TRUE (isZeroAndNormal (m.clipper.getState().lastOut));
        // The last 100 ms of output must also be exact zero, not only the internal state.
        for (size_t i = silence[0].size() - 4800; i < silence[0].size(); ++i)
            ASSERT_TRUE (isZeroAndNormal (silence[(size_t) ch][i])) << i;
    }
}

// The side-chain filter's memory, which only its output shows: after a loud signal and then
// silence under the block's flush-to-zero mode, the filter's output is exact zero.
TEST (Denormals, SideChainFilterRingsDownToExactZero)
{
    // Sets flush-to-zero for this scope, as a processing block does, so subnormal values become
    // zero instead of lingering.
    const juce::ScopedNoDenormals noDenormals;
    korvex::SideChainHighPass filter;
    // The cutoff is set before prepare, so prepare sees the 35 Hz corner at 48 kHz.
    filter.setCutoff (35.0f);
    filter.prepare (48000.0);
    for (float v : variedSignal (26, 48000))
        filter.process (v * 10.0f);
    // Starts away from zero, so a result of zero can only come from the filter itself.
    float y = 1.0f;
    for (int i = 0; i < 20 * 48000; ++i)
        y = filter.process (0.0f);
    EXPECT_TRUE (isZeroAndNormal (y));
    // One more sample confirms that the filter's memory is zero, not just the last output.
    EXPECT_TRUE (isZeroAndNormal (filter.process (0.0f)));
}
} // namespace
