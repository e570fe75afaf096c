/*
 * Paints the brushed-metal plates that sit behind the editor's controls: a top strip, a front
 * panel, a meter bezel and a bottom strip, each rendered at a chosen pixel density. Each render
 * function starts from a brushedMetal image, scales its Graphics context with useDensity so all
 * drawing can use density-1 coordinates, and places every element through a Canvas that maps
 * editor-space rectangles, points and lengths into that image. Knob holes, button keys and display
 * windows are drawn as recessed walls and collected into one Path. After the Graphics context is
 * destroyed, the plate's corners are trimmed and the collected openings are cut out of the pixels.
 */
#include "ArtCommon.h"

#include <cmath>

namespace korvex::KorvexArt
{
namespace
{
using juce::Justification;
using juce::Path;

// Screen-space helpers for one panel: the art is composed in editor pixels, drawn in image pixels.
struct Canvas
{
    // Every helper below forwards to this mapping, so all of a panel's positions and sizes share
    // one editor-to-image conversion.
    const PanelMapping& m;
    Rectangle<float> r (float x, float y, float w, float h) const { return m.toImage (Rectangle<float> (x, y, w, h)); }
    Rectangle<float> r (Rectangle<float> s) const { return m.toImage (s); }
    Point<float> p (float x, float y) const { return m.toImage (Point<float> (x, y)); }
    float l (float v) const { return m.len (v); }
};

// Two layers over the full plate: a faint diagonal band of white stops from bottom-left to
// top-right, then a vertical wash from slightly light at the top to slightly dark at the bottom; w
// and h are in density-1 units because the caller has already applied useDensity.
void anodisedSheen (Graphics& g, float w, float h)
{
    // Broad, soft reflections of a studio light across the brushing.
    juce::ColourGradient sheen (Colour (0x00FFFFFF), 0, h, Colour (0x00FFFFFF), w, 0, false);
    sheen.addColour (0.30, Colour (0x10FFFFFF));
    sheen.addColour (0.42, Colour (0x02FFFFFF));
    sheen.addColour (0.70, Colour (0x0BFFFFFF));
    g.setGradientFill (sheen);
    g.fillRect (0.0f, 0.0f, w, h);
    juce::ColourGradient shade (Colour (0x14FFFFFF), 0, 0, Colour (0x26000000), 0, h, false);
    g.setGradientFill (shade);
    g.fillRect (0.0f, 0.0f, w, h);
}

// Clears everything outside the plate's rounded outline (corner in image pixels at density 1).
void trimCorners (Image& img, float corner, int density)
{
    // The even-odd fill of an oversized rectangle plus the rounded outline leaves only the band
    // outside the rounding. The rectangle overshoots the image by 2 px so edge pixels are inside
    // that band too. The path is in real image pixels, so the corner is multiplied by density here
    // instead of going through a transform.
    Path outside;
    outside.addRectangle (-2.0f, -2.0f, (float) img.getWidth() + 4.0f, (float) img.getHeight() + 4.0f);
    outside.addRoundedRectangle (0.0f, 0.0f, (float) img.getWidth(), (float) img.getHeight(), corner * (float) density);
    outside.setUsingNonZeroWinding (false);
    // With two arguments this reaches the KorvexArt function, not the three-argument helper
    // further down.
    cutOpenings (img, outside);
}

void plateEdges (Graphics& g, float w, float h, float corner)
{
    // Inset by 1 px with the corner reduced by 1, so the bevel's curve stays parallel to the
    // trimmed outline.
    Path edge;
    edge.addRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, corner - 1.0f);
    drawBevelEdge (g, edge, 2.5f);
}

void recessedTray (Graphics& g, Rectangle<float> r, float corner)
{
    // Solid dark floor first; the two gradient passes below only darken the top and tint the rim.
    g.setColour (Colour (0xFF15171A));
    g.fillRoundedRectangle (r, corner);
    // Inner shadow along the top, light on the lower lip.
    g.setGradientFill (juce::ColourGradient (Colour (0x99000000), 0, r.getY(), Colour (0x00000000), 0,
                                             r.getY() + std::min (14.0f, r.getHeight() * 0.4f), false));
    // The shadow depth is 14 units or 40% of the tray's height, whichever is smaller: a
    // 20-unit-high tray gets an 8-unit shadow, so short trays are not covered entirely.
    g.fillRoundedRectangle (r, corner);
    juce::ColourGradient rim (Colour (0xCC000000), 0, r.getY(), Colour (0x4DFFFFFF), 0, r.getBottom(), false);
    g.setGradientFill (rim);
    // Stroking a rectangle shrunk by half a unit keeps the 1.2-unit rim mostly inside the tray.
    // The rim runs from dark at the top to light at the bottom edge.
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.2f);
}

