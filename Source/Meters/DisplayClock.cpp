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

void TimedDisplayClock::timerCallback()
{
    settledFrames = tick() ? settledFrames + 1 : 0;

    const auto wanted = settledFrames >= settledFramesBeforeIdle ? idleFramesPerSecond : framesPerSecond;
    if (getTimerInterval() != 1000 / wanted)
        startTimerHz (wanted);
}
} // namespace korvex
