#include "Meters/Backdrop.h"

#include <algorithm>

namespace korvex
{
void Backdrop::set (juce::Component& display, Source newSource)
{
    source = std::move (newSource);
    composed.clear();
    display.setOpaque (source != nullptr);
    display.repaint();
}

juce::Image Backdrop::compose (const juce::Component& display, const Picture& background, const juce::Image& layer,
                               float scale) const
{
    // Every pixel opaque and in the window's own pixel format, so drawing it is a straight copy
    // of its rows rather than a blend or a conversion of each pixel.
    juce::Image picture (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
    juce::Graphics g (picture);
    // The background's pixels under the display, then the layer: both are made at `scale`.
    const auto origin = (display.getPosition().toFloat() * scale).toInt();
    g.drawImageAt (background.image, -origin.x, -origin.y);
    g.drawImageAt (layer, 0, 0);
    return picture;
}

void Backdrop::paintUnder (juce::Graphics& g, const juce::Component& display, const juce::Image& layer,
                           const juce::String& layerName, float scale)
{
    const auto background = source != nullptr ? source (scale) : Picture {};
    if (! background.image.isValid())
    {
        if (source != nullptr)
            g.fillAll (juce::Colours::black); // opaque promises every pixel
        korvex::drawAtScale (g, layer, scale);
        return;
    }

    // Without a layer, or at a scale that puts the display between physical pixels (1.5 and an
    // odd position), where its pictures are resampled as they are drawn: the background as the
    // window draws it, then the layer.
    const auto origin = display.getPosition().toFloat() * scale;
    if (layer.isNull() || origin != origin.toInt().toFloat())
    {
        korvex::drawAtScale (g, background.image, scale, -display.getPosition());
        korvex::drawAtScale (g, layer, scale);
        return;
    }

    const auto found = std::find_if (composed.begin(), composed.end(), [&] (const Composed& c)
    {
        return c.background.get() == background.image.getPixelData() && c.layer.get() == layer.getPixelData()
               && c.position == display.getPosition();
    });
    if (found != composed.end())
    {
        korvex::drawAtScale (g, found->picture, scale);
        return;
    }

    const auto make = [&] { return compose (display, background, layer, scale); };
    auto picture = background.sharedName.isEmpty()
                       ? make()
                       : art->rendered (background.sharedName + " under " + layerName + " at "
                                            + display.getPosition().toString(),
                                        make);
    // Pictures of another scale, light or background are of no more use than the oldest.
    if (composed.size() >= maxComposed)
        composed.erase (composed.begin());
    composed.push_back ({ picture, background.image.getPixelData(), layer.getPixelData(), display.getPosition() });
    korvex::drawAtScale (g, picture, scale);
}
} // namespace korvex
