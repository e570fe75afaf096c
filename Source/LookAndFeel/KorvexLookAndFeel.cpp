/*
 * Supplies the hardware-style drawing for labels and rotary knobs, plus static painting helpers
 * that other components call directly with their own Graphics context. Labels are uppercased and
 * passed to drawEngravedText, which stacks a shadow, a highlight and a face pass of the same text.
 * drawRotarySlider draws a frame of the shared static filmstrip with a grain overlay when both
 * statics are set, and a vector knob built from gradients, notches, a pointer and drawTorxScrew
 * otherwise. Either way, a ring of drawIndicatorLamp lamps is added when the slider carries the
 * "ledRing" property. renderBrushedSteelPlate and ledGradientColour need no look-and-feel
 * instance.
 */
#include "LookAndFeel/KorvexLookAndFeel.h"

#include "LookAndFeel/KnobRendering.h"

#include <array>
#include <cmath>

namespace korvex
{
// Default-constructed, so it is invalid and every knob takes the vector path until an image is
// assigned.
juce::Image KorvexLookAndFeel::knobFilmstrip;
// Zero keeps the filmstrip path off even with a valid image, which also keeps the frame-height
// division below from dividing by zero.
int KorvexLookAndFeel::knobFilmstripFrames = 0;

namespace
{
// Rounds each edge value on its own, so each sub-pixel offset passed in lands on a whole pixel.
// For area y = 10.0, the shadow pass lands at y 11 and the highlight (9.4) at y 9.
juce::Rectangle<int> roundedRect (float x, float y, float w, float h) noexcept
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

// With y growing downward, angle 0 gives (cx, cy - radius) at the top and pi/2 gives (cx + radius,
// cy) on the right.
juce::Point<float> onCircle (float cx, float cy, float radius, float angle) noexcept
{
    // Angles run clockwise from straight up, as the slider's rotary parameters do.
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}
} // namespace

// Text boxes and labels both default to the bright text colour unless a component overrides it.
KorvexLookAndFeel::KorvexLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (KorvexColours::textBright));
    setColour (juce::Label::textColourId, juce::Colour (KorvexColours::textBright));
}

KorvexLookAndFeel::~KorvexLookAndFeel() = default;

void KorvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Any "customFont" entry in the label's properties, whatever its value, makes it keep its own
    // font; otherwise the shared bold, kerned label font is used.
    const auto font = label.getProperties().contains ("customFont") ? label.getFont() : getLabelFont (label);
    drawEngravedText (g, label.getText().toUpperCase(), label.getLocalBounds().toFloat(), font,
                      label.getJustificationType());
}

juce::Font KorvexLookAndFeel::getLabelFont (juce::Label&)
{
    // Every label without a "customFont" property gets this one font, whatever the label.
    return juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (0.14f);
}

