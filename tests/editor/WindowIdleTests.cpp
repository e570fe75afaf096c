// An open window at rest must not keep the machine busy: the framework's vblank timer slows
// down once a window has nothing to paint, the display clock once every display is settled, and
// both are back at full rate as soon as something changes. Counted as wake-ups of the
// framework's timer thread, which serves every timer of the process.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Processor/KorvexAudioProcessor.h"
#include "ThreadSleeps.h"
#include "XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

namespace
{
// Timer-thread wake-ups over one second of the message loop running, with `everyTenth` (if
// given) called at the start of each tenth of it.
double timerWakeUpsPerSecond (const std::function<void()>& everyTenth = {})
{
    const auto before = korvex::test::sleepsOf ("JUCE Timer");
    for (int tenth = 0; tenth < 10; ++tenth)
    {
        if (everyTenth)
            everyTenth();
        korvex::test::pumpMessages (100);
    }
    return (double) (korvex::test::sleepsOf ("JUCE Timer") - before);
}

// The fewest timer-thread wake-ups in one second, over up to `seconds` one-second windows after
// `settleMilliseconds`: a window's first paints and the display clock's half a second of
// settling are over by then, even on a busy machine.
constexpr int settleMilliseconds = 3000;

double quietestSecond (int seconds)
{
    korvex::test::pumpMessages (settleMilliseconds);
    auto fewest = timerWakeUpsPerSecond();
    for (int i = 1; i < seconds; ++i)
        fewest = std::min (fewest, timerWakeUpsPerSecond());
    return fewest;
}

struct CountingComponent : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

// A plain window on the display for the length of a test.
struct PlainWindow : ::testing::Test
{
    void SetUp() override
    {
        if (! korvex::test::haveXDisplay())
            GTEST_SKIP() << "no X display: run under xvfb-run -a";

        window.setSize (300, 200);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override { window.removeFromDesktop(); }

    CountingComponent window;
};

// Korvex's window on the display, its processor prepared as a host has it.
struct WindowIdle : ::testing::Test
{
    void SetUp() override
    {
        if (! korvex::test::haveXDisplay())
            GTEST_SKIP() << "no X display: run under xvfb-run -a";

        processor.prepareToPlay (48000.0, 512);
        editor.reset (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;

        processor.releaseResources();
        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
    }

    korvex::KorvexAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (PlainWindow, AWindowWithNothingToPaintStopsWakingAndPaintsAtOnceWhenAsked)
{
    // A vblank timer at the refresh rate wakes the timer thread at least twice per frame.
    EXPECT_LT (quietestSecond (4), 20.0);

    // Painted at the refresh rate again, not at the idle timer's once a second.
    const auto paintsBefore = window.paints;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    window.repaint();
    while (window.paints == paintsBefore && juce::Time::getMillisecondCounterHiRes() - start < 2000.0)
        korvex::test::pumpMessages (5);
    EXPECT_GT (window.paints, paintsBefore);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0)
        << "a repaint of an idle window must be painted within a few frames";
}

// A window that paints a few times a second (the needle's legend with music playing and the
// power off) keeps the vblank timer at the refresh rate only while it has something to paint.
TEST_F (PlainWindow, AWindowPaintingTenTimesASecondLetsTheVBlankRestBetweenPaints)
{
    korvex::test::pumpMessages (500);

    // The fewest wake-ups in one of three seconds of ten repaints each.
    auto fewest = std::numeric_limits<double>::max();
    int paintsInQuietest = 0;
    for (int second = 0; second < 3; ++second)
    {
        const auto paintsBefore = window.paints;
        const auto wakeUps = timerWakeUpsPerSecond ([this] { window.repaint(); });
        if (wakeUps < fewest)
        {
            fewest = wakeUps;
            paintsInQuietest = window.paints - paintsBefore;
        }
    }

    // At the refresh rate the timer wakes at least twice a frame: some 300 times a second at the
    // framework's 100 Hz for a test display that reports no rate, 120 at 60 Hz. Woken by each
    // repaint, it ticks once to paint and then rests: about 30.
    EXPECT_LT (fewest, 80.0);
    EXPECT_GE (paintsInQuietest, 9) << "every repaint must still be painted";
}

// With the power off and music playing only the legend's figures change, ten times a second:
// the window wakes about as rarely as at rest.
TEST_F (WindowIdle, KorvexWindowWithThePowerOffAndMusicPlayingWakesTheProcessRarely)
{
    processor.parameterState.getParameter ("power")->setValueNotifyingHost (0.0f);

    // Blocks of music from a thread of the test's own (not the framework's timer thread): 94
    // a second, with levels that never repeat, so the legend has new figures every period.
    std::atomic<bool> playing { true };
    std::thread audio ([this, &playing]
    {
        for (int block = 0; playing.load(); ++block)
        {
            const auto level = -30.0f + 0.01f * (float) (block % 2000);
            processor.meterFeeds.publish ({ level, level - 1.0f, 0.0f, 0.0f });
            std::this_thread::sleep_for (std::chrono::microseconds (10667));
        }
    });

    const auto wakeUps = quietestSecond (4);
    playing = false;
    audio.join();

    // As at rest (see below), plus a vblank tick for each of the legend's ten paints: about 90.
    // With the clock and the vblank at full rate it is over 300.
    EXPECT_LT (wakeUps, 140.0);
}

TEST_F (WindowIdle, KorvexWindowAtRestWakesTheProcessRarely)
{
    // Silence: the needle rests, the THD displays are dark, nothing else moves.
    const auto atRest = quietestSecond (4);

    // 20 display ticks a second, each a wake-up to post the tick and one to learn it ran, and
    // the framework's own slow timers: 50 to 75. At full rate (60 frames, plus a vblank timer at
    // the refresh rate) it is over 200.
    EXPECT_LT (atRest, 100.0);
}
