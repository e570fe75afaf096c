#include "ArtCommon.h"

#include <cmath>

namespace korvex::KorvexArt
{
namespace
{
using juce::Path;

// The maker's mark: a ring cut through by a bolt, drawn into a unit box of height 1 centred on 0.
Path ringShape (float aspect)
{
    Path p;
    const float rx = 0.5f * aspect, ry = 0.5f;
    p.addEllipse (-rx, -ry, 2 * rx, 2 * ry);
    const float t = 0.15f;
    p.addEllipse (-rx + t, -ry + t, 2 * (rx - t), 2 * (ry - t));
    p.setUsingNonZeroWinding (false);
    return p;
}

Path boltShape()
{
    Path p;
    p.startNewSubPath (-0.02f, -0.62f);
    p.lineTo (0.30f, -0.62f);
    p.lineTo (0.06f, -0.10f);
    p.lineTo (0.27f, -0.10f);
    p.lineTo (-0.16f, 0.64f);
    p.lineTo (-0.02f, 0.08f);
    p.lineTo (-0.24f, 0.08f);
    p.closeSubPath();
    return p;
}

juce::ColourGradient metal (bool gold, float top, float bottom)
{
    juce::ColourGradient grad (gold ? Colour (0xFFFFF4C8) : Colour (0xFFFFFFFF), 0, top,
                               gold ? Colour (0xFFA8741E) : Colour (0xFF8A9097), 0, bottom, false);
    if (gold)
    {
        grad.addColour (0.30, Colour (0xFFEBC15A));
        grad.addColour (0.48, Colour (0xFF8E5E14));
        grad.addColour (0.56, Colour (0xFFF6D97C));
        grad.addColour (0.80, Colour (0xFFC99533));
    }
    else
    {
        grad.addColour (0.30, Colour (0xFFC2C7CD));
        grad.addColour (0.48, Colour (0xFF6A7078));
        grad.addColour (0.56, Colour (0xFFE3E6E9));
        grad.addColour (0.80, Colour (0xFFA9AEB5));
    }
    return grad;
}

void drawMetalPart (Graphics& g, const Path& part, bool gold, float unit)
{
    const auto b = part.getBounds();
    // Depth: a darker copy below, as if the mark were struck from a thick blank.
    g.setColour (gold ? Colour (0xFF4A2F08) : Colour (0xFF2C2F34));
    g.fillPath (part, juce::AffineTransform::translation (unit * 0.012f, unit * 0.022f));
    g.setGradientFill (metal (gold, b.getY(), b.getBottom()));
    g.fillPath (part);

    // Bevel highlights: light upper-left edge, dark lower-right edge, clipped to the part.
    Graphics::ScopedSaveState s (g);
    g.reduceClipRegion (part);
    g.setColour (Colour (0x8CFFFFFF));
    g.strokePath (part, juce::PathStrokeType (unit * 0.022f), juce::AffineTransform::translation (unit * 0.008f,
                                                                                                    unit * 0.012f));
    g.setColour (Colour (0x66000000));
    g.strokePath (part, juce::PathStrokeType (unit * 0.02f), juce::AffineTransform::translation (-unit * 0.008f,
                                                                                                   -unit * 0.012f));
}
} // namespace

Image renderMonogram (int w, int h, bool gold)
{
    Image img (Image::ARGB, w, h, true);
    Graphics g (img);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);

    const float aspect = 1.16f;
    // Height of the unit box: leave room for the bolt's ends and the shadow.
    const float unit = std::min ((float) h / 1.36f, (float) w / (aspect + 0.12f));
    const auto toPx = juce::AffineTransform::scale (unit).translated ((float) w * 0.5f, (float) h * 0.5f);

    auto ring = ringShape (aspect);
    auto bolt = boltShape();
    ring.applyTransform (toPx);
    bolt.applyTransform (toPx);

    // Soft shadow on whatever the mark sits on.
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 22));
        Path both (ring);
        both.addPath (bolt);
        both.setUsingNonZeroWinding (true);
        const float o = unit * (0.01f + 0.008f * (float) i);
        g.strokePath (ring, juce::PathStrokeType (unit * 0.01f * (float) (i + 1)),
                      juce::AffineTransform::translation (o, o * 1.6f));
        g.fillPath (bolt, juce::AffineTransform::translation (o, o * 1.6f));
    }

    drawMetalPart (g, ring, gold, unit);

    // The bolt passes in front of the ring; a dark gap keeps the two parts apart.
    g.setColour (Colour (0xB3000000));
    g.strokePath (bolt, juce::PathStrokeType (unit * 0.045f));
    drawMetalPart (g, bolt, gold, unit);
    return img;
}

