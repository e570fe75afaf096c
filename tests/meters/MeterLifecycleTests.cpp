#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"
#include "Meters/MeterModeSelector.h"
#include "MessageLoop.h"
#include "PixelsAndBlocks.h"
#include "Processor/KorvexAudioProcessor.h"
#include "RecordingPeer.h"

#include <memory>
#include <vector>

using namespace korvex;
using korvex::test::pumpMessages;

namespace
{
// The displays as the editor will hold them: by value, in a parent, sized to the panel layout,
// moved by one clock that runs on the message loop.
struct MeterSet : juce::Component
{
    explicit MeterSet (KorvexAudioProcessor& p)
        : vuMeter (p, clock),
          thdScope (&p.meterFeeds, p.parameterState.getRawParameterValue ("power"), clock),
          thdMeter (&p.meterFeeds, p.parameterState.getRawParameterValue ("power"), clock)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &vuMeter, &meterModeSelector, &thdScope, &thdMeter })
            addAndMakeVisible (c);

        meterModeSelector.setVertical (false);
        meterModeSelector.setSelectedIndex (1);
        meterModeSelector.onChange = [this] (int m) { vuMeter.setMode (m); };
        vuMeter.setMode (1);

        vuMeter.setBounds (675, 137, 390, 246);
        meterModeSelector.setBounds (674, 398, 393, 45);
        thdScope.setBounds (43, 490, 92, 93);
        thdMeter.setBounds (166, 524, 662, 52);
        setSize (1100, 630);
    }

    TimedDisplayClock clock;
    KorvexNeedleVU vuMeter;
    MeterModeSelector meterModeSelector;
    KorvexThdScope thdScope;
    KorvexThdMeter thdMeter;
};

juce::Image picture (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}
} // namespace

TEST (MeterLifecycle, HundredCreateDestroyCyclesWithARunningClock)
{
    KorvexAudioProcessor processor;
    processor.meterFeeds.publish ({ -100.0f, -100.0f, 6.0f, 0.7f });

    int cyclesWhereTheClockRan = 0;

    for (int cycle = 0; cycle < 100; ++cycle)
    {
        auto meters = std::make_unique<MeterSet> (processor);

        // Paint once so the cached face and its image exist when the set goes.
        auto snapshot = meters->createComponentSnapshot (meters->getLocalBounds());
        ASSERT_TRUE (snapshot.isValid());
        const auto needleBefore = picture (meters->vuMeter);
        const auto meterBefore = picture (meters->thdMeter);
        const auto scopeBefore = picture (meters->thdScope);

        pumpMessages (40);

        // Reduction and clipping in the feeds: every display moved off its rest picture.
        if (! test::samePixels (picture (meters->vuMeter), needleBefore)
            && ! test::samePixels (picture (meters->thdMeter), meterBefore)
            && ! test::samePixels (picture (meters->thdScope), scopeBefore))
            ++cyclesWhereTheClockRan;

        meters.reset();
        pumpMessages (2);   // a clock gone with its window must not tick into the freed displays
    }

    EXPECT_GT (cyclesWhereTheClockRan, 50) << "the clock should have ticked while the loop was pumped";
}

// An open window's clock: 60 frames a second on the message loop, and nothing once it is gone.
TEST (MeterLifecycle, TimedClockTicksSixtyTimesASecond)
{
    struct Counter : DisplayClock::Client
    {
        void advanceFrame() override { ++frames; }
        int frames = 0;
    } counter;

    {
        TimedDisplayClock clock;
        clock.add (counter);
        pumpMessages (1000);
        clock.remove (counter);
    }
    // The timer never fires early; a loaded machine may drop frames.
    EXPECT_LE (counter.frames, 62);
    EXPECT_GE (counter.frames, 20);
}