//==============================================================================
void KorvexLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    // Insets the box by 2 px on each side; jmax keeps tiny sliders from going negative. A 60x40
    // slider gives a 56x36 box and r = 18.
    const auto boxW = (float) juce::jmax (width - 4, 0);
    const auto boxH = (float) juce::jmax (height - 4, 0);
    const auto cx = (float) (x + 2) + boxW * 0.5f;
    const auto cy = (float) (y + 2) + boxH * 0.5f;
    const auto r = juce::jmin (boxW, boxH) * 0.5f;

    // The lookup also searches parent components. A fully zero ARGB value is treated as unset and
    // falls back to amber.
    auto accent = slider.findColour (juce::Slider::rotarySliderFillColourId, true);
    if (accent.getARGB() == 0)
        accent = juce::Colour (KorvexColours::amber);

    // Only the presence of the property matters, not its value.
    const auto ringWanted = slider.getProperties().contains ("ledRing");

    if (knobFilmstrip.isValid() && knobFilmstripFrames > 0)
    {
        const auto frames = knobFilmstripFrames;
        // Frames are stacked vertically in one image; integer division drops any leftover rows at
        // the bottom.
        const auto frameHeight = knobFilmstrip.getHeight() / frames;
        const auto k = KorvexKnobRendering::filmstripFrameIndex (pos, frames);
        // The knob is drawn almost to the full box diameter: with r = 18 that is 35.64, rounded to
        // a 36 px square.
        const auto size = 1.98f * r;

        // Scales one source frame, at row k * frameHeight and full strip width, into the square
        // centred on (cx, cy).
        g.drawImage (knobFilmstrip, juce::roundToInt (cx - size * 0.5f), juce::roundToInt (cy - size * 0.5f),
                     juce::roundToInt (size), juce::roundToInt (size), 0, k * frameHeight, knobFilmstrip.getWidth(),
                     frameHeight);

        // A faint fixed grain over the photograph so the knob face does not look flat.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        // The grain is clipped to a circle of radius 0.8r, so it covers the knob face and not its
        // rim or background.
        clip.addEllipse (cx - 0.8f * r, cy - 0.8f * r, 1.6f * r, 1.6f * r);
        g.reduceClipRegion (clip);

        const auto count = KorvexKnobRendering::grainSpeckCount (r);
        if (count > 0)
        {
            // A fresh generator from a position-derived seed gives the same speck sequence on
            // every repaint at that position.
            juce::Random rng (KorvexKnobRendering::grainSeed (x, y));
            const auto white = juce::Colour (0x0BFFFFFF);
            const auto black = juce::Colour (0x0B000000);

            for (int i = 0; i < count; ++i)
            {
                const auto u1 = rng.nextFloat();
                const auto u2 = rng.nextFloat();
                g.setColour (rng.nextBool() ? white : black);
                // Specks fall in the 1.6r square around the centre; the elliptical clip set above
                // trims its corners.
                g.fillRect (juce::Rectangle<float> (cx + (u1 - 0.5f) * 1.6f * r, cy + (u2 - 0.5f) * 1.6f * r, 1.0f,
                                                    1.0f));
            }
        }
    }
    else
    {
        g.setColour (juce::Colour (0x80000000));
        // A drop-shadow disc at full radius r; the body is drawn smaller, at 0.88r, on top of it.
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

        const auto bodyR = 0.88f * r;
        // Radial gradient whose bright centre sits up and to the left of the knob centre, fading
        // to chassis black toward the lower right.
        g.setGradientFill (juce::ColourGradient (juce::Colour (KorvexColours::gunmetalLight).brighter (0.08f),
                                                 cx - 0.4f * bodyR, cy - 0.5f * bodyR,
                                                 juce::Colour (KorvexColours::chassisBlack), cx + 0.5f * bodyR,
                                                 cy + 0.6f * bodyR, true));
        g.fillEllipse (cx - bodyR, cy - bodyR, 2.0f * bodyR, 2.0f * bodyR);

        // Forty knurling notches, one every 9 degrees between 0.84 and 0.98 of the body radius.
        // Each is a dark 1.1 px stroke with a faint 0.5 px light stroke over it.
        for (int i = 0; i < 40; ++i)
        {
            const auto theta = (float) i / 40.0f * juce::MathConstants<float>::twoPi;
            const juce::Line<float> notch (onCircle (cx, cy, 0.98f * bodyR, theta), onCircle (cx, cy, 0.84f * bodyR, theta));
            g.setColour (juce::Colour (0x66000000));
            g.drawLine (notch, 1.1f);
            g.setColour (juce::Colour (0x08FFFFFF));
            g.drawLine (notch, 0.5f);
        }

        // Linear interpolation of the pointer angle: with start -2.4, end 2.4 and pos 0.5, alpha
        // is 0, pointing straight up.
        const auto alpha = startAngle + pos * (endAngle - startAngle);
        const juce::Line<float> pointer (onCircle (cx, cy, 0.22f * bodyR, alpha), onCircle (cx, cy, 0.72f * bodyR, alpha));
        g.setColour (juce::Colour (0x99000000));
        // A wider dark copy shifted 0.6 px down goes first, so the accent pointer appears to stand
        // off the face.
        g.drawLine (pointer.getStartX(), pointer.getStartY() + 0.6f, pointer.getEndX(), pointer.getEndY() + 0.6f, 3.0f);
        g.setColour (accent);
        g.drawLine (pointer, 2.2f);

        drawTorxScrew (g, { cx, cy }, 0.16f * bodyR);

        g.setColour (juce::Colour (0x8C000000));
        // The outline is drawn last so it sits over the notch ends at the body edge.
        g.drawEllipse (cx - bodyR, cy - bodyR, 2.0f * bodyR, 2.0f * bodyR, 1.0f);
    }

    if (ringWanted)
    {
        const auto lit = KorvexKnobRendering::litLampCount (pos);
        // Lamps scale with the knob but never shrink below 4 px.
        const auto lampSize = juce::jmax (0.12f * r, 4.0f);

        // Eleven lamps, k = 0 to 10, spaced evenly across the rotary sweep on a circle of 1.85r,
        // outside the knob itself. Lamp k is lit when lit >= k, so lit = 3 lights lamps 0 to 3.
        for (int k = 0; k <= 10; ++k)
        {
            const auto beta = startAngle + ((float) k / 10.0f) * (endAngle - startAngle);
            const auto centre = onCircle (cx, cy, 1.85f * r, beta);
            drawIndicatorLamp (g, juce::Rectangle<float> (lampSize, lampSize).withCentre (centre), accent, lit >= k);
        }
    }
}

