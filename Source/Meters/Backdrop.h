#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvex
{
// The window's background behind a display, painted by the display itself. A display with a
// backdrop paints every one of its pixels and says so (it is opaque), so a frame that repaints
// only displays never paints the window underneath them: each display draws the few pixels of
// the background under its own clip instead of the window drawing them under all of them.
class Backdrop
{
public:
    // The window's background picture made at a physical scale; null when there is none yet.
    using Source = std::function<juce::Image (float scale)>;

    // `display` must be a direct child of the window whose background `source` gives. A null
    // source leaves the display transparent, drawn over whatever its parent paints.
    void set (juce::Component& display, Source source);

    // Paints the background under `display`'s clip (nothing without a source).
    void paint (juce::Graphics&, const juce::Component& display, float scale) const;

private:
    Source source;
};
} // namespace korvex
