/*
 * Lays out six ratio buttons along a row or column, hit-tests clicks against the same bounds that
 * paint uses, and draws each button as a sunken or raised key with engraved text. Bounds come from
 * caller-supplied fractional spans once setButtonSpans has been called, and from an equal division
 * with 4 px gaps before that. A mouse down on a button stores it as selected, repaints and calls
 * onChange. The setters only store and repaint.
 */
#include "LookAndFeel/RatioSelector.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
RatioSelector::RatioSelector() = default;

// Only stores the orientation and repaints; no callback.
void RatioSelector::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    repaint();
}

// Switches permanently to span layout, since no member here clears useButtonSpans. Values are
// fractions of the length, so 0.5 means halfway.
void RatioSelector::setButtonSpans (const std::array<float, 2 * numButtons>& spans)
{
    buttonSpans = spans;
    useButtonSpans = true;
    repaint();
}

// No range check and no callback: an index outside 0 to 5 leaves every button drawn unpressed.
void RatioSelector::setSelectedIndex (int index)
{
    selectedIndex = index;
    repaint();
}

juce::Rectangle<float> RatioSelector::getButtonBounds (int index) const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto i = (float) index;

    // An index outside 0 to 5 skips the spans and falls through to the equal-division formula even
    // in span mode.
    if (useButtonSpans && juce::isPositiveAndBelow (index, numButtons))
    {
        const auto start = buttonSpans[(size_t) (2 * index)];
        const auto end = buttonSpans[(size_t) (2 * index + 1)];

        if (vertical)
            return { 0.0f, start * h, w, (end - start) * h };

        return { start * w, 0.0f, (end - start) * w, h };
    }

    // Equal division: six buttons with five 4 px gaps between them.
    if (vertical)
    {
        // With h = 140 the step is (140 - 20) / 6 = 20, so button 2 starts at 2 * 24 = 48.
        const auto step = (h - 20.0f) / 6.0f;
        return { 0.0f, i * (step + 4.0f), w, step };
    }

    const auto step = (w - 20.0f) / 6.0f;
    return { i * (step + 4.0f), 0.0f, step, h };
}

int RatioSelector::buttonIndexAt (juce::Point<float> p) const noexcept
{
    if (! useButtonSpans)
    {
        // Equal division must also stay inside the component across the stacking direction.
        const auto across = vertical ? p.x : p.y;
        const auto extent = (float) (vertical ? getWidth() : getHeight());

        if (! (0.0f <= across && across < extent))
            return -1;
    }

    // Half-open tests mean the first button whose box holds the point wins, and points in the gaps
    // match none.
    for (int i = 0; i < numButtons; ++i)
    {
        const auto b = getButtonBounds (i);

        if (b.getX() <= p.x && p.x < b.getRight() && b.getY() <= p.y && p.y < b.getBottom())
            return i;
    }

    return -1;
}

void RatioSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto index = buttonIndexAt (e.position);

    if (index < 0)
        return;

    // The selection is set directly and the whole component repaints; onChange fires even when the
    // same button is clicked again.
    selectedIndex = index;
    repaint();

    if (onChange)
        onChange (index);
}

void RatioSelector::paint (juce::Graphics& g)
{
    // No background: the printed panel behind shows through.
    for (int i = 0; i < numButtons; ++i)
        drawButton (g, getButtonBounds (i), labels[i], selectedIndex == i);
}

void RatioSelector::drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                                bool pressed)
{
    // A 1 px inset on every side, clamped at zero size, gives the key's resting rectangle.
    const juce::Rectangle<float> inner (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                        juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    // A pressed key sinks by a pixel; its outline in the panel stays where it is.
    const auto face = pressed ? inner.translated (0.0f, 1.0f) : inner;

    // Vertical gradient from the top to the bottom of the face; a pressed key starts from a
    // lighter grey than a raised one.
    g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xFF383C43 : KorvexColours::gunmetal), face.getX(),
                                             face.getY(), juce::Colour (KorvexColours::chassisBlack), face.getX(),
                                             face.getBottom(), false));
    g.fillRoundedRectangle (face, 3.0f);

    if (pressed)
    {
        // A faint amber wash over the pressed key only.
        g.setColour (juce::Colour (KorvexColours::amber).withAlpha ((juce::uint8) 0x1A));
        g.fillRoundedRectangle (face, 3.0f);
    }

    g.setColour (juce::Colour (0x99000000));
    // The outline follows the unshifted rectangle, while the text below follows the shifted face.
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);

    KorvexLookAndFeel::drawEngravedText (g, text, face,
                                         juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (0.06f),
                                         juce::Justification::centred);
}
} // namespace korvex
