// Damaged audio files into korvex-render's core, as input and as side chain: every render either
// succeeds with finite audio of the length it reports, or fails with exit 1, a message and no
// file written; a valid file rendered afterwards comes out exactly as before.

#include <gtest/gtest.h>

#include "Mutator.h"
#include "RenderTestSupport.h"
#include "Renderer.h"

#include <iostream>

using namespace korvex::render;
using namespace korvex::render::test;

namespace
{
// One seed to write: the file name, whose extension sets the format, plus the channel count, bit
// depth and sample rate it is written with.
struct SeedFile
{
    const char* name;
    int channels, bits;
    double rate;
};

// Short files of every readable kind: the renderer must survive damage to each format's header.
const SeedFile seedFiles[] = {
    { "stereo16.wav", 2, 16, 48000.0 }, { "mono24.wav", 1, 24, 44100.0 }, { "float.wav", 2, 32, 48000.0 },
    { "mono8.wav", 1, 8, 22050.0 },     { "stereo.aiff", 2, 24, 48000.0 }, { "mono.flac", 1, 16, 48000.0 },
    { "stereo.flac", 2, 24, 96000.0 },
};

// Fixture holding the seeds only as bytes in memory; corpus and extensions are parallel arrays, so
// index i of one belongs to index i of the other.
class FuzzRender : public ::testing::Test
{
protected:
    TempFolder folder;
    std::vector<korvex::fuzz::Bytes> corpus;
    juce::StringArray extensions;

    // Each seed is written as 2400 samples of a 440 Hz sine at 0.7, loaded back as bytes and
    // deleted, so the folder starts each test with no audio files in it.
    void SetUp() override
    {
        for (const auto& s : seedFiles)
        {
            const auto f = folder / s.name;
            ASSERT_TRUE (writeAudio (f, sine (s.channels, 2400, s.rate, 440.0, 0.7f), s.rate, s.bits)) << s.name;
            juce::MemoryBlock b;
            f.loadFileAsData (b);
            corpus.push_back (korvex::fuzz::toBytes (b));
            // Kept so a damaged copy is written under the same extension as the seed it was made
            // from.
            extensions.add (f.getFileExtension());
            f.deleteFile();
        }
    }

    // Replaces any earlier file of that name, so every round's damaged file reuses one path.
    juce::File write (const juce::String& name, const korvex::fuzz::Bytes& bytes)
    {
        const auto f = folder / name;
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    // Every render writes to the same out.wav with force set, 32-bit output and one fixed setting,
    // so two renders of the same input can be compared byte for byte.
    RenderOutcome render (const juce::File& in, const juce::File& sideChain, bool allowTruncated)
    {
        Options o;
        o.input = in;
        o.output = folder / "out.wav";
        o.sideChain = sideChain;
        o.allowTruncated = allowTruncated;
        o.force = true;
        o.bits = 32;
        o.settings = { { "input", "12" } };
        return renderFile (o);
    }
};
} // namespace

TEST_F (FuzzRender, DamagedInputsAndSideChainsFailCleanlyOrRenderFiniteAudio)
{
    // The reference: the first seed, valid, rendered once; repeated after damaged rounds.
    const auto reference = write ("reference.wav", corpus[0]);
    // A precondition: if the valid seed does not render, there is no reference to compare later
    // rounds against.
    ASSERT_EQ (render (reference, {}, false).exitCode, exitOk);
    juce::MemoryBlock expected;
    (folder / "out.wav").loadFileAsData (expected);
    (folder / "out.wav").deleteFile();
    // Used as the side chain whenever the damaged file is the input, so each round damages exactly
    // one of the two files.
    const auto validSideChain = write ("sidechain.wav", corpus[0]);

    // 2000 rounds unless the environment sets a round count, a time or a seed.
    const auto budget = korvex::fuzz::Budget::fromEnvironment (2000);
    korvex::fuzz::Random random (budget.seed);
    korvex::fuzz::RoundClock clock (budget);
    int rendered = 0, refused = 0;

    while (clock.next())
    {
        // One index picks both the seed bytes and the matching extension.
        const auto which = random.below (corpus.size());
        const auto damaged = write ("damaged" + extensions[(int) which], korvex::fuzz::mutate (corpus[which], corpus, random));
        // About a quarter of the rounds damage the side chain and the rest the input; truncated
        // input is allowed in about half of them.
        const bool asSideChain = random.chance (25);
        const bool allowTruncated = random.chance (50);
        const auto outcome = asSideChain ? render (reference, damaged, allowTruncated)
                                         : render (damaged, validSideChain, allowTruncated);
        const auto context = "round " + std::to_string (clock.round()) + ", seed " + std::to_string (budget.seed)
                           + (asSideChain ? ", as side chain" : ", as input");

        const auto out = folder / "out.wav";
        if (outcome.exitCode == exitOk)
        {
            ++rendered;
            const auto audio = readAudio (out);
            // The written file must hold exactly as many samples as the summary reports.
            ASSERT_EQ ((juce::int64) audio.audio.getNumSamples(), outcome.summary.numSamples) << context;
            for (int ch = 0; ch < audio.audio.getNumChannels(); ++ch)
                for (int i = 0; i < audio.audio.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (audio.audio.getSample (ch, i))) << context;
        }
        else
        {
            ++refused;
            // A refusal must use the I/O-error exit code, never another failure code.
            ASSERT_EQ (outcome.exitCode, exitIoError) << context << ": " << outcome.error;
            ASSERT_TRUE (outcome.error.isNotEmpty()) << context;
            ASSERT_FALSE (out.exists()) << context;
        }
        // Neither outcome may leave a temporary file behind in the folder.
        ASSERT_EQ (folder.dir.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0) << context;
        // Removed every round so the next refusal's check that out.wav does not exist tests only
        // that round.
        out.deleteFile();
        damaged.deleteFile();

        // On rounds 24, 49, 74 and so on, the reference is rendered again and must match the first
        // render byte for byte.
        if (clock.round() % 25 == 24)
        {
            ASSERT_EQ (render (reference, {}, false).exitCode, exitOk) << context;
            juce::MemoryBlock again;
            out.loadFileAsData (again);
            ASSERT_EQ (again, expected) << context;
            out.deleteFile();
        }
    }
    std::cout << korvex::fuzz::report ("render inputs", clock) << " (" << rendered << " rendered, " << refused
              << " refused)" << std::endl;
}
