#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <map>

namespace korvex
{
// The built-in images, decoded once per process and shared by every window of every plug-in
// instance, and pictures rendered from them (the window background per display scale). Hold it
// through juce::SharedResourcePointer<ArtLibrary>: it is made by the first window that opens and
// freed with the last one that closes, so no image outlives the framework. Safe to call from any
// thread; the windows all use it from the message thread.
class ArtLibrary
{
public:
    ArtLibrary() = default;

    // The built-in image "<name>.png" for a display scale: "<name>@2x.png" when the scale is
    // above 1 and that variant is built in, otherwise the 1x image. Null when neither decodes.
    juce::Image image (const juce::String& name, float scale = 1.0f);

    // A picture made from the art, made once by `render` under `key` and shared afterwards.
    // Keys name everything the picture depends on (for example the scale).
    juce::Image rendered (const juce::String& key, const std::function<juce::Image()>& render);

    // Decodes a built-in file by its file name ("knobStrip.png"); null when there is none. Not cached.
    static juce::Image decode (const juce::String& fileName);

private:
    juce::Image decodedFile (const juce::String& fileName);

    juce::CriticalSection lock;
    std::map<juce::String, juce::Image> decoded, pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtLibrary)
};

// The physical pixels behind one logical pixel where this context draws: the display's scale,
// the host's content scale and any transform of ours, all together.
inline float physicalScale (juce::Graphics& g)
{
    const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
    return s > 0.0f && std::isfinite (s) ? s : 1.0f;
}

// `source` made `width` x `height` pixels by halving it with a box filter while it is at least
// twice as large, then one smooth step: every source pixel counts, so a large picture drawn
// small keeps its shape instead of the few pixels a single bilinear step would sample. Null
// for a null source or an empty size.
juce::Image shrunkTo (const juce::Image& source, int width, int height);

// Draws a picture made at `scale` physical pixels per logical pixel at the origin: pixel for
// pixel at 1x, and 1:1 with the physical pixels otherwise. Only the part under the clip is
// drawn, at full opacity, which the context keeps afterwards.
// `origin` is where the picture's top left corner lies, in logical pixels.
void drawAtScale (juce::Graphics& g, const juce::Image& picture, float scale, juce::Point<int> origin = {});
} // namespace korvex