// Turns (position, label) pairs into ScaleMarks in the given order; positions are normalised knob
// travel and labels are string literals.
std::vector<ScaleMark> marks (std::initializer_list<std::pair<float, const char*>> list)
{
    std::vector<ScaleMark> out;
    for (auto& e : list)
        out.push_back ({ e.first, e.second });
    return out;
}

// A knob's printed geometry, all already converted to image coordinates: centre point, radius of
// the hole, inner radius and length of the ticks, radius where labels sit, and text height.
struct KnobPrint
{
    Point<float> centre;
    float opening, tickInner, tickLen, labelR, textH;
};

// Opening, scale radii and text size of a knob, from its slider bounds on screen.
KnobPrint knobPrint (const Canvas& c, Rectangle<float> slider)
{
    // Each gap scales with the knob body but has a floor. For a 40-unit body: the hole is 40 +
    // max(2.5, 3.2) = 43.2, ticks start at 43.2 + max(2, 2.8) = 46 and run max(3.2, 5.6) = 5.6,
    // and text is 8, the body's 20%, inside its 6.2 to 8.6 range. A 20-unit body hits the floors:
    // hole 22.5, text 6.2.
    const float body = knobBodyRadiusOnScreen (slider);
    const float opening = body + std::max (2.5f, body * 0.08f);
    KnobPrint k;
    k.centre = c.p (slider.getCentreX(), slider.getCentreY());
    k.opening = c.l (opening);
    k.tickInner = c.l (opening + std::max (2.0f, body * 0.07f));
    k.tickLen = c.l (std::max (3.2f, body * 0.14f));
    k.textH = c.l (juce::jlimit (6.2f, 8.6f, body * 0.2f));
    // Built from values that are already mapped, so the label ring sits a quarter of a text height
    // beyond the tick ends, measured in image units.
    k.labelR = k.tickInner + k.tickLen + k.textH * 1.25f;
    return k;
}

Path circleOpening (const KnobPrint& k)
{
    // The circle that becomes both the knob's recessed wall and its cut-out, centred on the knob
    // with the opening radius.
    Path p;
    p.addEllipse (k.centre.x - k.opening, k.centre.y - k.opening, 2 * k.opening, 2 * k.opening);
    return p;
}

void printKnob (Graphics& g, const KnobPrint& k, const std::vector<ScaleMark>& m, int minor, const juce::String& unit)
{
    // The scale is drawn first. The optional unit then goes in a box 4 text heights wide, centred
    // under the knob, whose top lies about half a text height inside the label ring, in amber. An
    // empty unit draws nothing.
    drawKnobScale (g, k.centre, k.tickInner, k.tickLen, k.labelR, k.textH, m, minor);
    if (unit.isNotEmpty())
        drawPrinted (g, unit,
                     { k.centre.x - k.textH * 2, k.centre.y + k.labelR - k.textH * 0.55f, k.textH * 4,
                       k.textH * 1.1f },
                     k.textH * 0.95f, Justification::centred, Colour (0xFFFFB020), true, 0.1f);
}
// Everything is drawn in the coordinates of the density-1 image; a denser image gets the scale
// as the context's transform, so every line, letter and gradient lands on its finer pixels.
void useDensity (Graphics& g, int density)
{
    // At density 1 the context is left untransformed.
    if (density != 1)
        g.addTransform (juce::AffineTransform::scale ((float) density));
}

// Cuts openings given in density-1 coordinates.
void cutOpenings (Image& img, Path openings, int density)
{
    // The path arrives by value, so scaling it to image pixels does not change the caller's copy.
    if (density != 1)
        openings.applyTransform (juce::AffineTransform::scale ((float) density));
    // Qualified so the two-argument KorvexArt version is called and not this overload.
    KorvexArt::cutOpenings (img, openings);
}
} // namespace

