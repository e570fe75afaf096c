// What the displays ask to have painted again: nothing at rest, and only what moved.

#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "PixelsAndBlocks.h"
#include "Processor/KorvexAudioProcessor.h"
#include "TestWindow.h"

using namespace korvex;

namespace
{
// Frames of the display clock, as the window's clock would run them.
void step (DisplayClock& clock, int times)
{
    for (int i = 0; i < times; ++i)
        clock.tick();
}
} // namespace

// A needle showing gain reduction in a window that records what it asks to have repainted.
struct NeedleRepaints : ::testing::Test
{
    NeedleRepaints() { needle.setMode (KorvexNeedleVU::gainReductionMode); }

    KorvexAudioProcessor processor;
    DisplayClock clock;
    KorvexNeedleVU needle { processor, clock };
    test::TestWindow recorder { needle, 390, 246 };
};

TEST_F (NeedleRepaints, AtRestAsksForNothingAndAMovingNeedleForItsStrip)
{
    const auto whole = 390 * 246;

    // Silence: the needle rests on its stop and the legend reads "--".
    step (clock, 5);
    recorder.clearRequests();
    step (clock, 60);
    EXPECT_TRUE (recorder.requests().empty()) << recorder.requests().size() << " requests at rest";

    // Reduction: the needle swings; each request covers the needle's sweep or a legend figure.
    processor.meterFeeds.publish ({ -10.0f, -12.0f, 9.0f, 0.0f });
    step (clock, 10);
    ASSERT_FALSE (recorder.requests().empty());
    EXPECT_LT (recorder.largestRequest(), whole / 2);

    // Settled again: quiet.
    step (clock, 120);
    recorder.clearRequests();
    step (clock, 60);
    EXPECT_TRUE (recorder.requests().empty()) << recorder.requests().size() << " requests once settled";

    // The power switch relights the whole dial.
    processor.parameterState.getParameter ("power")->setValueNotifyingHost (0.0f);
    step (clock, 1);
    EXPECT_EQ (recorder.largestRequest(), whole);
}

// With the power off the needle rests while music still moves the legend's figures. The
// figures change ten times a second on their own count of frames, so the needle reports itself
// settled and lets the window's clock slow down to its idle rate.
TEST_F (NeedleRepaints, WithThePowerOffMusicRepaintsOnlyTheLegendAndLetsTheClockRest)
{
    processor.parameterState.getParameter ("power")->setValueNotifyingHost (0.0f);
    step (clock, 120);   // the dial relit and the needle back on its stop
    recorder.clearRequests();

    const auto legendTop = 246 - KorvexNeedleVU::legendStripHeight (246);
    int framesNotSettled = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        // A level that never repeats: every legend period has new figures.
        const auto level = -30.0f + 0.1f * (float) frame;
        processor.meterFeeds.publish ({ level, level, 0.0f, 0.0f });
        framesNotSettled += clock.tick() ? 0 : 1;
    }

    EXPECT_EQ (framesNotSettled, 0) << "the legend's figures kept the clock at its full rate";
    ASSERT_FALSE (recorder.requests().empty()) << "the legend stopped showing the music";
    for (const auto& area : recorder.requests())
        EXPECT_GE (area.getY(), legendTop) << "the power is off: only legend figures change";
    // Two columns (IN and OUT) twenty times in two seconds.
    EXPECT_LE (recorder.requests().size(), 2u * 20u);
    EXPECT_GE (recorder.requests().size(), 2u * 19u);
}

TEST_F (NeedleRepaints, CreepingBySubPixelStepsAsksForAFewRepaintsNotOnePerFrame)
{
    // A reduction fading out over a long release moves the needle by hundredths of a pixel per
    // frame; painting each of those frames costs a whole strip for nothing anyone can see.

    const auto publishReduction = [this] (float db) { processor.meterFeeds.publish ({ -20.0f, -20.0f, db, 0.0f }); };

    publishReduction (0.249f);
    step (clock, 120);   // settled on 0.249 dB; the legend reads -0.2
    recorder.clearRequests();

    // 60 frames, 0.0005 dB each: about 0.4 px of travel at the tip in all.
    int framesThatRepainted = 0;
    for (int frame = 1; frame <= 60; ++frame)
    {
        publishReduction (0.249f - 0.0005f * (float) frame);
        step (clock, 1);
        framesThatRepainted += recorder.requests().empty() ? 0 : 1;
        recorder.clearRequests();
    }

    EXPECT_GE (framesThatRepainted, 1) << "the needle never followed";
    EXPECT_LE (framesThatRepainted, 4);
    EXPECT_NEAR (test::readingOf (needle), 0.219, 0.005);   // the reading is not held back
}

// A THD meter at the editor's size, powered, in a window that records what it asks to have
// repainted.
struct ThdRepaints : ::testing::Test
{
    korvex::MeterFeeds feeds;
    std::atomic<float> power { 1.0f };
    DisplayClock clock;
    KorvexThdMeter meter { &feeds, &power, clock };
    test::TestWindow recorder { meter, 662, 52 };
};

TEST_F (ThdRepaints, AsksForNothingAtRestAndOnlyForTheLitPartWhileActivityIsLow)
{
    step (clock, 2 * ThdDisplay::framesPerStep);
    recorder.clearRequests();
    step (clock, 30 * ThdDisplay::framesPerStep);
    EXPECT_TRUE (recorder.requests().empty()) << recorder.requests().size() << " requests at rest";

    // A little clipping: the dots, bar and figures change near the left end and at the right.
    feeds.publish ({ -10.0f, -10.0f, 0.0f, 0.1f });
    step (clock, 5 * ThdDisplay::framesPerStep);
    ASSERT_FALSE (recorder.requests().empty());
    EXPECT_LT (recorder.largestRequest(), 662 * 52 / 3);
}

// What a step of the THD meter asks to have painted again covers every pixel the step changed,
// as the activity rises and falls through the dots: the bar's rows up to the fill's end, the dots
// between the old and the new last lit one, and the figure.
TEST_F (ThdRepaints, RequestsCoverEveryPixelAStepChanges)
{
    const float activities[] { 0.35f, 0.05f, 0.9f, 0.0f, 0.6f };
    int stepsThatChanged = 0;
    for (const auto activity : activities)
        for (int s = 0; s < 12; ++s)
        {
            feeds.publish ({ -10.0f, -10.0f, 0.0f, activity });
            const auto before = test::paintedAlone (meter);
            recorder.clearRequests();
            step (clock, ThdDisplay::framesPerStep);
            const auto after = test::paintedAlone (meter);

            const auto missed = test::changedOutside (before, after, recorder.requests());
            ASSERT_FALSE (missed.has_value())
                << "pixel " << missed->toString() << " changed but was not asked for (activity " << activity
                << ", step " << s << ")";
            stepsThatChanged += test::samePixels (before, after) ? 0 : 1;
        }

    EXPECT_GE (stepsThatChanged, 30) << "the meter hardly moved, so the check saw little";
}
