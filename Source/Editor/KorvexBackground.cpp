/*
 * Paints the editor's whole static background into one ARGB image: a flat fill, a vertical
 * gradient, a diagonal sheen, seeded brushed lines, a vignette and a border, then the four panels.
 * Each panel gets stacked shadow fills and an outline, then either its image stretched over its
 * area or a substitute steel plate with screws. Panels are drawn top, left, right, bottom, so a
 * later panel's shadow lands over an earlier one where they are close.
 */
#include "Editor/KorvexBackground.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
namespace KorvexBackground
{
namespace
{
// Clamps width and height at zero; a negative e shrinks, e.g. a 10 px wide rect with e = -6 gets
// width 0.
juce::Rectangle<float> grownNonNegative (juce::Rectangle<float> r, float e)
{
    return { r.getX() - e, r.getY() - e, juce::jmax (r.getWidth() + 2.0f * e, 0.0f),
             juce::jmax (r.getHeight() + 2.0f * e, 0.0f) };
}

// Inset by e on every side; a 10 px wide rect with e = 6 gets width 0, though x still moves by 6.
juce::Rectangle<float> shrunkNonNegative (juce::Rectangle<float> r, float e)
{
    return { r.getX() + e, r.getY() + e, juce::jmax (r.getWidth() - 2.0f * e, 0.0f),
             juce::jmax (r.getHeight() - 2.0f * e, 0.0f) };
}

// Seven stacked layers: darkest where they all overlap, at the panel's edge.
constexpr juce::uint32 shadowLayers[] = { 0x0B000000, 0x17000000, 0x22000000, 0x2E000000,
                                          0x39000000, 0x45000000, 0x50000000 };

void drawPanel (juce::Graphics& g, const Panel& panel, bool insetSubstitute)
{
    const auto a = panel.area;
    // k = 7 grows the area by 9.1 px per side and is filled first; each smaller layer is filled
    // over it, down to 1.3 px at k = 1.
    for (int k = 7; k >= 1; --k)
    {
        g.setColour (juce::Colour (shadowLayers[k - 1]));
        g.fillRoundedRectangle (grownNonNegative (a, 1.3f * (float) k), 6.0f);
    }
    g.setColour (juce::Colour (0x99000000));
    g.drawRoundedRectangle (grownNonNegative (a, 1.0f), 6.0f, 1.5f);

    if (panel.image != nullptr && panel.image->isValid())
    {
        g.setOpacity (1.0f); // the outline above left a translucent colour behind
        g.drawImage (*panel.image, juce::roundToInt (a.getX()), juce::roundToInt (a.getY()),
                     juce::roundToInt (a.getWidth()), juce::roundToInt (a.getHeight()), 0, 0,
                     panel.image->getWidth(), panel.image->getHeight(), false);
    }
    else
    {
        // Only the top panel's substitute is inset 6 px, so its plate sits inside the shadowed
        // area.
        drawSubstitutePlate (g, insetSubstitute ? shrunkNonNegative (a, 6.0f) : a);
    }
}
} // namespace

void drawSubstitutePlate (juce::Graphics& g, juce::Rectangle<float> p)
{
    KorvexLookAndFeel::renderBrushedSteelPlate (g, p, 6.0f);
    const juce::Point<float> corners[] = { { p.getX() + 9.0f, p.getY() + 9.0f },
                                           { p.getRight() - 9.0f, p.getY() + 9.0f },
                                           { p.getX() + 9.0f, p.getBottom() - 9.0f },
                                           { p.getRight() - 9.0f, p.getBottom() - 9.0f } };
    for (auto c : corners)
        KorvexLookAndFeel::drawTorxScrew (g, c, 3.4f);
}

juce::Image render (int width, int height, const Panels& panels)
{
    if (width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);

    g.setColour (juce::Colour (0xFF2E3136));
    g.fillRect (all);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF3C3F45), 0.0f, 0.0f, juce::Colour (0xFF1E1F23), 0.0f,
                                             h, false));
    g.fillRect (all);

    {
        juce::ColourGradient sheen (juce::Colour (0x00000000), 0.0f, h, juce::Colour (0x0DFFFFFF), 0.6f * w, 0.0f,
                                    false);
        sheen.addColour (0.5, juce::Colour (0x0DFFFFFF));
        sheen.addColour (0.62, juce::Colour (0x00000000));
        g.setGradientFill (sheen);
        g.fillRect (all);
    }

    // Brushed lines: reseeded on every rebuild, so the texture never changes between repaints.
    {
        juce::Random random (42);
        // One line per 1.4 px of height, e.g. 450 lines for h = 630.
        const int lines = (int) (h / 1.4f);
        for (int i = 0; i < lines; ++i)
        {
            const float y = (float) i * 1.4f;
            // Both random draws happen before the colour test, so line i always gets the same
            // values however many lines are skipped.
            const float jitter = random.nextFloat() * 0.6f;
            const float v = random.nextFloat();
            // About 30 percent of lines get a faint white, 20 percent a dark tint, and the rest
            // are skipped.
            if (v > 0.7f)
                g.setColour (juce::Colours::white.withAlpha (v * 0.05f));
            else if (v < 0.2f)
                g.setColour (juce::Colour (0x14000000));
            else
                continue;
            g.drawLine (0.0f, y + jitter, w, y + jitter, 0.6f);
        }
    }

    {
        // Radial from the centre out to the top-left corner: clear until 80 percent of that
        // radius, then darkening to 0x8C alpha at the corners.
        juce::ColourGradient vignette (juce::Colour (0x00000000), w * 0.5f, h * 0.5f, juce::Colour (0x8C000000), 0.0f,
                                       0.0f, true);
        vignette.addColour (0.8, juce::Colour (0x00000000));
        g.setGradientFill (vignette);
        g.fillRect (all);
    }

    g.setColour (juce::Colour (0x99000000));
    g.drawRect (all, 1.5f);

    drawPanel (g, panels.top, true);
    drawPanel (g, panels.left, false);
    drawPanel (g, panels.right, false);
    drawPanel (g, panels.bottom, false);
    return image;
}
} // namespace KorvexBackground
} // namespace korvex
