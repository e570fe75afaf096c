#pragma once

#include <juce_graphics/juce_graphics.h>

#include "Editor/KorvexPanelLayout.h"

// Shared pieces of the panel art: metal textures, printed legends, screws, openings and the
// mapping from editor pixels into the pixels of each panel image.
namespace korvex::KorvexArt
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Point;
using juce::Rectangle;

inline float clamp01 (float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float smoothstep (float e0, float e1, float x) noexcept
{
    const float t = clamp01 ((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// A panel image drawn stretched over its integer area of the 1100 x 630 editor.
struct PanelMapping
{
    Rectangle<int> screenArea;
    float imageW = 0, imageH = 0;

    float sx() const noexcept { return imageW / (float) screenArea.getWidth(); }
    float sy() const noexcept { return imageH / (float) screenArea.getHeight(); }
    Point<float> toImage (Point<float> p) const noexcept
    {
        return { (p.x - (float) screenArea.getX()) * sx(), (p.y - (float) screenArea.getY()) * sy() };
    }
    Rectangle<float> toImage (Rectangle<float> r) const noexcept
    {
        const auto tl = toImage (r.getTopLeft());
        return { tl.x, tl.y, r.getWidth() * sx(), r.getHeight() * sy() };
    }
    // Screen length to image length (the two scales differ by well under 1 %).
    float len (float screenPixels) const noexcept { return screenPixels * 0.5f * (sx() + sy()); }
};

// The editor's fixed-size geometry: the four panel mappings and every child's bounds.
struct EditorGeometry
{
    KorvexPanelLayout::ChildRects children; // rounded to whole pixels, as the editor sets them
    PanelMapping top, front, bezel, bottom;
};
EditorGeometry editorGeometry();

// Radius on screen of the knob body the filmstrip draws in a slider of the given bounds: the
// look-and-feel draws the 300 px frame at 1.98 r, r = half the smaller side less 2.
inline constexpr float knobSkirtFraction = 93.0f / 300.0f;
float knobBodyRadiusOnScreen (Rectangle<float> sliderBounds);

// Brushed, anodised metal: horizontal grain with slowly varying streaks. w x h is the size at
// density 1; a density of k makes a (k w) x (k h) image of the same streaks with a finer grain.
Image brushedMetal (int w, int h, Colour base, juce::int64 seed, float streak = 1.0f, bool withAlpha = true,
                    int density = 1);

// Fills the path with a vertical shade that darkens towards the bottom, then a fine bevel.
void drawBevelEdge (Graphics&, const juce::Path& outline, float width);

// Printed legend (silkscreen ink).
void drawPrinted (Graphics&, const juce::String&, Rectangle<float>, float height, juce::Justification,
                  Colour ink = Colour (0xFFDCDDD8), bool bold = true, float kerning = 0.08f);

// A cross-head screw with its countersink.
void drawScrew (Graphics&, Point<float> centre, float radius, float slotAngle);

// The inner wall of a hole machined through the plate: dark where it faces down, lit where it
// faces the light, drawn just outside the opening before the opening is cut.
void drawOpeningWall (Graphics&, const juce::Path& opening, float wallWidth);

// Makes every pixel inside the path fully transparent (anti-aliased edge).
void cutOpenings (Image&, const juce::Path& openings);

// Printed scale around a knob: ticks and value labels along the 270 degree sweep.
struct ScaleMark
{
    float position;    // 0 ... 1 along the sweep
    juce::String text; // empty: tick only
};
void drawKnobScale (Graphics&, Point<float> centre, float innerRadius, float tickLength, float labelRadius,
                    float textHeight, const std::vector<ScaleMark>&, int minorTicks, float aspectY = 1.0f);

// Position along a skewed range, as the sliders map values.
inline float skewedPosition (float v, float lo, float hi, float skew) noexcept
{
    return std::pow (clamp01 ((v - lo) / (hi - lo)), skew);
}

// Angle (clockwise from straight up) of a knob position: 225 degrees to 495 degrees.
inline float knobAngle (float position) noexcept
{
    return juce::MathConstants<float>::pi * (1.25f + 1.5f * position);
}

bool writePng (const Image&, const juce::File&);

// The renderers. density 1 draws an image at the pixel size the table in README.md gives; a
// density of 2 draws the same picture with twice the pixels in each direction ("name@2x.png").
Image renderKnobStrip (int density = 1);
Image renderPowerToggle (int density = 1);
Image renderTopStrip (const EditorGeometry&, int density = 1);
Image renderFrontPanel (const EditorGeometry&, int density = 1);
Image renderMeterBezel (const EditorGeometry&, int density = 1);
Image renderBottomStrip (const EditorGeometry&, int density = 1);
Image renderMonogram (int w, int h, bool gold); // resolution-free: a denser one is just larger
Image renderAboutPhoto (int density = 1);

// One knob pixel in frame coordinates (centre 150, 150), premultiplied RGBA 0 ... 1. pixel is
// the size of one output pixel in frame units: edges are anti-aliased over that width.
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0;
};
Rgba shadeKnob (float px, float py, float angle, float pixel = 1.0f);
} // namespace korvex::KorvexArt
