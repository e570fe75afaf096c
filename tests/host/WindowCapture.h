#pragma once

// Reads back what the X server shows for a window, embedded plug-in windows included. A hosted
// VST3 editor is drawn by the plug-in's own copy of JUCE into its own X window, so the host's
// component tree cannot paint it; the screen can.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace korvex::host
{
// True if an X display can be opened (DISPLAY set and reachable).
bool haveDisplay();

// The pixels of a window as shown on the screen, inferiors included; an invalid image if the
// window is unknown. Waits for the server to finish the requests it has queued.
juce::Image captureWindow (unsigned long window);

// Size of every window below the given one, depth first.
std::vector<juce::Rectangle<int>> descendantBounds (unsigned long window);
} // namespace korvex::host
