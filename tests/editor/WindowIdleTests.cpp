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

namespace
{
// Timer-thread wake-ups per second over one second of the message loop running.
double timerWakeUpsPerSecond()
{
    const auto before = korvex::test::sleepsOf ("JUCE Timer");
    korvex::test::pumpMessages (1000);
    return (double) (korvex::test::sleepsOf ("JUCE Timer") - before);
}

// The fewest timer-thread wake-ups in one second, over up to `seconds` one-second windows after
// `settleMilliseconds`: a window goes idle 3 s after its last paint (when the framework lets go
// of its drawing buffer) and the display clock after half a second of settling, later on a busy
// machine.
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
} // namespace

TEST (WindowIdle, AWindowWithNothingToPaintStopsWakingAndPaintsAtOnceWhenAsked)
{
    if (! korvex::test::haveXDisplay())
        GTEST_SKIP() << "no X display: run under xvfb-run -a";

    CountingComponent window;
    window.setSize (300, 200);
    window.addToDesktop (0);
    window.setVisible (true);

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

    window.removeFromDesktop();
}

TEST (WindowIdle, KorvexWindowAtRestWakesTheProcessRarely)
{
    if (! korvex::test::haveXDisplay())
        GTEST_SKIP() << "no X display: run under xvfb-run -a";

    korvex::KorvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Silence: the needle rests, the THD displays are dark, nothing else moves.
    const auto atRest = quietestSecond (4);

    // 20 display frames a second, each a wake-up to post the frame and one to learn it ran, and
    // the framework's own slow timers: 50 to 75. At full rate (60 frames, plus a vblank timer at
    // the refresh rate) it is over 200.
    EXPECT_LT (atRest, 100.0);

    processor.releaseResources();
    editor->removeFromDesktop();
    processor.editorBeingDeleted (editor.get());
}