//==============================================================================
Image renderTopStrip (const EditorGeometry& geo, int density)
{
    // All literal coordinates in this function are editor coordinates for the top area and pass
    // through c.
    const Canvas c { geo.top };
    const int w = (int) KorvexPanelLayout::topStripW, h = (int) KorvexPanelLayout::topStripH;
    Image img = brushedMetal (w, h, Colour (0xFF24272C), 101, 1.1f, false, density);
    Graphics g (img);
    useDensity (g, density);
    anodisedSheen (g, (float) w, (float) h);

    // Machined grooves along both long edges, and the chamfered edge of the extrusion.
    for (float y : { 7.0f, (float) h - 9.0f })
    {
        g.setColour (Colour (0xB3000000));
        g.fillRect (0.0f, y, (float) w, 1.3f);
        g.setColour (Colour (0x2EFFFFFF));
        g.fillRect (0.0f, y + 1.3f, (float) w, 1.0f);
    }
    // Light top lip and dark 2-unit bottom edge give the extrusion its chamfer.
    g.setColour (Colour (0x40FFFFFF));
    g.fillRect (0.0f, 0.0f, (float) w, 1.5f);
    g.setColour (Colour (0x99000000));
    g.fillRect (0.0f, (float) h - 2.0f, (float) w, 2.0f);

    const auto& ch = geo.children;
    const auto pc = ch.powerButton.getCentre();
    const Colour ink (0xFFDCDDD8);

    // Power section: printed positions and the section rule.
    drawPrinted (g, "ON", c.r (pc.x - 20, 11.5f, 40, 10), c.l (7.5f), Justification::centred, ink, true, 0.12f);
    drawPrinted (g, "OFF", c.r (pc.x - 20, 89.5f, 40, 10), c.l (7.5f), Justification::centred, ink, true, 0.12f);
    drawPrinted (g, "POWER", c.r (112, pc.y - 6, 60, 12), c.l (9.0f), Justification::centredLeft, ink, true, 0.16f);
    g.setColour (Colour (0x59D8D9D3));
    // A 1-unit vertical rule at x = 170 separates the power section from the lettering.
    g.fillRect (c.r (170, 22, 1.0f, 62));

    // Maker's lettering: the model name and what it is.
    drawPrinted (g, "KORVEX", c.r (190, 22, 260, 38), c.l (31.0f), Justification::centredLeft, Colour (0xFFE9E9E4),
                 true, 0.28f);
    // The UTF-8 sequence is a middle-dot separator; fromUTF8 is needed so it is not read as two
    // Latin-1 characters.
    drawPrinted (g, juce::String::fromUTF8 ("FET COMPRESSOR  \xc2\xb7  LIMITING AMPLIFIER"), c.r (192, 62, 330, 12), c.l (8.2f),
                 Justification::centredLeft, Colour (0xFFFFB020), true, 0.2f);

    // Ventilation slots.
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen 6 × 46 slots at a 19-unit pitch, from x = 566 to 857.
        const auto s = c.r (566.0f + (float) i * 19.0f, 30.0f, 6.0f, 46.0f);
        Path slot;
        // A corner radius of half the width gives each slot fully round ends.
        slot.addRoundedRectangle (s, s.getWidth() * 0.5f);
        g.setColour (Colour (0xFF060607));
        g.fillPath (slot);
        // The shadow covers the top half of the slot, running from dark at the top edge to clear
        // at the middle.
        g.setGradientFill (juce::ColourGradient (Colour (0xCC000000), 0, s.getY(), Colour (0x00000000), 0,
                                                 s.getY() + s.getHeight() * 0.5f, false));
        g.fillPath (slot);
        // The stroke fades from clear at the slot's centre line to light at its bottom, lighting
        // only the lower lip.
        g.setGradientFill (juce::ColourGradient (Colour (0x00FFFFFF), 0, s.getCentreY(), Colour (0x4DFFFFFF), 0,
                                                 s.getBottom(), false));
        g.strokePath (slot, juce::PathStrokeType (1.2f));
    }

    drawPrinted (g, "OMBREL SYSTEM", c.r (840, 38, 172, 14), c.l (10.0f), Justification::centredRight, ink, true,
                 0.3f);
    drawPrinted (g, "ENGINEERED & CALIBRATED BY HAND", c.r (820, 55, 192, 10), c.l (6.4f),
                 Justification::centredRight, Colour (0xFF9EA2A8), true, 0.18f);

    // Black enamel badge under the monogram.
    {
        const auto mc = ch.monogram.getCentre();
        // Badge radius 27 units around the monogram's centre. The fill's highlight is offset up
        // and left, matching the light direction used across the art.
        const float r = c.l (27.0f);
        const auto bc = c.p (mc.x, mc.y);
        g.setGradientFill (juce::ColourGradient (Colour (0xFF1B1C1F), bc.x - r * 0.4f, bc.y - r * 0.6f,
                                                 Colour (0xFF050506), bc.x + r * 0.5f, bc.y + r * 0.7f, true));
        g.fillEllipse (bc.x - r, bc.y - r, 2 * r, 2 * r);
        // A gold gradient from top to bottom is stroked 1.6 units wide on the badge edge. A thin
        // dark ring 1.4 units further out separates it from the metal.
        juce::ColourGradient ring (Colour (0xFFF3D27A), bc.x, bc.y - r, Colour (0xFF7A5418), bc.x, bc.y + r, false);
        ring.addColour (0.5, Colour (0xFFB8862E));
        g.setGradientFill (ring);
        g.drawEllipse (bc.x - r, bc.y - r, 2 * r, 2 * r, c.l (1.6f));
        g.setColour (Colour (0x80000000));
        g.drawEllipse (bc.x - r - c.l (1.4f), bc.y - r - c.l (1.4f), 2 * (r + c.l (1.4f)), 2 * (r + c.l (1.4f)),
                       c.l (1.0f));
    }

    for (auto s : { Point<float> (20, 20), Point<float> (20, 89), Point<float> (1087, 18), Point<float> (1087, 91) })
        drawScrew (g, c.p (s.x, s.y), c.l (4.6f), 0.3f + s.y * 0.05f);
    return img;
}

