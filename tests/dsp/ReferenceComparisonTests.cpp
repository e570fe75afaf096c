// The optimised processBlock against the naive transcription in ReferenceChain.h, over long
// varied signals, random block sizes and parameter automation, in every mode.
//
// Sample metric: e = |out - ref| / max(|ref|, 1), the relative error for samples at or above
// full scale and the absolute error (in full-scale units) below it.
//
// Two references: the naive chain in single precision, as the product runs, and the same
// formulas in double precision ("exact"). The single-precision chain is itself up to ~1e-5 from
// exact: the gain-reduction one-pole (coefficients within 1e-3 of 1) integrates its own rounding,
// so any 1-ulp difference in a detector level (and the platform's log10f is not correctly
// rounded, so no independent implementation can match it bit for bit) grows to tens of ulps of
// gain reduction. So the optimised chain must (a) stay within 5e-5 of the naive float chain
// sample by sample, and (b) be as close to the exact formulas as the naive float chain is.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace korvex;

namespace
{
using korvex::test::ProcessorHarness;

constexpr double sampleError (float out, float ref)
{
    return (double) std::abs (out - ref) / std::max ((double) std::abs (ref), 1.0);
}

struct Scenario
{
    const char* name;
    int mainChannels;
    int sideChainChannels;
    std::function<void (ProcessorHarness&)> setUp;
    // Called before every block with a random generator; may change any parameter.
    std::function<void (ProcessorHarness&, juce::Random&, int block)> automate;
    float signalScale = 1.0f;
};

void randomParameter (ProcessorHarness& h, juce::Random& r, const char* id)
{
    auto* p = h.processor->parameterState.getParameter (id);
    p->setValueNotifyingHost (r.nextFloat());
}

std::vector<Scenario> scenarios()
{
    const auto none = [] (ProcessorHarness&, juce::Random&, int) {};
    const auto timesEvery = [] (int n)
    {
        return [n] (ProcessorHarness& h, juce::Random& r, int block)
        {
            if (block % n == 0)
            {
                randomParameter (h, r, "attack");
                randomParameter (h, r, "release");
            }
        };
    };
    std::vector<Scenario> s;
    s.push_back ({ "defaults", 2, 0, [] (ProcessorHarness&) {}, none });
    for (int ratio = 0; ratio <= 5; ++ratio)
        s.push_back ({ "ratio sweep, ceiling, times automated", 2, 0,
                       [ratio] (ProcessorHarness& h) { h.set ("ratio", (float) ratio); h.set ("input", 12.0f); },
                       timesEvery (3) });
    s.push_back ({ "All Buttons In, soft clip, drive automated", 2, 0,
                   [] (ProcessorHarness& h) { h.set ("ratio", 5.0f); h.set ("limit", 0.0f); h.set ("input", 8.0f); },
                   [] (ProcessorHarness& h, juce::Random& r, int) { randomParameter (h, r, "clipDrive"); } });
    s.push_back ({ "clip off, high-pass on, hot input", 2, 0,
                   [] (ProcessorHarness& h) { h.set ("clipOn", 0.0f); h.set ("scCutoff", 120.0f); h.set ("input", 20.0f); },
                   timesEvery (5) });
    s.push_back ({ "soft clip, cutoff swept every block", 2, 0,
                   [] (ProcessorHarness& h) { h.set ("ratio", 0.0f); h.set ("limit", 0.0f); h.set ("output", 6.0f); },
                   [] (ProcessorHarness& h, juce::Random& r, int) { randomParameter (h, r, "scCutoff"); } });
    s.push_back ({ "mono side chain on stereo main, All Buttons In", 2, 1,
                   [] (ProcessorHarness& h) { h.set ("externalSc", 1.0f); h.set ("ratio", 5.0f); h.set ("scCutoff", 80.0f); },
                   timesEvery (4) });
    s.push_back ({ "stereo side chain, 8:1, soft clip", 2, 2,
                   [] (ProcessorHarness& h) { h.set ("externalSc", 1.0f); h.set ("ratio", 2.0f); h.set ("limit", 0.0f); },
                   none });
    s.push_back ({ "mono main with stereo side chain", 1, 2,
                   [] (ProcessorHarness& h) { h.set ("externalSc", 1.0f); h.set ("ratio", 3.0f); },
                   none });
    s.push_back ({ "mono main, internal detector", 1, 0,
                   [] (ProcessorHarness& h) { h.set ("ratio", 4.0f); h.set ("input", 15.0f); }, timesEvery (2) });
    s.push_back ({ "quiet signal at defaults", 2, 0, [] (ProcessorHarness&) {}, none, 0.01f });
    s.push_back ({ "hot: +40 dB in, +24 dB out, no clipper", 2, 0,
                   [] (ProcessorHarness& h) { h.set ("input", 40.0f); h.set ("output", 24.0f); h.set ("clipOn", 0.0f); },
                   timesEvery (7) });
    s.push_back ({ "everything automated, power and modes toggling", 2, 1,
                   [] (ProcessorHarness&) {},
                   [] (ProcessorHarness& h, juce::Random& r, int block)
                   {
                       for (auto* id : KorvexAudioProcessor::parameterIds)
                           if (r.nextInt (4) == 0)
                               randomParameter (h, r, id);
                       if (block % 9 == 0)
                           h.set ("power", 1.0f);
                   } });
    return s;
}

class ReferenceComparison : public ::testing::TestWithParam<size_t>
{
};

TEST_P (ReferenceComparison, OutputAndMetersMatchTheNaiveChain)
{
    const auto scenario = scenarios()[GetParam()];
    SCOPED_TRACE (scenario.name);

    ProcessorHarness harness (scenario.mainChannels, scenario.sideChainChannels, 48000.0, 700);
    scenario.setUp (harness);

    reference::Chain ref;
    ref.prepare (48000.0, scenario.mainChannels);
    reference::ChainT<double> exact;
    exact.prepare (48000.0, scenario.mainChannels);

    const int length = 3 * 48000;
    std::vector<std::vector<float>> main, sc;
    for (int ch = 0; ch < scenario.mainChannels; ++ch)
        main.push_back (korvex::test::variedSignal (11 + ch + (int) GetParam() * 7, length, 48000.0, scenario.signalScale));
    for (int ch = 0; ch < scenario.sideChainChannels; ++ch)
        sc.push_back (korvex::test::variedSignal (101 + ch, length, 48000.0, 1.3f));
    auto expected = main;
    std::vector<std::vector<double>> exactOut;
    for (auto& ch : main)
        exactOut.emplace_back (ch.begin(), ch.end());
    std::vector<std::vector<double>> exactSc;
    for (auto& ch : sc)
        exactSc.emplace_back (ch.begin(), ch.end());
    double worstFloatRef = 0.0, worstVsExact = 0.0;

    juce::Random random (42 + (int) GetParam());
    double worst = 0.0;
    int position = 0;
    for (int block = 0; position < length; ++block)
    {
        scenario.automate (harness, random, block);
        const int n = std::min (length - position, block % 11 == 0 ? random.nextInt (4) : 1 + random.nextInt (700));

        harness.process (main, sc, position, n);

        std::vector<float*> refMain;
        std::vector<const float*> refSc;
        for (auto& ch : expected)
            refMain.push_back (ch.data() + position);
        for (auto& ch : sc)
            refSc.push_back (ch.data() + position);
        const auto refMeters = ref.process (harness.rawValues(), refMain.data(), (int) refMain.size(),
                                            refSc.data(), (int) refSc.size(), n);

        std::vector<double*> exMain;
        std::vector<const double*> exSc;
        for (auto& ch : exactOut)
            exMain.push_back (ch.data() + position);
        for (auto& ch : exactSc)
            exSc.push_back (ch.data() + position);
        exact.process (harness.rawValues(), exMain.data(), (int) exMain.size(), exSc.data(), (int) exSc.size(), n);

        for (int ch = 0; ch < scenario.mainChannels; ++ch)
            for (int i = position; i < position + n; ++i)
            {
                const double ex = exactOut[(size_t) ch][(size_t) i];
                const auto exErr = [ex] (float v) { return std::abs (v - ex) / std::max (std::abs (ex), 1.0); };
                worstFloatRef = std::max (worstFloatRef, exErr (expected[(size_t) ch][(size_t) i]));
                worstVsExact = std::max (worstVsExact, exErr (main[(size_t) ch][(size_t) i]));
                const float out = main[(size_t) ch][(size_t) i], want = expected[(size_t) ch][(size_t) i];
                const double e = sampleError (out, want);
                worst = std::max (worst, e);
                ASSERT_LE (e, 5.0e-5) << "channel " << ch << " sample " << i << " got " << out << " want " << want;
            }

        const auto m = harness.meters();
        ASSERT_NEAR (m.inputDb, refMeters.inputDb, 1.0e-4) << "block " << block;
        ASSERT_NEAR (m.outputDb, refMeters.outputDb, 5.0e-4) << "block " << block;
        ASSERT_NEAR (m.gainReductionDb, refMeters.gainReductionDb, 5.0e-4) << "block " << block;
        ASSERT_NEAR (m.thd, refMeters.thd, 1.0e-4) << "block " << block;
        position += n;
    }
    EXPECT_LE (worstVsExact, 1.1 * worstFloatRef + 1.0e-6);
    std::cout << "[ errors   ] " << scenario.name << ": optimised vs float " << worst << ", float vs exact "
              << worstFloatRef << ", optimised vs exact " << worstVsExact << "\n";
    RecordProperty ("worstSampleError", std::to_string (worst));
}

INSTANTIATE_TEST_SUITE_P (EveryMode, ReferenceComparison, ::testing::Range<size_t> (0, scenarios().size()));
} // namespace