//==============================================================================
// A warm, shallow-focus photograph of a knob on a panel in a dim studio.
Image renderAboutPhoto (int density)
{
    // Composed in the coordinates of the 213 x 260 picture; a denser one draws through a scale.
    const int w = 213, h = 260, k = density;
    Image img (Image::RGB, w * k, h * k, false);

    {
        Graphics g (img);
        if (k != 1)
            g.addTransform (juce::AffineTransform::scale ((float) k));
        // Room: warm darkness falling off into a cool corner.
        juce::ColourGradient room (Colour (0xFF3A2A1C), 40, 30, Colour (0xFF0B0C10), 200, 250, true);
        g.setGradientFill (room);
        g.fillAll();

        // Out-of-focus lights behind the desk.
        juce::Random rng (2026);
        for (int i = 0; i < 26; ++i)
        {
            const float x = rng.nextFloat() * (float) w, y = rng.nextFloat() * 120.0f;
            const float r = 6.0f + rng.nextFloat() * 16.0f;
            const bool warm = rng.nextFloat() < 0.75f;
            const Colour c = warm ? Colour (0xFFFFB347) : Colour (0xFF6FC3FF);
            const float a = 0.06f + rng.nextFloat() * 0.16f;
            juce::ColourGradient bokeh (c.withAlpha (a), x, y, c.withAlpha (a * 0.6f), x + r, y, true);
            bokeh.addColour (0.85, c.withAlpha (a * 0.9f));
            bokeh.addColour (1.0, c.withAlpha (0.0f));
            g.setGradientFill (bokeh);
            g.fillEllipse (x - r, y - r, 2 * r, 2 * r);
        }

        // The panel: brushed metal receding towards the top.
        const float horizon = 112.0f;
        Image panel = brushedMetal (w, h - (int) horizon, Colour (0xFF3F434A), 77, 1.3f, true, k);
        g.setOpacity (1.0f);
        if (k == 1)
            g.drawImageAt (panel, 0, (int) horizon);
        else // one panel pixel on one output pixel
            g.drawImageTransformed (panel, juce::AffineTransform::scale (1.0f / (float) k).translated (0.0f, horizon));
        g.setGradientFill (juce::ColourGradient (Colour (0xE6000000), 0, horizon, Colour (0x00000000), 0,
                                                 horizon + 70, false));
        g.fillRect (0.0f, horizon, (float) w, 70.0f);
        // The panel's far edge catches a little of the room's warm light, softly (out of focus).
        {
            juce::ColourGradient edge (Colour (0x00FFD9A0), 0, horizon - 3.0f, Colour (0x00FFD9A0), 0, horizon + 4.0f,
                                       false);
            edge.addColour (0.45, Colour (0x30FFD9A0));
            g.setGradientFill (edge);
        }
        g.fillRect (0.0f, horizon - 3.0f, (float) w, 7.0f);
    }

    // The knob itself, tilted away from the camera, from the same model as the filmstrip.
    {
        Image::BitmapData data (img, Image::BitmapData::readWrite);
        const float cx = 104.0f, cy = 176.0f, scale = 0.86f, tilt = 0.72f;
        const float angle = knobAngle (0.62f);
        const float pixel = 1.0f / (float) k;
        for (int y = 0; y < h * k; ++y)
            for (int x = 0; x < w * k; ++x)
            {
                float sr = 0, sg = 0, sb = 0, sa = 0;
                for (int s = 0; s < 4; ++s) // 2 x 2 supersampling for the tilted edges
                {
                    const float fx = ((float) x + 0.25f + 0.5f * (float) (s & 1)) * pixel;
                    const float fy = ((float) y + 0.25f + 0.5f * (float) (s >> 1)) * pixel;
                    const auto p = shadeKnob (150.0f + (fx - cx) / scale, 150.0f + (fy - cy) / (scale * tilt), angle,
                                              pixel);
                    sr += p.r, sg += p.g, sb += p.b, sa += p.a;
                }
                if (sa <= 0.0f)
                    continue;
                sr *= 0.25f, sg *= 0.25f, sb *= 0.25f, sa *= 0.25f;
                const auto bg = data.getPixelColour (x, y);
                const auto out = Colour::fromFloatRGBA (sr + bg.getFloatRed() * (1 - sa),
                                                        sg + bg.getFloatGreen() * (1 - sa),
                                                        sb + bg.getFloatBlue() * (1 - sa), 1.0f);
                data.setPixelColour (x, y, out);
            }
    }

    {
        Graphics g (img);
        if (k != 1)
            g.addTransform (juce::AffineTransform::scale ((float) k));
        // Printed scale dots around the knob, foreshortened like the knob.
        for (int i = 0; i <= 10; ++i)
        {
            const float a = knobAngle ((float) i / 10.0f);
            const float px = 104.0f + 96.0f * std::sin (a), py = 176.0f - 96.0f * 0.72f * std::cos (a);
            g.setColour (Colour (0xCCE8E4D8));
            g.fillEllipse (px - 1.6f, py - 1.1f, 3.2f, 2.2f);
        }
        // Warm key light from the upper left, and the lens's vignette.
        juce::ColourGradient key (Colour (0x33FFB25C), 20, 60, Colour (0x00FFB25C), 150, 200, true);
        g.setGradientFill (key);
        g.fillAll();
        juce::ColourGradient vignette (Colour (0x00000000), (float) w * 0.5f, (float) h * 0.55f, Colour (0xB3000000),
                                       0, 0, true);
        vignette.addColour (0.55, Colour (0x00000000));
        g.setGradientFill (vignette);
        g.fillAll();
    }

    // Film grain.
    {
        Image::BitmapData data (img, Image::BitmapData::readWrite);
        juce::Random rng (260213);
        for (int y = 0; y < h * k; ++y)
            for (int x = 0; x < w * k; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                const float n = (rng.nextFloat() + rng.nextFloat() - 1.0f) * 0.045f;
                data.setPixelColour (x, y,
                                     Colour::fromFloatRGBA (clamp01 (c.getFloatRed() + n), clamp01 (c.getFloatGreen() + n),
                                                            clamp01 (c.getFloatBlue() + n * 1.1f), 1.0f));
            }
    }
    return img;
}
} // namespace korvex::KorvexArt