//==============================================================================
Image renderFrontPanel (const EditorGeometry& geo, int density)
{
    // Literal coordinates here are editor coordinates for the front panel area.
    const Canvas c { geo.front };
    const int w = (int) KorvexPanelLayout::frontPanelW, h = (int) KorvexPanelLayout::frontPanelH;
    const float corner = c.l (6.0f);
    Image img = brushedMetal (w, h, Colour (0xFF3A3E45), 202, 1.0f, true, density);
    const auto& ch = geo.children;
    // Collects every hole drawn below, so all of them are cut in one pass after the drawing
    // context has closed.
    Path openings;

    {
        // Scoped so this Graphics is destroyed before trimCorners and cutOpenings edit the image's
        // pixels directly.
        Graphics g (img);
        useDensity (g, density);
        anodisedSheen (g, (float) w, (float) h);
        plateEdges (g, (float) w, (float) h, corner);

        // Readout window: the LCD sits on solid panel, framed by a recess.
        recessedTray (g, c.r (ch.readoutDisplay.expanded (4.0f)), c.l (4.0f));

        // Knobs with their printed scales.
        const auto in = knobPrint (c, ch.inputKnob);
        const auto out = knobPrint (c, ch.outputKnob);
        const auto atk = knobPrint (c, ch.attackKnob);
        const auto rel = knobPrint (c, ch.releaseKnob);
        const auto sc = knobPrint (c, ch.scCutoffKnob);

        // Maps a value to its share of the linear range. For the input knob (-20 to 50 dB), 0 dB
        // gives 20/70 ≈ 0.286; for the output knob (-40 to 24 dB), 0 dB gives 40/64 = 0.625.
        auto lin = [] (float v, float lo, float hi) { return (v - lo) / (hi - lo); };
        printKnob (g, in,
                   marks ({ { lin (-20, -20, 50), "-20" }, { lin (-10, -20, 50), "-10" }, { lin (0, -20, 50), "0" },
                            { lin (10, -20, 50), "+10" }, { lin (20, -20, 50), "+20" }, { lin (30, -20, 50), "+30" },
                            { lin (40, -20, 50), "+40" }, { lin (50, -20, 50), "+50" } }),
                   35, "dB");
        printKnob (g, out,
                   marks ({ { lin (-40, -40, 24), "-40" }, { lin (-30, -40, 24), "-30" }, { lin (-20, -40, 24), "-20" },
                            { lin (-10, -40, 24), "-10" }, { lin (0, -40, 24), "0" }, { lin (10, -40, 24), "+10" },
                            { lin (24, -40, 24), "+24" } }),
                   32, "dB");
        // Skewed ranges: their end marks are written as exactly 0 and 1, and skewedPosition places
        // only the marks between.
        auto atkPos = [] (float v) { return skewedPosition (v, 0.02f, 0.8f, 0.4f); };
        printKnob (g, atk,
                   marks ({ { 0.0f, ".02" }, { atkPos (0.05f), ".05" }, { atkPos (0.1f), ".1" },
                            { atkPos (0.2f), ".2" }, { atkPos (0.4f), ".4" }, { 1.0f, ".8" } }),
                   20, "ms");
        auto relPos = [] (float v) { return skewedPosition (v, 50.0f, 1100.0f, 0.4f); };
        printKnob (g, rel,
                   marks ({ { 0.0f, "50" }, { relPos (100), "100" }, { relPos (200), "200" }, { relPos (400), "400" },
                            { relPos (700), "700" }, { 1.0f, "1.1k" } }),
                   20, "ms");
        auto scPos = [] (float v) { return skewedPosition (v, 20.0f, 500.0f, 0.35f); };
        printKnob (g, sc, marks ({ { 0.0f, "20" }, { scPos (100), "100" }, { 1.0f, "500" } }), 10, {});

        // Each knob gets the same treatment: a wall drawn around its circle, and the circle added
        // to the cut list.
        for (auto* k : { &in, &out, &atk, &rel, &sc })
        {
            const auto hole = circleOpening (*k);
            drawOpeningWall (g, hole, c.l (2.2f));
            openings.addPath (hole);
        }

        // Ratio column: a recessed channel with one opening per button.
        const auto rs = ch.ratioSelector;
        // The tray extends 6 units past the selector sideways and 7 vertically, so it shows around
        // the button holes.
        recessedTray (g, c.r (rs.expanded (6.0f, 7.0f)), c.l (5.0f));
        drawPrinted (g, "RATIO", c.r (rs.getX() - 10, rs.getY() - 24, rs.getWidth() + 20, 11), c.l (9.0f),
                     Justification::centred, Colour (0xFFDCDDD8), true, 0.2f);
        for (int i = 0; i < 6; ++i)
        {
            // ratioButtonSpans holds start and end pairs as fractions of the selector's height.
            // Button i spans entries 2i and 2i + 1, mapped onto the selector's y range.
            const float s = KorvexPanelLayout::ratioButtonSpans[2 * i];
            const float e = KorvexPanelLayout::ratioButtonSpans[2 * i + 1];
            const Rectangle<float> b (rs.getX(), rs.getY() + s * rs.getHeight(), rs.getWidth(),
                                      (e - s) * rs.getHeight());
            Path hole;
            hole.addRoundedRectangle (c.r (b.expanded (1.5f)), c.l (4.0f));
            drawOpeningWall (g, hole, c.l (1.6f));
            openings.addPath (hole);
        }

        // Side-chain section: a printed frame around knob and display.
        {
            // A fixed box in editor coordinates enclosing the side-chain knob and its Hz display.
            const Rectangle<float> box (534, 296, 86, 148);
            g.setColour (Colour (0x66D8D9D3));
            g.drawRoundedRectangle (c.r (box), c.l (4.0f), c.l (1.0f));
            const auto label = c.r (box.getX() + 10, box.getY() - 6, box.getWidth() - 20, 12);
            // The label rectangle straddles the frame's top edge, 6 units above and below it.
            // Filling it with the plate's base colour hides the frame line behind the word.
            g.setColour (Colour (0xFF3A3E45));
            g.fillRect (label.reduced (c.l (2.0f), c.l (2.0f)));
            drawPrinted (g, "SIDECHAIN", label, c.l (7.6f), Justification::centred, Colour (0xFFDCDDD8), true, 0.16f);

            Path hole;
            // The Hz display is a real opening 2 units larger than the control, so it is cut along
            // with the knobs.
            hole.addRoundedRectangle (c.r (ch.hzDisplay.expanded (2.0f)), c.l (3.5f));
            drawOpeningWall (g, hole, c.l (1.8f));
            openings.addPath (hole);
            drawPrinted (g, "CUTOFF  Hz", c.r (ch.hzDisplay.getX() - 6, ch.hzDisplay.getY() - 14,
                                              ch.hzDisplay.getWidth() + 12, 9),
                         c.l (6.4f), Justification::centred, Colour (0xFFB9BBB6), true, 0.12f);
        }

        // Serial plate, riveted to the panel.
        {
            const auto plate = c.r (538, 128, 78, 112);
            g.setColour (Colour (0x80000000));
            // A soft shadow offset down and right by 1 and 1.6 units lifts the plate off the
            // panel.
            g.fillRoundedRectangle (plate.translated (c.l (1.0f), c.l (1.6f)), c.l (3.0f));
            juce::ColourGradient alu (Colour (0xFFD3D6DA), plate.getX(), plate.getY(), Colour (0xFF8F949A),
                                      plate.getRight(), plate.getBottom(), false);
            alu.addColour (0.45, Colour (0xFFB4B8BD));
            alu.addColour (0.55, Colour (0xFFC9CCD0));
            g.setGradientFill (alu);
            g.fillRoundedRectangle (plate, c.l (3.0f));
            g.setColour (Colour (0x99000000));
            g.drawRoundedRectangle (plate, c.l (3.0f), c.l (0.8f));

            const Colour dark (0xFF1A1B1E);
            // Every line of the plate is centred across the same 78-unit width at x = 538; only
            // the y position, height, size, weight and kerning change.
            auto line = [&] (float y, float hgt, const juce::String& text, float size, bool bold, float kern)
            {
                g.setColour (dark);
                g.setFont (juce::Font (c.l (size), bold ? juce::Font::bold : juce::Font::plain)
                               .withExtraKerningFactor (kern));
                g.drawText (text, c.r (538, y, 78, hgt), Justification::centred, false);
            };
            line (140, 14, "KORVEX", 12.5f, true, 0.18f);
            line (154, 9, "FET COMPRESSOR", 6.0f, true, 0.12f);
            g.setColour (Colour (0x99000000));
            // A thin rule between the maker lines and the model lines, inset 10 units from each
            // plate edge.
            g.fillRect (c.r (548, 166, 58, 0.8f));
            line (171, 9, "MODEL  KX-2", 6.4f, true, 0.1f);
            line (182, 9, "SERIAL No. 00417", 6.0f, false, 0.06f);
            line (193, 9, juce::String::fromUTF8 ("115 / 230 V  \xc2\xb7  50-60 Hz"), 5.4f, false, 0.04f);
            line (206, 9, "OMBREL SYSTEM", 6.0f, true, 0.14f);
            line (217, 9, "CALIBRATED 2026", 5.4f, false, 0.1f);
            // Rivets sit 5 units in from each corner of the plate, lit from the upper left by an
            // offset radial gradient.
            for (auto rv : { Point<float> (543, 133), Point<float> (611, 133), Point<float> (543, 235),
                             Point<float> (611, 235) })
            {
                const auto p = c.p (rv.x, rv.y);
                const float rr = c.l (2.0f);
                g.setGradientFill (juce::ColourGradient (Colour (0xFFF0F2F4), p.x - rr * 0.5f, p.y - rr * 0.5f,
                                                         Colour (0xFF55595F), p.x + rr, p.y + rr, true));
                g.fillEllipse (p.x - rr, p.y - rr, 2 * rr, 2 * rr);
            }
        }

        for (auto s : { Point<float> (17, 120), Point<float> (630, 120), Point<float> (17, 440), Point<float> (630, 440) })
            drawScrew (g, c.p (s.x, s.y), c.l (4.6f), s.x * 0.01f + s.y * 0.02f);
    }

    // Trimming must come after all drawing, because the drawing passes paint right to the image
    // edges.
    trimCorners (img, corner, density);
    // The openings were built in density-1 coordinates; this overload scales them to the image
    // before cutting.
    cutOpenings (img, openings, density);
    return img;
}

