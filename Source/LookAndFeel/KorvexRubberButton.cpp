/*
 * Draws a latching rubber key entirely in paintButton. The shadow is drawn first, then a pad whose
 * top drops while held, a caption-seeded speckle, an outline, and the caption. Toggle state picks
 * the pad and caption colours.
 */
#include "LookAndFeel/KorvexRubberButton.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
// The seed is fixed here, so a caption changed later through the Button API keeps the original
// speckle.
KorvexRubberButton::KorvexRubberButton (const juce::String& caption)
    : juce::Button (caption), textureSeed (caption.hashCode())
{
    setClickingTogglesState (true);
}

juce::Colour KorvexRubberButton::padColour (bool on, bool down) noexcept
{
    // Two fixed base colours, one per toggle state; holding darkens either by 0.25.
    const auto base = juce::Colour (on ? 0xFFA47114 : 0xFF232527);
    return down ? base.darker (0.25f) : base;
}

void KorvexRubberButton::paintButton (juce::Graphics& g, bool /*hover has no look of its own*/, bool down)
{
    const auto on = getToggleState();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The corner radius follows the height: a 30 px tall button gets 6.6.
    const auto corner = 0.22f * h;

    g.setColour (juce::Colour (0x80000000));
    // The shadow fills the whole component, so the strip the pad uncovers when it drops shows as
    // shadow.
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), corner);

    // Only the top moves: the pad keeps its height and shifts down as a whole.
    const auto top = down ? 2.5f : 1.5f;
    const juce::Rectangle<float> pad (1.5f, top, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f));
    g.setColour (padColour (on, down));
    g.fillRoundedRectangle (pad, corner);

    // Seeded by the caption, so each key keeps its own speckle and it travels with the pad.
    g.setColour (juce::Colour (0x0D000000));
    // A new generator with the same seed on each paint repeats the same forty positions, measured
    // from the pad's top, so the speckle drops with the pad.
    juce::Random rng (textureSeed);
    for (int i = 0; i < 40; ++i)
    {
        const auto u1 = rng.nextFloat();
        const auto u2 = rng.nextFloat();
        g.fillEllipse (1.5f + u1 * pad.getWidth(), top + u2 * pad.getHeight(), 1.1f, 1.1f);
    }

    g.setColour (juce::Colour (0x99000000));
    g.drawRoundedRectangle (pad.getX() + 0.5f, pad.getY() + 0.5f, juce::jmax (pad.getWidth() - 1.0f, 0.0f),
                            juce::jmax (pad.getHeight() - 1.0f, 0.0f), corner, 1.0f);

    g.setColour (juce::Colour (on ? KorvexColours::textBright : KorvexColours::textDim));
    // The caption size tracks the pad height up to 11: a 27 px pad gives 6.48.
    g.setFont (juce::Font (juce::jmin (0.24f * pad.getHeight(), 11.0f), juce::Font::bold).withExtraKerningFactor (0.1f));

    // Rounded ties-to-even, so the caption area starts on the same row whether held or not.
    const auto textArea = pad.reduced (4.0f);
    // No ellipsis: a caption too wide for the area is drawn as drawText lays it out rather than
    // shortened with dots.
    g.drawText (getButtonText().toUpperCase(),
                juce::Rectangle<int> (juce::roundToInt (textArea.getX()), juce::roundToInt (textArea.getY()),
                                      juce::roundToInt (textArea.getWidth()), juce::roundToInt (textArea.getHeight())),
                juce::Justification::centred, false);
}
} // namespace korvex
