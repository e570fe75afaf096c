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

void drawAtScale (juce::Graphics& g, const juce::Image& picture, float scale)
{
    if (scale == 1.0f)
        g.drawImageAt (picture, 0, 0);
    else
        g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace korvex
