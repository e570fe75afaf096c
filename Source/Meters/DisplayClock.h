#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvex
{
// The frames a window's moving displays advance by. One clock drives every display of a window,
// so an open window wakes once per frame however many displays it shows.
//
// Lifetime: a clock must outlive every client added to it. A display adds itself on construction
// and removes itself on destruction, so a window declares its clock before its displays. Message
// thread only.
class DisplayClock
{
public:
    // Something that moves once per frame.
    struct Client
    {
        virtual ~Client() = default;
        virtual void advanceFrame() = 0;
        // True when nothing needs frames at the full rate: the needle still on its target and
        // nothing else moving, so the next frame changes nothing unless new meter values or a
        // switch arrive. Figures that change a few times a second at most (the needle's legend)
        // do not count: they keep their pace by counting frames, and a clock at rest advances
        // the frames of the time that passed.
        virtual bool isSettled() const { return false; }
    };

    static constexpr int framesPerSecond = 60;

    DisplayClock() = default;
    virtual ~DisplayClock();

    void add (Client&);
    void remove (Client&);

    // Advances every client by one frame. A client may remove itself (or be removed) meanwhile.
    // Returns whether every client is settled afterwards.
    bool tick();

private:
    std::vector<Client*> clients;
    int current = -1;   // the client a tick is advancing

    JUCE_DECLARE_NON_COPYABLE (DisplayClock)
};

// The clock of an open window: 60 frames a second while anything moves. Once every display has
// been settled for half a second it ticks 20 times a second, just often enough to notice new
// meter values or a switch within 50 ms, and it is back at 60 on the first tick that finds
// something to move. Each of those ticks advances the three frames of the 50 ms that passed, so
// what counts frames (the legend's ten updates a second, the needle's first steps after a rest)
// keeps to real time. A window at rest then costs a third of the wake-ups, and so does one whose
// only change is the legend's figures (music playing with the power off).
//
// While anything moves it follows the vblank of the screen its window is on, once told which
// window that is: each vblank advances the displays by the frames of 1/60 s that have passed
// since the last (a 144 Hz screen moves them on some vblanks only, a stalled one catches up by
// a few frames at most). A frame's repaint then goes out with the vblank that moved it, and the
// window wakes once per frame rather than once for the clock and once for the screen. When no
// vblank comes (no screen yet, a host whose windows give none) it ticks from its timer. At rest
// it lets go of the vblank, so the screen's timer can slow down too.
class TimedDisplayClock : public DisplayClock,
                          private juce::Timer
{
public:
    static constexpr int idleFramesPerSecond = 20;
    static constexpr int framesPerIdleTick = framesPerSecond / idleFramesPerSecond;
    static_assert (framesPerIdleTick * idleFramesPerSecond == framesPerSecond);
    static constexpr int settledFramesBeforeIdle = framesPerSecond / 2;
    static constexpr int maxFramesPerVBlank = 4;
    // How long without a vblank before the timer takes over, and how often that is checked: each
    // check wakes the process once more, and a window whose vblank stops is one nobody sees. The
    // timeout is shorter than the period, so the first check after it takes over (the timer's
    // period is kept only roughly, never early).
    static constexpr double vBlankTimeoutMs = 200.0;
    static constexpr int watchdogChecksPerSecond = 4;

    // Milliseconds on a steady clock; the default is the framework's high-resolution counter.
    using Clock = std::function<double()>;

    TimedDisplayClock();
    ~TimedDisplayClock() override;

    // Follows the vblank of the screen `window` is on (see above). The window must outlive the
    // clock.
    void followVBlankOf (juce::Component& window, Clock now = {});

    bool isIdle() const noexcept { return idle; }

private:
    void timerCallback() override;
    void onVBlank();
    // Advances `frames` frames and settles the pace for what they found.
    void advance (int frames);
    void becomeIdle();
    void startMoving();

    juce::Component* window = nullptr;
    Clock now;
    std::unique_ptr<juce::VBlankAttachment> vBlank;
    double accountedUntilMs = 0.0;   // time whose frames have been ticked
    double lastVBlankMs = 0.0;
    double owedFrames = 0.0;
    bool idle = false;
    bool timerTicks = true;          // the timer advances frames (no window, no vblank, or at rest)
    int settledFrames = 0;

    JUCE_DECLARE_NON_COPYABLE (TimedDisplayClock)
};
} // namespace korvex
