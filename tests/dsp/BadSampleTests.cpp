// NaN, infinities and enormous values on the main or side-chain input must not poison a
// channel: with power on, a main sample that is not finite after the input gain is processed
// as 0 and a side-chain sample that is not finite as silence; enormous finite values are
// processed, and the chain comes back to normal afterwards.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace korvex;

namespace
{
using korvex::test::ProcessorHarness;
using korvex::test::variedSignal;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

struct Mode
{
    const char* name;
    void (*setUp) (ProcessorHarness&);
};

const Mode modes[] = {
    { "defaults", [] (ProcessorHarness&) {} },
    { "All Buttons In, soft clip", [] (ProcessorHarness& h) { h.set ("ratio", 5.0f); h.set ("limit", 0.0f); } },
    { "clip off, high-pass, +24 dB out", [] (ProcessorHarness& h)
      { h.set ("clipOn", 0.0f); h.set ("scCutoff", 100.0f); h.set ("output", 24.0f); } },
    { "external side chain, high-pass, +50 dB in", [] (ProcessorHarness& h)
      { h.set ("externalSc", 1.0f); h.set ("scCutoff", 60.0f); h.set ("input", 50.0f); } },
};

struct Case
{
    float value;
    bool onSideChain;
    int mode;
};

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    const float v = info.param.value;
    std::string value = std::isnan (v) ? "NaN" : std::isinf (v) ? (v > 0 ? "PlusInf" : "MinusInf")
                      : (v == largest ? "FloatMax" : (v < 0 ? "MinusHuge" : "PlusHuge"));
    return value + (info.param.onSideChain ? "_SideChain" : "_Main") + "_Mode" + std::to_string (info.param.mode);
}

class BadSamples : public ::testing::TestWithParam<Case>
{
protected:
    static constexpr int length = 2 * 48000;
    static constexpr int blockSize = 480;
    // A single bad sample, a run of them, and one in the middle of a later block.
    static const std::vector<int>& badPositions()
    {
        static const std::vector<int> positions { 1000, 20000, 20001, 20002, 20003, 20004, 30017 };
        return positions;
    }

    static const std::vector<std::vector<float>>& cleanMain()
    {
        static const std::vector<std::vector<float>> signal { variedSignal (31, length), variedSignal (32, length) };
        return signal;
    }

    static const std::vector<std::vector<float>>& cleanSideChain()
    {
        static const std::vector<std::vector<float>> signal { variedSignal (33, length, 48000.0, 1.5f) };
        return signal;
    }

    struct Run
    {
        std::vector<std::vector<float>> out;
        std::vector<korvex::test::MeterValues> meters;
    };

    static Run run (int mode, bool sideChain, const std::vector<std::vector<float>>& main,
                    const std::vector<std::vector<float>>& sc)
    {
        ProcessorHarness h (2, 1);
        modes[mode].setUp (h);
        Run r { main, {} };
        for (int pos = 0; pos < length; pos += blockSize)
        {
            h.process (r.out, sc, pos, blockSize);
            r.meters.push_back (h.meters());
        }
        juce::ignoreUnused (sideChain);
        return r;
    }
};

TEST_P (BadSamples, ChannelRecovers)
{
    const auto c = GetParam();
    SCOPED_TRACE (modes[c.mode].name);

    const auto& main = cleanMain();
    const auto& sc = cleanSideChain();
    auto bad = main;
    auto badSc = sc;
    for (int i : badPositions())
    {
        if (c.onSideChain)
            badSc[0][(size_t) i] = c.value;
        else
            bad[0][(size_t) i] = bad[1][(size_t) i] = c.value;
    }

    const auto clean = run (c.mode, c.onSideChain, main, sc);
    const auto dirty = run (c.mode, c.onSideChain, bad, badSc);

    // Finite from the first clean sample after each bad one (and, for a value that is not
    // finite, at the bad sample itself, which is processed as 0).
    for (size_t ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const bool isBad = ! c.onSideChain && std::find (badPositions().begin(), badPositions().end(), i) != badPositions().end();
            if (isBad && std::isfinite (c.value))
                continue;
            ASSERT_TRUE (std::isfinite (dirty.out[ch][(size_t) i])) << "channel " << ch << " sample " << i;
        }

    for (const auto& m : dirty.meters)
    {
        ASSERT_FALSE (std::isnan (m.inputDb));
        ASSERT_FALSE (std::isnan (m.outputDb));
        ASSERT_FALSE (std::isnan (m.gainReductionDb));
        ASSERT_FALSE (std::isnan (m.thd));
    }

    if (! std::isfinite (c.value))
    {
        // Exactly as if the bad samples had been zeros (silence on the side chain).
        auto zeroed = main;
        auto zeroedSc = sc;
        for (int i : badPositions())
        {
            if (c.onSideChain)
                zeroedSc[0][(size_t) i] = 0.0f;
            else
                zeroed[0][(size_t) i] = zeroed[1][(size_t) i] = 0.0f;
        }
        const auto reference = run (c.mode, c.onSideChain, zeroed, zeroedSc);
        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (dirty.out[ch].data(), reference.out[ch].data(), (size_t) length * sizeof (float)), 0);
    }
    else
    {
        // An enormous value is real (if absurd) signal: after it has had its effect, the chain
        // is back to what it would have been without it.
        for (size_t ch = 0; ch < 2; ++ch)
            for (int i = length - 12000; i < length; ++i)
                ASSERT_NEAR (dirty.out[ch][(size_t) i], clean.out[ch][(size_t) i], 1.0e-4f) << "sample " << i;
    }
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (float v : { nan, inf, -inf, 1.0e30f, -3.0e38f, largest })
        for (bool sc : { false, true })
            for (int mode = 0; mode < (int) std::size (modes); ++mode)
                all.push_back ({ v, sc, mode });
    return all;
}

INSTANTIATE_TEST_SUITE_P (Values, BadSamples, ::testing::ValuesIn (cases()), caseName);

TEST (BadSamples, InputMeterReadsNaNAsSilenceAndInfinityAsInfinity)
{
    ProcessorHarness h;
    std::vector<std::vector<float>> main { std::vector<float> (64, 0.0f), std::vector<float> (64, 0.0f) };
    main[0][5] = nan;
    h.process (main);
    EXPECT_EQ (h.meters().inputDb, -100.0f);
    main[1][7] = inf;
    h.process (main);
    EXPECT_EQ (h.meters().inputDb, inf);
    EXPECT_FALSE (std::isnan (h.meters().outputDb));
}
} // namespace
