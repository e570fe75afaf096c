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
        const auto t = (float) i / (float) (tracePoints - 1);
        const auto x = cx - 0.85f * R + t * 1.7f * R;
        const auto y = cy - 0.62f * R * std::tanh (k * std::sin (2.0f * juce::MathConstants<float>::twoPi * t)) / norm;

        if (i == 0)
            trace.startNewSubPath (x, y);
        else
            trace.lineTo (x, y);
    }

    return trace;
}

void KorvexThdScope::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const auto cx = W / 2.0f;
    const auto cy = H / 2.0f;
    const auto R = 0.46f * juce::jmin (W, H);
    const auto illumination = illuminationLevel();
    const auto traceColour = powerOn ? KorvexLookAndFeel::ledGradientColour (smoothedThd).withAlpha (1.0f)
                                           : juce::Colour (KorvexColours::textDim);
    const juce::Rectangle<float> screen (cx - R, cy - R, 2.0f * R, 2.0f * R);

    backdrop.paintUnder (g, *this, {}, {}, korvex::physicalScale (g));

    g.setColour (juce::Colour (0xFF08090A));
    g.fillEllipse (screen);
    g.setColour (traceColour.withAlpha (0.1f * illumination));
    g.fillEllipse (screen);

    g.setColour (traceColour.withAlpha (0.12f * illumination));
    g.drawLine (cx - 0.8f * R, cy, cx + 0.8f * R, cy, 0.6f);
    g.drawLine (cx, cy - 0.8f * R, cx, cy + 0.8f * R, 0.6f);

    const auto trace = createTrace (smoothedThd, cx, cy, R);
    g.setColour (traceColour.withAlpha (0.3f * illumination));
    g.strokePath (trace, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (traceColour.withAlpha (illumination));
    g.strokePath (trace, juce::PathStrokeType (1.4f));
}
} // namespace korvex