//==============================================================================
void KorvexLookAndFeel::drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                          const juce::Font& font, juce::Justification justification)
{
    // One font serves all three passes; each pass draws at most one line of fitted text.
    g.setFont (font);

    // Shadow below, faint highlight above, face on top: reads as letters cut into the panel.
    g.setColour (juce::Colour (0xBF000000));
    // The shadow pass is offset 1 px down and the highlight 0.6 px up; the face pass at the true
    // position goes last so it covers both except at their edges.
    g.drawFittedText (text, roundedRect (area.getX(), area.getY() + 1.0f, area.getWidth(), area.getHeight()),
                      justification, 1);

    g.setColour (juce::Colour (KorvexColours::stencilWhite).withAlpha ((juce::uint8) 0x1F));
    g.drawFittedText (text, roundedRect (area.getX(), area.getY() - 0.6f, area.getWidth(), area.getHeight()),
                      justification, 1);

    g.setColour (juce::Colour (KorvexColours::textBright));
    g.drawFittedText (text, roundedRect (area.getX(), area.getY(), area.getWidth(), area.getHeight()), justification,
                      1);
}

void KorvexLookAndFeel::drawIndicatorLamp (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour,
                                           bool lit)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();

    // An unlit lamp ignores the given colour and uses fixed dark tones; a lit one brightens the
    // colour at the centre and darkens it toward the rim.
    const auto centreColour = lit ? colour.brighter (0.25f) : juce::Colour (0xFF1C1E22);
    const auto rimColour = lit ? colour.darker (0.4f) : juce::Colour (0xFF08090A);

    // Radial gradient with its centre up and left inside the bounds, reaching the rim colour at
    // the bottom-right corner.
    g.setGradientFill (juce::ColourGradient (centreColour, x + 0.32f * w, y + 0.28f * h, rimColour, x + w, y + h, true));
    g.fillEllipse (bounds);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (lit ? 0x73 : 0x1A)));
    // A small specular highlight near the top-left, much stronger when lit.
    g.fillEllipse (x + 0.24f * w, y + 0.18f * h, 0.26f * w, 0.18f * h);

    g.setColour (juce::Colour (0x99000000));
    g.drawEllipse (bounds, 0.8f);
}

