// The meter feeds: every reader gets the largest value of each feed since it last took them.

#include "PixelsAndBlocks.h"
#include "ProcessorTestHelpers.h"

#include <limits>
#include <memory>

using korvex::BlockPeaks;
using korvex::MeterFeeds;

using namespace korvex;

namespace
{
// input dB, output dB, gain reduction dB, clipper activity
BlockPeaks block (float in, float out, float gr, float clip) { return { in, out, gr, clip }; }

// Compares the four fields exactly and labels any failure with what; exact checks hold because
// every expected peak is a published number, never a computed one.
void expectPeaks (const BlockPeaks& actual, const BlockPeaks& expected, const char* what)
{
    EXPECT_EQ (actual.inputDb, expected.inputDb) << what;
    EXPECT_EQ (actual.outputDb, expected.outputDb) << what;
    EXPECT_EQ (actual.gainReductionDb, expected.gainReductionDb) << what;
    EXPECT_EQ (actual.clipActivity, expected.clipActivity) << what;
}
} // namespace

TEST (MeterFeeds, EachReaderTakesTheLargestOfEveryFeedSinceItsLastTake)
{
    // Readers keep a reference to the feeds, so the feeds must outlive them; declaring the readers
    // afterwards destroys them first.
    auto feeds = std::make_unique<MeterFeeds>();
    MeterFeeds::Reader fast (*feeds), slow (*feeds);

    // Before any publish, a take returns the at-rest peaks.
    expectPeaks (fast.take(), MeterFeeds::atRest(), "nothing published yet");

    // The peaks of the four feeds sit in different blocks.
    feeds->publish (block (-30.0f, -32.0f, 1.0f, 0.0f));
    // Each feed is maxed on its own: input peaks here at -3, output next at -6, gain reduction
    // next at 9, and clip activity here at 0.1.
    feeds->publish (block (-3.0f, -40.0f, 2.0f, 0.1f));
    feeds->publish (block (-40.0f, -6.0f, 9.0f, 0.0f));
    expectPeaks (fast.take(), block (-3.0f, -6.0f, 9.0f, 0.1f), "fast reader, first three blocks");

    feeds->publish (block (-50.0f, -50.0f, 0.5f, 0.8f));
    feeds->publish (block (-60.0f, -60.0f, 0.2f, 0.0f));
    // The fast reader took after block three, so only blocks four and five count: -50 beats -60,
    // 0.5 beats 0.2, and 0.8 beats 0.
    expectPeaks (fast.take(), block (-50.0f, -50.0f, 0.5f, 0.8f), "fast reader, last two blocks");
    // The slow reader never took, so its maxima span all five blocks, with clip activity 0.8 from
    // block four.
    expectPeaks (slow.take(), block (-3.0f, -6.0f, 9.0f, 0.8f), "slow reader, all five blocks");

    // Nothing new: the latest block again, as a stopped host leaves the meters.
    expectPeaks (fast.take(), block (-60.0f, -60.0f, 0.2f, 0.0f), "no new block");
    // latest is the last published block, whatever any reader has taken.
    expectPeaks (feeds->latest(), block (-60.0f, -60.0f, 0.2f, 0.0f), "latest");

    // A reader made now starts at the present: the old peaks are not its business.
    MeterFeeds::Reader late (*feeds);
    feeds->publish (block (-70.0f, -70.0f, 0.0f, 0.0f));
    // Only the -70 block came after this reader was made.
    expectPeaks (late.take(), block (-70.0f, -70.0f, 0.0f, 0.0f), "late reader");
}

