#pragma once

#include <juce_events/juce_events.h>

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
        // True when the last frame changed nothing and the next would not either unless new
        // meter values or a switch arrive: the needle still on its target, the figures unchanged.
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

// The clock of an open window: ticks on the message thread 60 times a second while anything
// moves. Once every display has been settled for half a second it ticks 20 times a second, just
// often enough to notice new meter values or a switch within 50 ms, and it is back at 60 on the
// first tick that finds something to move. A window at rest then costs a third of the wake-ups.
class TimedDisplayClock : public DisplayClock,
                          private juce::Timer
{
public:
    static constexpr int idleFramesPerSecond = 20;
    static constexpr int settledFramesBeforeIdle = framesPerSecond / 2;

    TimedDisplayClock();
    ~TimedDisplayClock() override;

    bool isIdle() const noexcept { return getTimerInterval() != 1000 / framesPerSecond; }

private:
    void timerCallback() override;

    int settledFrames = 0;

    JUCE_DECLARE_NON_COPYABLE (TimedDisplayClock)
};
} // namespace korvex
