#include "Meters/Backdrop.h"

namespace korvex
{
void Backdrop::set (juce::Component& display, Source newSource)
{
    source = std::move (newSource);
    composed = {};
    composedBackground = composedLayer = nullptr;
    display.setOpaque (source != nullptr);
    display.repaint();
}

juce::Image Backdrop::compose (const juce::Component& display, const Picture& background, const juce::Image& layer,
                               float scale) const
{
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

    if (composed.isNull() || composedBackground.get() != background.image.getPixelData()
        || composedLayer.get() != layer.getPixelData() || composedPosition != display.getPosition())
    {
        const auto make = [&] { return compose (display, background, layer, scale); };
        composed = background.sharedName.isEmpty()
                       ? make()
                       : art->rendered (background.sharedName + " under " + layerName + " at "
                                            + display.getPosition().toString(),
                                        make);
        composedBackground = background.image.getPixelData();
        composedLayer = layer.getPixelData();
        composedPosition = display.getPosition();
    }
    korvex::drawAtScale (g, composed, scale);
}
} // namespace korvex
