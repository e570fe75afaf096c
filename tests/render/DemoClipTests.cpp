/*
 * Checks the demo loop that korvex::demo::synthesiseLoop builds at 48 kHz: its channel count,
 * length, peak and stereo spread. It also checks that the FLAC committed under demo/ still matches
 * a fresh run of the generator sample for sample, within 24-bit rounding.
 */
#include <gtest/gtest.h>

#include "DemoSynth.h"
#include "RenderTestSupport.h"

using namespace korvex;
using namespace korvex::render::test;

TEST (DemoClip, EightSecondsStereoPeakingAtMinusOne)
{
    const auto clip = korvex::demo::synthesiseLoop (48000.0);
    EXPECT_EQ (clip.getNumChannels(), 2);
    // 384000 samples is eight seconds at 48000 Hz, as the test name states.
    EXPECT_EQ (clip.getNumSamples(), 384000);
    EXPECT_NEAR (peakDb (clip), -1.0f, 0.01f);
    // Left and right differ (panned hats, spread bass), so the stereo path is exercised.
    float difference = 0.0f;
    for (int i = 0; i < clip.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (clip.getSample (0, i) - clip.getSample (1, i)));
    EXPECT_GT (difference, 0.01f);
}

TEST (DemoClip, CommittedFileIsWhatTheGeneratorMakes)
{
    // The committed clip must not drift from its generator: same samples to within 24-bit steps.
    const juce::File committed (juce::String (KORVEX_SOURCE_DIR) + "/demo/korvex-demo.flac");
    ASSERT_TRUE (committed.existsAsFile());
    // The committed file must stay under 2 MiB.
    EXPECT_LT (committed.getSize(), 2 * 1024 * 1024);

    const auto file = readAudio (committed);
    EXPECT_EQ (file.sampleRate, 48000.0);
    EXPECT_EQ (file.bits, 24);

    const auto clip = korvex::demo::synthesiseLoop (48000.0);
    ASSERT_EQ (file.audio.getNumSamples(), clip.getNumSamples());
    ASSERT_EQ (file.audio.getNumChannels(), clip.getNumChannels());
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < clip.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (file.audio.getSample (ch, i) - clip.getSample (ch, i)));
    // 8388608 is 2^23, so one 24-bit step at a full scale of 1.0 is 1/8388608. The check allows
    // any difference under two such steps and nothing larger.
    EXPECT_LT (worst, 2.0f / 8388608.0f) << "regenerate it: korvex-demo --force demo/korvex-demo.flac";
}
