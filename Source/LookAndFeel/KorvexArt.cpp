#include "LookAndFeel/KorvexArt.h"

#include "Editor/BuiltInArt.h"

namespace korvex
{
juce::Image ArtLibrary::decode (const juce::String& fileName)
{
    const auto png = findBuiltInArt (fileName);
    return png.isValid() ? juce::ImageFileFormat::loadFrom (png.data, (size_t) png.size) : juce::Image();
}

juce::Image ArtLibrary::decodedFile (const juce::String& fileName)
{
    const juce::ScopedLock sl (lock);

    if (const auto found = decoded.find (fileName); found != decoded.end())
        return found->second;

    // A missing file is remembered as a null image, so it is looked for once.
    return decoded[fileName] = decode (fileName);
}

juce::Image ArtLibrary::image (const juce::String& name, float scale)
{
    const auto fileName = name + ".png";
    if (scale > 1.0f && findBuiltInArt (fileName, scale).density == 2)
        return decodedFile (denserArtName (fileName));

    return decodedFile (fileName);
}

juce::Image ArtLibrary::rendered (const juce::String& key, const std::function<juce::Image()>& render)
{
    const juce::ScopedLock sl (lock);

    if (const auto found = pictures.find (key); found != pictures.end())
        return found->second;

    return pictures[key] = render();
}

namespace
{
// Every 2 x 2 block averaged into one pixel; an odd last row or column is dropped. Premultiplied
// pixels average correctly, transparent edges included.
juce::Image halved (const juce::Image& source)
{
    const auto w = source.getWidth() / 2;
    const auto h = source.getHeight() / 2;
    juce::Image result (juce::Image::ARGB, w, h, false);
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const juce::uint8* quad[] = { src.getPixelPointer (2 * x, 2 * y), src.getPixelPointer (2 * x + 1, 2 * y),
                                          src.getPixelPointer (2 * x, 2 * y + 1),
                                          src.getPixelPointer (2 * x + 1, 2 * y + 1) };
            auto* out = dst.getPixelPointer (x, y);
            for (int c = 0; c < 4; ++c)
                out[c] = (juce::uint8) ((quad[0][c] + quad[1][c] + quad[2][c] + quad[3][c] + 2) / 4);
        }
    }
    return result;
}
} // namespace

juce::Image shrunkTo (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    auto image = source.convertedToFormat (juce::Image::ARGB);
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = halved (image);

    if (image.getWidth() == width && image.getHeight() == height)
        return image;

    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

void drawAtScale (juce::Graphics& g, const juce::Image& picture, float scale, juce::Point<int> origin)
{
    // Only the part under the clip: the renderer clips a drawn image by building an edge table
    // over the whole image and cutting everything outside the clip out of it, which for a
    // window-sized picture under a few small repaints costs more than the pixels themselves.
    // The margin keeps the piece's edges off the clip: at a scale like 1.5 a display lands on
    // half a physical pixel, and a resampled edge would blend into the pixels beside it.
    const auto clip = g.getClipBounds() - origin;
    const auto part = (clip.toFloat() * scale).getSmallestIntegerContainer().expanded (2).getIntersection (
        picture.getBounds());
    if (part.isEmpty())
        return;

    const auto piece = part == picture.getBounds() ? picture : picture.getClippedImage (part);
    g.setOpacity (1.0f); // images are drawn at the alpha of the last colour set
    if (scale == 1.0f)
        g.drawImageAt (piece, origin.x + part.getX(), origin.y + part.getY());
    else
        g.drawImageTransformed (piece, juce::AffineTransform::translation ((float) part.getX(), (float) part.getY())
                                           .scaled (1.0f / scale)
                                           .translated ((float) origin.x, (float) origin.y));
}
} // namespace korvex
