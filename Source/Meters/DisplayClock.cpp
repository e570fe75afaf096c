#include "Meters/DisplayClock.h"

#include <algorithm>

namespace korvex
{
DisplayClock::~DisplayClock()
{
    // A client still registered here would step into a freed clock's list on its destruction.
    jassert (clients.empty());
}

void DisplayClock::add (Client& client)
{
    if (std::find (clients.begin(), clients.end(), &client) == clients.end())
        clients.push_back (&client);
}

void DisplayClock::remove (Client& client)
{
    const auto found = std::find (clients.begin(), clients.end(), &client);
    if (found == clients.end())
        return;

    // Keeps a tick in progress on the next client in line.
    if ((int) (found - clients.begin()) <= current)
        --current;

    clients.erase (found);
}

bool DisplayClock::tick()
{
    for (current = 0; current < (int) clients.size(); ++current)
        clients[(size_t) current]->advanceFrame();

    current = -1;
    return std::all_of (clients.begin(), clients.end(), [] (const Client* c) { return c->isSettled(); });
}

TimedDisplayClock::TimedDisplayClock()
{
    startTimerHz (framesPerSecond);
}

TimedDisplayClock::~TimedDisplayClock()
{
    stopTimer();
}

void TimedDisplayClock::followVBlankOf (juce::Component& windowToFollow, Clock clock)
{
    window = &windowToFollow;
    now = clock != nullptr ? std::move (clock) : [] { return juce::Time::getMillisecondCounterHiRes(); };
    if (! idle)
        startMoving();
}

void TimedDisplayClock::startMoving()
{
    idle = false;
    if (window == nullptr)
    {
        timerTicks = true;
        startTimerHz (framesPerSecond);
        return;
    }

    // The timer only watches for a vblank that does not come; the vblank moves the frames.
    accountedUntilMs = lastVBlankMs = now();
    owedFrames = 0.0;
    timerTicks = false;
    if (vBlank == nullptr)
        vBlank = std::make_unique<juce::VBlankAttachment> (window, [this] { onVBlank(); });
    startTimerHz (watchdogChecksPerSecond);
}

void TimedDisplayClock::becomeIdle()
{
    idle = true;
    timerTicks = true;
    vBlank.reset();
    startTimerHz (idleFramesPerSecond);
}

void TimedDisplayClock::onVBlank()
{
    if (idle)
        return;

    const auto t = now();
    lastVBlankMs = t;
    if (timerTicks)
    {
        // Back from the timer: it has ticked the time up to now.
        timerTicks = false;
        startTimerHz (watchdogChecksPerSecond);
        accountedUntilMs = t;
        return;
    }

    owedFrames += (t - accountedUntilMs) * framesPerSecond / 1000.0;
    accountedUntilMs = t;
    auto frames = (int) owedFrames;
    owedFrames -= frames;
    if (frames > maxFramesPerVBlank)
    {
        frames = maxFramesPerVBlank;
        owedFrames = 0.0;
    }
    advance (frames);
}

void TimedDisplayClock::timerCallback()
{
    if (! timerTicks)
    {
        // Following the vblank: take over when it has stopped coming.
        if (now() - lastVBlankMs < vBlankTimeoutMs)
            return;
        timerTicks = true;
        startTimerHz (framesPerSecond);
    }

    if (idle)
    {
        advance (framesPerIdleTick);
        return;
    }

    if (window != nullptr)
        accountedUntilMs = now();
    advance (1);
}

void TimedDisplayClock::advance (int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        settledFrames = tick() ? settledFrames + 1 : 0;

        if (! idle && settledFrames >= settledFramesBeforeIdle)
        {
            becomeIdle();
            return;
        }
        // Back to the full rate; the rest of an idle tick's frames are time that has passed
        // and are still ticked.
        if (idle && settledFrames == 0)
            startMoving();
    }
}
} // namespace korvex