void KorvexLookAndFeel::drawTorxScrew (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto cx = centre.x;
    const auto cy = centre.y;
    const auto r = radius;
    const juce::Rectangle<float> head (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setGradientFill (juce::ColourGradient (juce::Colour (KorvexColours::steelBrushed).brighter (0.15f), cx - 0.4f * r,
                                             cy - 0.4f * r, juce::Colour (KorvexColours::gunmetal).darker (0.3f),
                                             cx + 0.5f * r, cy + 0.5f * r, true));
    g.fillEllipse (head);

    g.setColour (juce::Colour (0x99000000));
    g.drawEllipse (head, 0.12f * r);

    // Twelve points at 30-degree steps alternate between an outer radius of 0.58r (even k) and an
    // inner one of 0.28r (odd k), tracing a six-pointed star. k = 0 is the top outer tip and k = 1
    // sits at 30 degrees on the inner radius.
    juce::Path recess;
    for (int k = 0; k < 12; ++k)
    {
        const auto d = (k % 2 == 0 ? 0.58f : 0.28f) * r;
        const auto p = onCircle (cx, cy, d, juce::degreesToRadians (30.0f * (float) k));

        if (k == 0)
            recess.startNewSubPath (p);
        else
            recess.lineTo (p);
    }
    recess.closeSubPath();

    g.setColour (juce::Colour (0xD9000000));
    g.fillPath (recess);

    // Fixed width on purpose: a hairline catch-light whatever the screw's size.
    g.setColour (juce::Colour (0x0FFFFFFF));
    // Mitered joins keep the six tips sharp, and butt caps leave the closed path's start point
    // unmarked.
    g.strokePath (recess, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KorvexLookAndFeel::renderBrushedSteelPlate (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    // A vertical linear gradient from slightly brightened brushed steel at the top edge to
    // gunmetal at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (KorvexColours::steelBrushed).brighter (0.05f), x, y,
                                             juce::Colour (KorvexColours::gunmetal), x, y + h, false));
    g.fillRoundedRectangle (area, cornerRadius);

    {
        // The saved state is restored at the end of this block, so the border strokes below are
        // not clipped to the outline.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (area, cornerRadius);
        g.reduceClipRegion (outline);

        // Fixed seed: the same plate at the same size always shows the same specks.
        juce::Random rng (1337);
        // Speck count scales with area and is clamped: 400x100 gives 480, 100x100 would give 120
        // and is raised to 200, and 500x500 would give 3000 and is capped at 2200.
        const auto count = juce::jlimit (200, 2200, (int) ((double) w * (double) h * 0.012));
        const auto white = juce::Colour (0x09FFFFFF);
        const auto black = juce::Colour (0x09000000);

        for (int i = 0; i < count; ++i)
        {
            const auto u1 = rng.nextFloat();
            const auto u2 = rng.nextFloat();
            const auto u3 = rng.nextFloat();
            g.setColour (u3 > 0.5f ? white : black);
            g.fillRect (juce::Rectangle<float> (x + u1 * w, y + u2 * h, 1.0f, 1.0f));
        }
    }

    g.setColour (juce::Colour (0x80000000));
    // The half-pixel inset centres the 1 px stroke on whole pixels; jmax keeps degenerate plates
    // from producing negative sizes.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), cornerRadius,
                            1.0f);

    g.setColour (juce::Colour (0x0FFFFFFF));
    // An inner highlight 1.5 px in, with a slightly tighter corner so it follows the outer border.
    g.drawRoundedRectangle (x + 1.5f, y + 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f),
                            0.9f * cornerRadius, 0.8f);
}

juce::Colour KorvexLookAndFeel::ledGradientColour (float t)
{
    // Built once, on the first call, and reused by every later call.
    static const std::array<juce::Colour, 5> stops { juce::Colour (KorvexColours::ledCyan),
                                                     juce::Colour (KorvexColours::ledGreen),
                                                     juce::Colour (KorvexColours::ledYellow),
                                                     juce::Colour (KorvexColours::ledOrange),
                                                     juce::Colour (KorvexColours::ledRed) };

    // Written so that a NaN level reads as the bottom of the ramp.
    const auto s = t > 0.0f ? 4.0f * juce::jmin (t, 1.0f) : 0.0f;
    // s spans 0 to 4 across the five stops; i picks the lower stop and f the blend toward the
    // next. t = 0.6 gives s = 2.4, so yellow is blended 40% toward orange. t >= 1 gives i = 3 and
    // f = 1, pure red, and t <= 0 gives cyan.
    const auto i = juce::jlimit (0, 3, (int) s);
    const auto f = s - (float) i;
    return stops[(size_t) i].interpolatedWith (stops[(size_t) i + 1], f);
}
} // namespace korvex
