/*
 * Paints a round scope over the window's background: a dark screen picture shared per size and
 * scale, then a faint tinted disc and crosshair, then a clipped-sine trace. The trace is stroked
 * twice, first wide and faint, then thin and bright. Its colour follows smoothedThd along the LED
 * gradient, or is the dim text colour with power off. Only the screen is cached; createTrace
 * builds the trace anew on every paint.
 */
#include "KorvexThdScope.h"

#include "LookAndFeel/KorvexArt.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

#include <cmath>

namespace korvex
{
juce::Path KorvexThdScope::createTrace (float smoothedThd, float cx, float cy, float R)
{
    // k is at least 1, so the norm tanh(k) is never 0; dividing by it keeps the peaks at 0.62 R.
    const auto k = 1.0f + 7.0f * smoothedThd;
    const auto norm = std::tanh (k);
    juce::Path trace;

    for (int i = 0; i < tracePoints; ++i)
    {
        // t runs 0 to 1 over tracePoints, so x spans 1.7 R centred on cx, and sin of 2 twoPi t
        // gives two full periods.
        const auto t = (float) i / (float) (tracePoints - 1);
        const auto x = cx - 0.85f * R + t * 1.7f * R;
        // Normalising by tanh(k) flattens the wave as k grows: at smoothedThd 0.5, k is 4.5, and a
        // sine of 0.25 maps to tanh(1.125)/tanh(4.5), about 0.81, so the wave sits near its peak.
        // The minus turns positive values upward on screen.
        const auto y = cy - 0.62f * R * std::tanh (k * std::sin (2.0f * juce::MathConstants<float>::twoPi * t)) / norm;

        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }

    return trace;
}

namespace
{
// The screen is a circle of radius 0.46 of the shorter side, centred: 100 x 80 gives R 36.8 and
// the square (13.2, 3.2, 73.6, 73.6).
juce::Rectangle<float> screenArea (float W, float H)
{
    const auto R = 0.46f * juce::jmin (W, H);
    return { W / 2.0f - R, H / 2.0f - R, 2.0f * R, 2.0f * R };
}

constexpr juce::uint32 screenColour = 0xFF08090A;
} // namespace

const juce::Image& KorvexThdScope::screenFor (float scale)
{
    const auto w = getWidth(), h = getHeight();
    // Rebuilt only when there is no picture yet or the scale or size changed; the name carries
    // size and scale, so equal meters share one picture.
    if (! screen.isValid() || screenScale != scale || screenSize != juce::Point<int> (w, h))
    {
        const auto name = "thdScopeScreen " + juce::String (w) + "x" + juce::String (h) + "@" + juce::String (scale);
        screen = art->rendered (name, [w, h, scale]
        {
            // Sized in physical pixels, at least 1 each way; the scale transform lets the ellipse
            // be drawn in logical coordinates.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) w * scale)),
                               juce::jmax (1, juce::roundToInt ((float) h * scale)), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colour (screenColour));
            g.fillEllipse (screenArea ((float) w, (float) h));
            return image;
        });
        screenName = name;
        screenScale = scale;
        screenSize = { w, h };
    }
    return screen;
}

void KorvexThdScope::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto screenBounds = screenArea (W, H);
    const auto cx = W / 2.0f;
    const auto cy = H / 2.0f;
    const auto R = screenBounds.getWidth() / 2.0f;
    const auto illumination = illuminationLevel();
    const auto traceColour = powerOn ? KorvexLookAndFeel::ledGradientColour (smoothedThd).withAlpha (1.0f)
                                           : juce::Colour (KorvexColours::textDim);
    const auto scale = korvex::physicalScale (g);
    // The screen goes first; the disc, crosshair and trace are drawn over it.
    backdrop.paintUnder (g, *this, screenFor (scale), screenName, scale);

    g.setColour (traceColour.withAlpha (0.1f * illumination));
    g.fillEllipse (screenBounds);

    g.setColour (traceColour.withAlpha (0.12f * illumination));
    g.drawLine (cx - 0.8f * R, cy, cx + 0.8f * R, cy, 0.6f);
    g.drawLine (cx, cy - 0.8f * R, cx, cy + 0.8f * R, 0.6f);

    const auto trace = createTrace (smoothedThd, cx, cy, R);
    g.setColour (traceColour.withAlpha (0.3f * illumination));
    // The wide, faint stroke under the thin bright one gives the trace a glow.
    g.strokePath (trace, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (traceColour.withAlpha (illumination));
    g.strokePath (trace, juce::PathStrokeType (1.4f));
}
} // namespace korvex