// A window whose displays are all settled drops to the idle rate after half a second, and is
// back at the full rate on the first frame that finds something moving. At the idle rate each
// tick advances the frames of the time that passed, so what counts frames keeps to real time.
TEST (MeterLifecycle, TimedClockIdlesWhileEverythingIsSettledAndWakesOnMovement)
{
    // Frames of one tick arrive in one message callback; ticks are at least 16 ms apart.
    struct Display : DisplayClock::Client
    {
        void advanceFrame() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (ticks.empty() || now - lastFrameMs > 5.0)
                ticks.push_back (0);
            ++ticks.back();
            lastFrameMs = now;
        }
        bool isSettled() const override { return settled; }
        std::vector<int> ticks;   // frames per tick
        double lastFrameMs = 0.0;
        bool settled = true;
    } display;

    TimedDisplayClock clock;
    clock.add (display);
    EXPECT_FALSE (clock.isIdle());

    // Half a second at 60 ticks a second and then 20: about 30 + 10 in one second.
    pumpMessages (1000);
    EXPECT_TRUE (clock.isIdle());
    EXPECT_LE (display.ticks.size(), 45u);
    ASSERT_GE (display.ticks.size(), 2u);
    // (Two ticks that a loaded machine delivers back to back count as one here.)
    EXPECT_GE (display.ticks.back(), TimedDisplayClock::framesPerIdleTick);
    EXPECT_EQ (display.ticks.back() % TimedDisplayClock::framesPerIdleTick, 0)
        << "an idle tick should advance the frames of the 50 ms since the last";

    display.settled = false;
    pumpMessages (200);
    EXPECT_FALSE (clock.isIdle()) << "a moving display must bring the clock back to full rate";

    const auto before = display.ticks.size();
    pumpMessages (500);
    EXPECT_GE (display.ticks.size() - before, 15u) << "the clock stayed slow while a display moved";
    clock.remove (display);
}

// What the displays report to the clock: settled at rest, not while something moves.
TEST (MeterLifecycle, DisplaysReportSettledOnlyAtRest)
{
    KorvexAudioProcessor processor;
    DisplayClock clock;
    const auto* power = processor.parameterState.getRawParameterValue ("power");
    KorvexNeedleVU needle (processor, clock);
    KorvexThdMeter thdMeter (&processor.meterFeeds, power, clock);
    needle.setMode (KorvexNeedleVU::gainReductionMode);
    needle.setSize (390, 246);
    thdMeter.setSize (662, 52);

    const auto frames = [&clock] (int n)
    {
        auto settled = false;
        for (int i = 0; i < n; ++i)
            settled = clock.tick();
        return settled;
    };

    EXPECT_TRUE (frames (10)) << "silence: nothing to move";

    // A reduction and clipper activity: both displays move for a while...
    processor.meterFeeds.publish ({ -10.0f, -12.0f, 9.0f, 0.5f });
    EXPECT_FALSE (frames (1));
    processor.meterFeeds.publish ({ -10.0f, -12.0f, 9.0f, 0.5f });
    EXPECT_FALSE (frames (4));

    // ...and settle once the values stop arriving and everything has fallen back.
    EXPECT_TRUE (frames (600));
    EXPECT_TRUE (frames (2));
}

// A display that leaves the clock during a frame (its window closed by another display's
// frame) does not stop the frame reaching the others.
TEST (MeterLifecycle, ClientsLeavingDuringAFrameDoNotSkipOthers)
{
    struct Counter : DisplayClock::Client
    {
        void advanceFrame() override
        {
            ++frames;
            if (onFrame)
                onFrame();
        }
        int frames = 0;
        std::function<void()> onFrame;
    };

    DisplayClock clock;
    Counter a, b, c;
    for (auto* client : { &a, &b, &c })
        clock.add (*client);

    a.onFrame = [&] { clock.remove (a); };
    clock.tick();
    EXPECT_EQ (a.frames, 1);
    EXPECT_EQ (b.frames, 1);
    EXPECT_EQ (c.frames, 1);

    b.onFrame = [&] { clock.remove (c); };
    clock.tick();
    EXPECT_EQ (a.frames, 1);
    EXPECT_EQ (b.frames, 2);
    EXPECT_EQ (c.frames, 1);

    clock.remove (b);
}

