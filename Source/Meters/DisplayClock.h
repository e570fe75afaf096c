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
    };

    static constexpr int framesPerSecond = 60;

    DisplayClock() = default;
    virtual ~DisplayClock();

    void add (Client&);
    void remove (Client&);

    // Advances every client by one frame. A client may remove itself (or be removed) meanwhile.
    void tick();

private:
    std::vector<Client*> clients;
    int current = -1;   // the client a tick is advancing

    JUCE_DECLARE_NON_COPYABLE (DisplayClock)
};

// The clock of an open window: ticks on the message thread 60 times a second.
class TimedDisplayClock : public DisplayClock,
                          private juce::Timer
{
public:
    TimedDisplayClock();
    ~TimedDisplayClock() override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (TimedDisplayClock)
};
} // namespace korvex
