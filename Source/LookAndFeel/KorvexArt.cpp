#include "LookAndFeel/KorvexArt.h"

#if KORVEX_HAS_BINARY_ASSETS
 #include "KorvexBinaryData.h"
#endif

namespace korvex
{
juce::Image ArtLibrary::decode (const juce::String& fileName)
{
#if KORVEX_HAS_BINARY_ASSETS
    for (int i = 0; i < KorvexBinary::namedResourceListSize; ++i)
    {
        if (fileName != KorvexBinary::originalFilenames[i])
            continue;

        int size = 0;
        if (const auto* data = KorvexBinary::getNamedResource (KorvexBinary::namedResourceList[i], size);
            data != nullptr && size > 0)
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
#else
    juce::ignoreUnused (fileName);
#endif
    return {};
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
    if (scale > 1.0f)
        if (auto sharp = decodedFile (name + "@2x.png"); sharp.isValid())
            return sharp;

    return decodedFile (name + ".png");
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