TEST (MeterFeeds, AReaderFarBehindSeesTheNewestRingfulOfBlocks)
{
    auto feeds = std::make_unique<MeterFeeds>();
    MeterFeeds::Reader reader (*feeds);

    // This block would top every feed, so the expected take shows it has left the ring.
    feeds->publish (block (6.0f, 6.0f, 20.0f, 1.0f)); // overwritten before the reader looks
    for (std::uint64_t i = 0; i < MeterFeeds::capacity + 10; ++i)
        feeds->publish (block (-20.0f, -20.0f, 3.0f, 0.0f));
    feeds->publish (block (-10.0f, -12.0f, 4.0f, 0.2f));

    // Of capacity plus 12 blocks, the newest capacity are all -20 blocks except the last, whose
    // -10, -12, 4 and 0.2 top each feed.
    expectPeaks (reader.take(), block (-10.0f, -12.0f, 4.0f, 0.2f), "behind by more than the ring");
    EXPECT_EQ (feeds->blocksPublished(), MeterFeeds::capacity + 12);
}

TEST (MeterFeeds, ValuesThatAreNotFiniteNumbersReadAsFiniteValues)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto biggest = std::numeric_limits<float>::max();

    struct Case
    {
        const char* what;
        BlockPeaks published, read;
    };
    // NaN, -inf and values under the floors read as -100 dB for the levels and 0 for the other two
    // feeds; +inf reads as the largest finite float.
    const Case cases[] { { "NaN", block (nan, nan, nan, nan), block (-100.0f, -100.0f, 0.0f, 0.0f) },
                         { "+inf", block (inf, inf, inf, inf), block (biggest, biggest, biggest, biggest) },
                         { "-inf", block (-inf, -inf, -inf, -inf), block (-100.0f, -100.0f, 0.0f, 0.0f) },
                         { "below the floors", block (-300.0f, -101.0f, -2.0f, -0.5f),
                           block (-100.0f, -100.0f, 0.0f, 0.0f) } };

    for (const auto& c : cases)
    {
        // A fresh feeds object per case keeps one case's peaks out of the next.
        auto feeds = std::make_unique<MeterFeeds>();
        MeterFeeds::Reader reader (*feeds);
        feeds->publish (c.published);
        expectPeaks (reader.take(), c.read, c.what);
        expectPeaks (feeds->latest(), c.read, c.what);
    }
}

TEST (MeterFeeds, ProcessorPublishesEveryBlockAndZeroesGainReductionAndClipWithoutPower)
{
    using namespace korvex::test;
    KorvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    setParam (processor, "clipDrive", 12.0f);
    MeterFeeds::Reader reader (processor.meterFeeds);

    juce::AudioBuffer<float> buffer (2, 64);
    const auto run = [&] (float amplitude) { playSineBlock (processor, buffer, amplitude); };

    // Counting from here measures only the blocks this test plays.
    const auto before = processor.meterFeeds.blocksPublished();
    run (1.0f);
    const auto loud = processor.meterFeeds.latest();
    // Amplitude 0.01 is 40 dB under the full-scale block, which leaves room for the 30 dB margin
    // asserted below.
    for (int i = 0; i < 11; ++i)
        run (0.01f);
    EXPECT_EQ (processor.meterFeeds.blocksPublished(), before + 12);

    const auto quiet = processor.meterFeeds.latest();
    ASSERT_GT (loud.inputDb, quiet.inputDb + 30.0f);
    ASSERT_GT (loud.clipActivity, quiet.clipActivity + 0.1f);
    ASSERT_GT (loud.gainReductionDb, 1.0f);
    // The reader predates all twelve blocks, so its take must equal the loud block in every field.
    expectPeaks (reader.take(), loud, "one loud block among eleven quiet ones");

    // With power off the input is still metered near 0 dB, but gain reduction and clip activity
    // come out as exact zeros.
    setParam (processor, "power", 0.0f);
    run (1.0f);
    const auto bypassed = processor.meterFeeds.latest();
    EXPECT_GT (bypassed.inputDb, -1.0f);
    EXPECT_EQ (bypassed.gainReductionDb, 0.0f);
    EXPECT_EQ (bypassed.clipActivity, 0.0f);
}