//==============================================================================
Image renderMeterBezel (const EditorGeometry& geo, int density)
{
    // Literal coordinates here are editor coordinates for the bezel area.
    const Canvas c { geo.bezel };
    const int w = (int) KorvexPanelLayout::meterBezelW, h = (int) KorvexPanelLayout::meterBezelH;
    const float corner = c.l (6.0f);
    Image img = brushedMetal (w, h, Colour (0xFF2D3035), 303, 1.0f, true, density);
    const auto& ch = geo.children;
    Path window;

    {
        Graphics g (img);
        useDensity (g, density);
        anodisedSheen (g, (float) w, (float) h);
        plateEdges (g, (float) w, (float) h, corner);

        // Raised, polished frame around the meter window.
        const auto vu = ch.vuMeter;
        // The raised frame sits 8 units out from the meter on every side.
        const auto frame = c.r (vu.expanded (8.0f));
        g.setColour (Colour (0x80000000));
        // The shadow is the frame pushed 2 units down and grown 1 unit, so it shows mainly under
        // the bottom edge.
        g.fillRoundedRectangle (frame.translated (0, c.l (2.0f)).expanded (c.l (1.0f)), c.l (8.0f));
        juce::ColourGradient polish (Colour (0xFF6E737B), frame.getX(), frame.getY(), Colour (0xFF17191C),
                                     frame.getRight(), frame.getBottom(), false);
        polish.addColour (0.3, Colour (0xFF3E4248));
        polish.addColour (0.65, Colour (0xFF2B2E33));
        g.setGradientFill (polish);
        g.fillRoundedRectangle (frame, c.l (8.0f));
        g.setColour (Colour (0x33FFFFFF));
        // A faint light line just inside the frame's edge gives the polish a rim highlight.
        g.drawRoundedRectangle (frame.reduced (c.l (0.6f)), c.l (8.0f), c.l (0.8f));

        // The window is only 1 unit larger than the meter, so the meter fills the hole with little
        // panel wall visible.
        window.addRoundedRectangle (c.r (vu.expanded (1.0f)), c.l (5.0f));
        drawOpeningWall (g, window, c.l (3.0f));

        // Placed at a fixed height of 113 and centred across the meter's width.
        drawPrinted (g, juce::String::fromUTF8 ("GAIN REDUCTION  \xc2\xb7  LEVEL"), c.r (vu.getX(), 113, vu.getWidth(), 13), c.l (8.4f),
                     Justification::centred, Colour (0xFFDCDDD8), true, 0.24f);

        // Tray behind the meter-mode buttons.
        recessedTray (g, c.r (ch.meterModeSelector.expanded (4.0f, 3.0f)), c.l (5.0f));

        for (auto s : { Point<float> (658, 120), Point<float> (1083, 120), Point<float> (658, 441),
                         Point<float> (1083, 441) })
            drawScrew (g, c.p (s.x, s.y), c.l (4.6f), s.x * 0.013f + s.y * 0.03f);
    }

    trimCorners (img, corner, density);
    // This plate has a single opening, the meter window.
    cutOpenings (img, window, density);
    return img;
}

