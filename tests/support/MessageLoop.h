#pragma once

#include <juce_events/juce_events.h>

namespace korvex::test
{
// Runs the message loop for a while: timers, repaints and window events.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace korvex::test
