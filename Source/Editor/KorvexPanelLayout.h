#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace korvex
{
// The front panel's proportional geometry. The editor places its children with it, and the
// art generator (tools/art) cuts the panel openings with the very same numbers, so the holes
// in the artwork always sit under the controls.
namespace KorvexPanelLayout
{
// Native pixel sizes of the panel images; placement is proportional to them.
inline constexpr float topStripW = 1521.0f, topStripH = 135.0f;
inline constexpr float frontPanelW = 918.0f, frontPanelH = 495.0f;
inline constexpr float meterBezelW = 645.0f, meterBezelH = 494.0f;
inline constexpr float bottomStripW = 1582.0f, bottomStripH = 229.0f;

inline constexpr int editorWidth = 1100;
inline constexpr int editorHeight = 630;

struct Areas
{
    juce::Rectangle<float> topArea, leftPanelArea, rightPanelArea, bottomArea;
};

// The four panel areas for an editor of w x h.
inline Areas computeAreas (float editorW, float editorH) noexcept
{
    Areas a;
    const float w = editorW - 12.0f;
    const float wPos = std::max (w, 0.0f);
    a.topArea = { 6.0f, 6.0f, w, w * topStripH / topStripW };

    const float bandTop = a.topArea.getBottom() + 6.0f;
    const float bandBottom = editorH - 12.0f;
    const float bandH = std::max (bandBottom - bandTop, 0.0f);

    const float bottomH = std::min (bandH, wPos * bottomStripH / bottomStripW);
    a.bottomArea = { 6.0f, bandBottom - bottomH, w, bottomH };

    const float rest = bandH - bottomH;
    const float middleH = rest - std::min (6.0f, rest);

    const float s = (wPos - 6.0f) / (frontPanelW + meterBezelW);
    // Below 6 px of width s turns negative; the panels then collapse to nothing.
    a.leftPanelArea = { 6.0f, bandTop, std::max (std::min (wPos, frontPanelW * s), 0.0f),
                        std::max (std::min (middleH, frontPanelH * s), 0.0f) };

    const float leftW = a.leftPanelArea.getWidth();
    const float gap = std::min (6.0f, std::max (wPos - leftW, 0.0f));
    const float rightW = std::max (std::min (wPos - leftW - 6.0f, meterBezelW * s), 0.0f);
    a.rightPanelArea = { a.leftPanelArea.getRight() + gap, bandTop, rightW, a.leftPanelArea.getHeight() };
    return a;
}

// (fx, fy, fw, fh) of an area.
inline juce::Rectangle<float> place (juce::Rectangle<float> area, float fx, float fy, float fw, float fh) noexcept
{
    return { area.getX() + fx * area.getWidth(), area.getY() + fy * area.getHeight(),
             fw * area.getWidth(), fh * area.getHeight() };
}

// Scaled about its own centre.
inline juce::Rectangle<float> grow (juce::Rectangle<float> r, float gx, float gy) noexcept
{
    const float nw = r.getWidth() * gx, nh = r.getHeight() * gy;
    return { r.getX() - (nw - r.getWidth()) * 0.5f, r.getY() - (nh - r.getHeight()) * 0.5f, nw, nh };
}

// Each of x, y, width and height rounded separately, as bounds are set.
inline juce::Rectangle<int> toBounds (juce::Rectangle<float> r) noexcept
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
             juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
}

// Every child's bounds, as float rectangles before rounding.
struct ChildRects
{
    juce::Rectangle<float> readoutDisplay, inputKnob, outputKnob, attackKnob, releaseKnob, ratioSelector,
        scCutoffKnob, scCutoffCaption, hzDisplay, vuMeter, meterModeSelector, thdScope, thdMeter,
        clipDriveKnob, clipDriveCaption, clipButton, limitButton, inputCaption, outputCaption,
        attackCaption, releaseCaption, powerButton, powerLed, monogram;
};

inline ChildRects computeChildren (const Areas& a) noexcept
{
    ChildRects c;
    const auto& L = a.leftPanelArea;
    const auto& R = a.rightPanelArea;
    const auto& B = a.bottomArea;
    const auto& T = a.topArea;

    c.readoutDisplay = place (L, 0.05f, 0.05f, 0.22f, 0.15f);
    c.inputKnob = grow (place (L, 0.0937f, 0.406f, 0.1273f, 0.237f), 1.75f, 1.75f);
    {
        const auto out = grow (place (L, 0.526f, 0.406f, 0.128f, 0.237f), 1.75f, 1.0f);
        c.outputKnob = { out.getX(), c.inputKnob.getY(), out.getWidth(), c.inputKnob.getHeight() };
    }
    c.attackKnob = grow (place (L, 0.368f, 0.1535f, 0.07f, 0.1293f), 1.75f, 1.75f);
    c.releaseKnob = grow (place (L, 0.367f, 0.699f, 0.071f, 0.1293f), 1.75f, 1.75f);
    c.ratioSelector = place (L, 0.73f, 0.129f, 0.08f, 0.802f);
    c.scCutoffKnob = grow (place (L, 0.874f, 0.628f, 0.045f, 0.085f), 1.4f, 1.4f);
    c.scCutoffCaption = place (L, 0.855f, 0.735f, 0.083f, 0.04f);
    c.hzDisplay = place (L, 0.845f, 0.875f, 0.105f, 0.08f);

    c.vuMeter = place (R, 0.062f, 0.083f, 0.874f, 0.719f);
    c.meterModeSelector = place (R, 0.06f, 0.845f, 0.88f, 0.13f);

    c.thdScope = place (B, 0.0343f, 0.1848f, 0.085f, 0.5914f);
    c.thdMeter = place (B, 0.1467f, 0.402f, 0.6081f, 0.332f);
    c.clipDriveKnob = grow (place (B, 0.797f, 0.24f, 0.056f, 0.385f), 2.3f, 1.42f);
    c.clipDriveCaption = place (B, 0.78f, 0.66f, 0.09f, 0.08f);
    c.clipButton = place (B, 0.887f, 0.17f, 0.061f, 0.267f);
    c.limitButton = place (B, 0.887f, 0.524f, 0.061f, 0.266f);

    // Knob captions: 14 high, the grown knob's width plus 20, centred under the knob.
    auto caption = [&L] (juce::Rectangle<float> knob, float f)
    {
        const float w = knob.getWidth() + 20.0f;
        return juce::Rectangle<float> (knob.getCentreX() - w * 0.5f, L.getY() + f * L.getHeight() - 7.0f, w, 14.0f);
    };
    c.inputCaption = caption (c.inputKnob, 0.75f);
    c.outputCaption = caption (c.outputKnob, 0.75f);
    c.attackCaption = caption (c.attackKnob, 0.375f);
    c.releaseCaption = caption (c.releaseKnob, 0.915f);

    const float side = 2.4f * std::max (0.2444f * T.getHeight(), 0.0224f * T.getWidth());
    const juce::Point<float> pc (T.getX() + 0.0671f * T.getWidth(), T.getY() + 0.4778f * T.getHeight());
    c.powerButton = { pc.x - side * 0.5f, pc.y - side * 0.5f, side, side };
    c.powerLed = { pc.x - 4.5f, pc.y + 0.32f * T.getHeight() - 4.5f, 9.0f, 9.0f };
    c.monogram = { T.getRight() - 66.0f, T.getCentreY() - 25.0f, 50.0f, 50.0f };
    return c;
}

// The fractions of the ratio column's height that each of the six buttons spans.
inline constexpr float ratioButtonSpans[12] = { 0.0f,    0.1284f, 0.1746f, 0.3030f, 0.3479f, 0.4763f,
                                                0.5224f, 0.6509f, 0.6983f, 0.8267f, 0.8716f, 1.0f };
} // namespace KorvexPanelLayout
} // namespace korvex