//==============================================================================
Image renderBottomStrip (const EditorGeometry& geo, int density)
{
    // Literal coordinates here are editor coordinates for the bottom area.
    const Canvas c { geo.bottom };
    const int w = (int) KorvexPanelLayout::bottomStripW, h = (int) KorvexPanelLayout::bottomStripH;
    const float corner = c.l (6.0f);
    Image img = brushedMetal (w, h, Colour (0xFF373B42), 404, 1.0f, true, density);
    const auto& ch = geo.children;
    Path openings;

    {
        Graphics g (img);
        useDensity (g, density);
        anodisedSheen (g, (float) w, (float) h);
        plateEdges (g, (float) w, (float) h, corner);
        const Colour ink (0xFFDCDDD8);

        // THD scope: a round screen in a chromed ring.
        {
            const auto s = ch.thdScope;
            // The hole radius is half the scope's smaller side minus 0.5, and the ring extends 5
            // units beyond it: an 80 × 80 scope gives a 39.5 hole in a 44.5 ring.
            const float rOpen = std::min (s.getWidth(), s.getHeight()) * 0.5f - 0.5f;
            const auto cc = c.p (s.getCentreX(), s.getCentreY());
            const float ringR = c.l (rOpen + 5.0f);
            juce::ColourGradient chrome (Colour (0xFFE4E7EA), cc.x - ringR, cc.y - ringR, Colour (0xFF2A2D31),
                                         cc.x + ringR, cc.y + ringR, false);
            chrome.addColour (0.4, Colour (0xFF7C8188));
            chrome.addColour (0.6, Colour (0xFF4A4E55));
            g.setColour (Colour (0x8C000000));
            // The ring's shadow is the same disc shifted 1.6 units down, drawn before the chrome
            // so only its lower sliver shows.
            g.fillEllipse (cc.x - ringR, cc.y - ringR + c.l (1.6f), 2 * ringR, 2 * ringR);
            g.setGradientFill (chrome);
            g.fillEllipse (cc.x - ringR, cc.y - ringR, 2 * ringR, 2 * ringR);
            Path hole;
            const float ro = c.l (rOpen);
            hole.addEllipse (cc.x - ro, cc.y - ro, 2 * ro, 2 * ro);
            drawOpeningWall (g, hole, c.l (1.5f));
            openings.addPath (hole);
            drawPrinted (g, "THD SCOPE", c.r (s.getX() - 10, s.getBottom() + 6, s.getWidth() + 20, 10), c.l (7.0f),
                         Justification::centred, ink, true, 0.18f);
        }

        // THD meter: a pill-shaped window with its heading.
        {
            const auto m = ch.thdMeter;
            Path hole;
            // Inset 4 units from the meter. A corner radius of half the height makes both ends
            // fully round.
            const auto r = c.r (m.reduced (4.0f));
            hole.addRoundedRectangle (r, r.getHeight() * 0.5f);
            drawOpeningWall (g, hole, c.l (2.0f));
            openings.addPath (hole);
            drawPrinted (g, juce::String::fromUTF8 ("HARMONIC DISTORTION  \xc2\xb7  CLIPPER ACTIVITY"), c.r (m.getX() + 14, m.getY() - 19, 400, 11),
                         c.l (7.6f), Justification::centredLeft, ink, true, 0.2f);
            // The rule begins 318 units into the meter and is 332 shorter than it, so it ends 14
            // units before the meter's right edge, mirroring the heading's 14-unit indent.
            const auto stripeY = m.getY() - 13.5f;
            g.setColour (Colour (0x59D8D9D3));
            g.fillRect (c.r (m.getX() + 318, stripeY, m.getWidth() - 332, 1.0f));
        }

        // Clipper: drive knob with its scale and the two rubber keys.
        {
            const auto drv = knobPrint (c, ch.clipDriveKnob);
            // Five evenly spaced marks, 0 to 24 in steps of 6, on a linear quarter-turn spacing;
            // no unit is printed.
            printKnob (g, drv,
                       marks ({ { 0.0f, "0" }, { 0.25f, "6" }, { 0.5f, "12" }, { 0.75f, "18" }, { 1.0f, "24" } }), 24,
                       {});
            const auto hole = circleOpening (drv);
            drawOpeningWall (g, hole, c.l (2.0f));
            openings.addPath (hole);

            drawPrinted (g, "OUTPUT STAGE", c.r (840, 465, 196, 11), c.l (7.6f), Justification::centred, ink, true,
                         0.24f);

            // Both keys get holes 2 units larger than the buttons with a 10-unit corner radius,
            // drawn and queued exactly like the knob holes.
            for (auto b : { ch.clipButton, ch.limitButton })
            {
                Path key;
                key.addRoundedRectangle (c.r (b.expanded (2.0f)), c.l (10.0f));
                drawOpeningWall (g, key, c.l (1.8f));
                openings.addPath (key);
            }
            const Colour dim (0xFFB9BBB6);
            // Each key is labelled by two lines in a column at x = 1041, one ending at its centre
            // and one starting just below it.
            drawPrinted (g, "SOFT", c.r (1041, ch.clipButton.getCentreY() - 10, 50, 9), c.l (6.4f),
                         Justification::centredLeft, dim, true, 0.14f);
            drawPrinted (g, "CLIP", c.r (1041, ch.clipButton.getCentreY() + 1, 50, 9), c.l (6.4f),
                         Justification::centredLeft, dim, true, 0.14f);
            drawPrinted (g, "CEILING", c.r (1041, ch.limitButton.getCentreY() - 10, 50, 9), c.l (6.4f),
                         Justification::centredLeft, dim, true, 0.1f);
            // The ceiling value is printed in amber to match the unit labels on the knobs.
            drawPrinted (g, "-0.5 dBFS", c.r (1041, ch.limitButton.getCentreY() + 1, 50, 9), c.l (6.4f),
                         Justification::centredLeft, Colour (0xFFFFB020), true, 0.04f);
        }

        for (auto s : { Point<float> (19, 474), Point<float> (1081, 474), Point<float> (19, 605),
                        Point<float> (1081, 605) })
            drawScrew (g, c.p (s.x, s.y), c.l (4.6f), s.x * 0.011f + s.y * 0.017f);
    }

    trimCorners (img, corner, density);
    // Cut after trimming, with the path still in density-1 coordinates, which the overload scales.
    cutOpenings (img, openings, density);
    return img;
}
} // namespace korvex::KorvexArt
