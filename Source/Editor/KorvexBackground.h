#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvex
{
// The editor's static picture: steel chassis, brushed lines, sheen, vignette and the four panel
// images with their drop shadows. Rendered once per layout; repaints only blit the result.
namespace KorvexBackground
{
struct Panel
{
    juce::Rectangle<float> area;
    const juce::Image* image = nullptr; // null or invalid: a drawn steel plate with screws instead
};

// Panels in drawing order: top, left, right, bottom. The top plate's substitute sits 6 px
// inside its area; the others fill theirs.
struct Panels
{
    Panel top, left, right, bottom;
};

// An ARGB image of width x height, or a null image when either is not positive.
juce::Image render (int width, int height, const Panels& panels);

// The substitute for a panel image that failed to decode.
void drawSubstitutePlate (juce::Graphics&, juce::Rectangle<float> plate);
} // namespace KorvexBackground
} // namespace korvex
