#include "About/OmbrelMonogram.h"

namespace korvex
{
OmbrelMonogram::OmbrelMonogram()
{
    // The badge is a button in all but name: show it.
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<int> OmbrelMonogram::fittedImageBounds (int width, int height, int imageWidth, int imageHeight) noexcept
{
    if (width <= 0 || height <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return {};

    const auto w = (double) width, h = (double) height, iw = (double) imageWidth, ih = (double) imageHeight;

    // scale = min (w / iw, h / ih). The limiting side gets exactly the badge's size, and
    // the other is one division away, so a 1010-wide picture in a 50-wide badge is 50 wide
    // rather than 49.99999 truncated to 49.
    const bool widthLimits = w * ih <= h * iw;
    const auto dw = widthLimits ? width : (int) (iw * h / ih);
    const auto dh = widthLimits ? (int) (ih * w / iw) : height;

    const auto dx = (int) (w / 2.0 - dw / 2.0);
    const auto dy = (int) (h / 2.0 - dh / 2.0);
    return { dx, dy, dw, dh };
}

void OmbrelMonogram::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;

    const auto dest = fittedImageBounds (getWidth(), getHeight(), image.getWidth(), image.getHeight());
    if (dest.isEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, 0, image.getWidth(), image.getHeight());
}

void OmbrelMonogram::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
} // namespace korvex