namespace
{
// A window on a desktop of the test's own, whose screen's vblank the test fires by hand.
class VBlankWindow : public juce::Component
{
public:
    struct Peer : test::RecordingPeer
    {
        using test::RecordingPeer::RecordingPeer;
        void fire() { vBlankListeners.call ([] (auto& l) { l.onVBlank(); }); }
        int listeners() const { return vBlankListeners.size(); }
    };

    VBlankWindow()
    {
        setSize (100, 100);
        setVisible (true);
        addToDesktop (0);
    }
    ~VBlankWindow() override { removeFromDesktop(); }

    Peer& peer() { return *static_cast<Peer*> (getPeer()); }

private:
    juce::ComponentPeer* createNewPeer (int style, void*) override { return new Peer (*this, style); }
};

struct FrameCounter : DisplayClock::Client
{
    void advanceFrame() override { ++frames; }
    bool isSettled() const override { return settled; }
    int frames = 0;
    bool settled = false;
};

// A clock following the test window's vblank, on a time the test sets.
struct VBlankClock : ::testing::Test
{
    VBlankClock()
    {
        clock.add (counter);
        clock.followVBlankOf (window, [this] { return nowMs; });
    }
    ~VBlankClock() override { clock.remove (counter); }

    // `count` vblanks `intervalMs` apart.
    void vblanks (int count, double intervalMs)
    {
        for (int i = 0; i < count; ++i)
        {
            nowMs += intervalMs;
            window.peer().fire();
        }
    }

    double nowMs = 1000.0;
    VBlankWindow window;
    FrameCounter counter;
    TimedDisplayClock clock;
};
} // namespace

// The displays move 60 frames a second whatever the screen's refresh rate: a second of vblanks
// at 60, 75 or 144 Hz is 60 frames, and a stalled screen catches up by a few frames, not all.
TEST_F (VBlankClock, AdvancesInFramesOfRealTimeAtAnyRefreshRate)
{
    EXPECT_EQ (window.peer().listeners(), 1);

    for (const auto hz : { 60.0, 75.0, 144.0 })
    {
        const auto before = counter.frames;
        vblanks ((int) hz, 1000.0 / hz);
        EXPECT_NEAR (counter.frames - before, 60, 1) << hz << " Hz";
    }

    const auto before = counter.frames;
    nowMs += 2000.0;
    window.peer().fire();
    EXPECT_EQ (counter.frames - before, TimedDisplayClock::maxFramesPerVBlank);
}

// At rest the clock lets go of the vblank (so the screen's timer may slow down) and ticks from
// its timer; a display that moves again brings the vblank back.
TEST_F (VBlankClock, LetsGoOfTheVBlankAtRestAndTakesItBackOnMovement)
{
    counter.settled = true;
    vblanks (TimedDisplayClock::settledFramesBeforeIdle + 2, 1000.0 / 60.0);
    EXPECT_TRUE (clock.isIdle());
    EXPECT_EQ (window.peer().listeners(), 0);

    counter.settled = false;
    pumpMessages (200); // the idle timer's ticks find the movement
    EXPECT_FALSE (clock.isIdle());
    EXPECT_EQ (window.peer().listeners(), 1);
}

// A window whose screen gives no vblank still moves: the timer takes over within a tenth of a
// second and hands back when a vblank comes.
TEST (MeterLifecycle, ClockWithoutVBlanksFallsBackToItsTimer)
{
    VBlankWindow window;
    FrameCounter counter;
    TimedDisplayClock clock;
    clock.add (counter);
    clock.followVBlankOf (window);

    // The timer takes over at its first check, a quarter of a second in; 45 frames follow in
    // the rest of this second on an idle machine.
    pumpMessages (1000);
    EXPECT_GE (counter.frames, 15) << "no vblank came, so the timer should have moved the frames";

    clock.remove (counter);
}
