#pragma once

#include "LookAndFeel/KorvexArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace korvex
{
// The window's background behind a display, painted by the display itself. A display with a
// backdrop paints every one of its pixels and says so (it is opaque), so a frame that repaints
// only displays never paints the window underneath them. The display's unchanging picture is
// laid over its part of the background once (`paintUnder`), so each frame draws one opaque
// picture where it drew two.
class Backdrop
{
public:
    // The window's background at a physical scale; null when there is none yet. A non-empty
    // name says every window that gives this name gives the same picture, so pictures made from
    // it are shared between windows.
    struct Picture
    {
        juce::Image image;
        juce::String sharedName;
    };
    using Source = std::function<Picture (float scale)>;

    // `display` must be a direct child of the window whose background `source` gives. A null
    // source leaves the display transparent, drawn over whatever its parent paints.
    void set (juce::Component& display, Source source);

    // Paints `layer`, the display's own picture made at `scale` and named `layerName` (the name
    // must change whenever the picture does), over the background under the display's clip.
    // Without a source, just the layer; a null layer paints the background alone.
    void paintUnder (juce::Graphics&, const juce::Component& display, const juce::Image& layer,
                     const juce::String& layerName, float scale);

private:
    juce::Image compose (const juce::Component& display, const Picture& background, const juce::Image& layer,
                         float scale) const;

    Source source;
    juce::SharedResourcePointer<ArtLibrary> art;

    // Composed pictures and what each was made from; a display uses a few layers at a time.
    struct Composed
    {
        juce::Image picture;
        juce::ImagePixelData::Ptr background, layer;
        juce::Point<int> position;
    };
    std::vector<Composed> composed;
    static constexpr size_t maxComposed = 6;
};
} // namespace korvex
