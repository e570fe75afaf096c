/*
 * Looks up PNG bytes by file name in the resource table compiled into the plug-in. Above a display
 * scale of 1 it tries the "@2x" name first, then falls back to the plain name. When the build has
 * no binary assets, every lookup returns an invalid result.
 */
#include "Editor/BuiltInArt.h"

#if KORVEX_HAS_BINARY_ASSETS
 #include "KorvexBinaryData.h"
#endif

namespace korvex
{
namespace
{
BuiltInPng findExactly (const juce::String& fileName, int density)
{
#if KORVEX_HAS_BINARY_ASSETS
    for (int i = 0; i < KorvexBinary::namedResourceListSize; ++i)
        if (fileName == KorvexBinary::originalFilenames[i])
        {
            int size = 0;
            const auto* data = KorvexBinary::getNamedResource (KorvexBinary::namedResourceList[i], size);
            if (data != nullptr && size > 0)
                return { data, size, density };
        }
#else
    juce::ignoreUnused (fileName, density);
#endif
    return {};
}
} // namespace

juce::String denserArtName (const juce::String& fileName)
{
    const auto dot = fileName.lastIndexOfChar ('.');
    // A name with no dot gets "@2x" at its end: "logo" -> "logo@2x".
    return dot < 0 ? fileName + "@2x" : fileName.substring (0, dot) + "@2x" + fileName.substring (dot);
}

BuiltInPng findBuiltInArt (const juce::String& fileName, float displayScale)
{
    if (displayScale > 1.0f)
        if (const auto dense = findExactly (denserArtName (fileName), 2); dense.isValid())
            return dense;
    return findExactly (fileName, 1);
}
} // namespace korvex
