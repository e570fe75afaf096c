#pragma once

#include "LookAndFeel/KorvexArt.h"
#include "Meters/ThdDisplay.h"

#include <array>

namespace korvex
{
// Clipper activity as a pill: a row of LED dots over a bar, with the percentage and "THD" at
// the right.
class KorvexThdMeter : public ThdDisplay
{
public:
    using ThdDisplay::ThdDisplay;

    void paint (juce::Graphics&) override;

    // Dots lit for a smoothed value: value x count rounded half up, none without power.
    static int litDotsFor (float smoothedThd, bool powerOn, int segmentCount) noexcept;

    // Where the pill's parts sit in a meter of the given size.
    struct Layout
    {
        float w = 0, h = 0;                      // inner area (8, 8, w, h)
        float labelWidth = 0, gap = 0, barWidth = 0;
        float dotRowHeight = 0, barGap = 0;
        float dotSize = 0, dotX0 = 0, dotY0 = 0;
        float barY = 0, barHeight = 0;
        float textHeight = 0, valueFontHeight = 0;
        juce::Rectangle<int> valueArea, labelArea;
    };
    static Layout layoutFor (int width, int height) noexcept;

    static constexpr int segmentCount = 32;

private:
    Layout layout() const noexcept { return layoutFor (getWidth(), getHeight()); }
    juce::Colour currentLedColour() const noexcept;
    void stateChanged (float previousThd, bool powerChanged) override;
    // Right edge of what an activity lights: the bar's fill and the lit dots.
    float litExtent (float thd) const noexcept;
    // Where the picture of the meter with its dots lit gives way to the unlit one, `lit` dots lit.
    int litBoundary (const Layout&, int lit) const noexcept;
    static juce::Rectangle<float> dotBounds (const Layout&, int index) noexcept;

    // The meter's unchanging parts, in the order they are painted: the pill and the bar's track;
    // the dots unlit and lit; the bar's rim, the caption and the glass. Then stacks of them: the
    // pill with its dots lit or unlit (bases), and the same with the rims and glass over (faces).
    enum class Layer { under, unlitDots, litDots, over, litBase, unlitBase, litFace, unlitFace, count };
    juce::Image renderLayer (Layer, bool lightOn, float scale);
    juce::Image drawLayer (Layer, bool lightOn, float scale) const;
    const juce::Image& layerFor (Layer, bool lightOn, float scale);
    // The rows the bar's fill may touch: the only rows where a step paints between the pictures.
    juce::Rectangle<int> barBand (const Layout&) const noexcept;

    struct CachedLayer
    {
        juce::String key;   // what the picture is shared as
        juce::Image image;
        bool lightOn = true;
        float scale = 0.0f;
        juce::Point<int> size;
    };
    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    std::array<CachedLayer, (size_t) Layer::count> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexThdMeter)
};
} // namespace korvex
