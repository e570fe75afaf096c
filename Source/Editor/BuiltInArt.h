#pragma once

#include <juce_core/juce_core.h>

namespace korvex
{
// The panel art compiled into the plug-in (Assets/, written by tools/art), found by file name.
// Some files also come twice as dense, as "<name>@2x.png": the same picture with twice the pixels
// in each direction, for displays that scale the window up. Drawn into the same window area as
// the 1x file, it keeps edges and print sharp where the 1x one would be upscaled.
struct BuiltInPng
{
    const void* data = nullptr;
    int size = 0;
    int density = 0; // 1 for the file itself, 2 for its @2x version, 0 when there is neither

    bool isValid() const noexcept { return data != nullptr && size > 0; }
};

// "frontPanel.png" -> "frontPanel@2x.png".
juce::String denserArtName (const juce::String& fileName);

// The PNG bytes for drawing at a display scale: the @2x version when the scale is above 1 and it
// exists, otherwise the file itself. Invalid for a name that is not built in.
BuiltInPng findBuiltInArt (const juce::String& fileName, float displayScale = 1.0f);
} // namespace korvex
