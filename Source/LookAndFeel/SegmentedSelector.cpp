/*
 * Implements a generic engraved-button selector whose label count, gap and kerning are fixed by a
 * protected constructor, so subclasses configure it. Layout, hit testing and paint all go through
 * getButtonBounds, which reads the optional spans vector or divides the length equally.
 * setSelectedIndex repaints only the two buttons whose look changes. mouseDown goes through it and
 * then calls onChange.
 */
#include "LookAndFeel/SegmentedSelector.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
// The number of buttons is labels.size(), so the label list alone sets how many buttons there are.
SegmentedSelector::SegmentedSelector (const juce::StringArray& buttonLabels, float gapBetweenButtons,
                                      float labelKerning, bool startVertical)
    : labels (buttonLabels), gap (gapBetweenButtons), kerning (labelKerning), vertical (startVertical)
{
}

void SegmentedSelector::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    repaint();
}

// Spans apply per button: an index uses them only when both of its entries exist. With four
// entries, buttons 0 and 1 use spans and the rest fall back to equal division.
void SegmentedSelector::setSpans (std::vector<float> spans)
{
    buttonSpans = std::move (spans);
    repaint();
}

void SegmentedSelector::setSelectedIndex (int index)
{
    // Re-selecting the current index returns early with no repaint.
    if (index == selectedIndex)
        return;

    // Only the two buttons that change look different.
    const auto previous = selectedIndex;
    selectedIndex = index;
    // Each index is repainted only if it is a valid button, over its bounds rounded outward plus a
    // 1 px margin; out-of-range old or new values are just stored.
    for (const auto changed : { previous, index })
        if (juce::isPositiveAndBelow (changed, getNumButtons()))
            repaint (getButtonBounds (changed).getSmallestIntegerContainer().expanded (1));
}

juce::Rectangle<float> SegmentedSelector::getButtonBounds (int index) const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // A negative index fails this test too, so only indices 0 to size / 2 - 1 read spans. A
    // 12-entry vector covers buttons 0 to 5.
    if (juce::isPositiveAndBelow (2 * index + 1, (int) buttonSpans.size()))
    {
        const auto start = buttonSpans[(size_t) (2 * index)];
        const auto end = buttonSpans[(size_t) (2 * index + 1)];

        if (vertical)
            return { 0.0f, start * h, w, (end - start) * h };

        return { start * w, 0.0f, (end - start) * w, h };
    }

    const auto n = (float) getNumButtons();
    const auto i = (float) index;
    // With 3 buttons, a 6 px gap and a width of 300, the gaps total 12, each step is 96 and button
    // 2 starts at 2 * 102 = 204.
    const auto gaps = gap * (n - 1.0f);

    if (vertical)
    {
        const auto step = (h - gaps) / n;
        return { 0.0f, i * (step + gap), w, step };
    }

    const auto step = (w - gaps) / n;
    return { i * (step + gap), 0.0f, step, h };
}

int SegmentedSelector::buttonIndexAt (juce::Point<float> p) const noexcept
{
    // Same half-open test as paint's bounds: the first button holding the point wins, and gaps
    // return -1.
    for (int i = 0; i < getNumButtons(); ++i)
    {
        const auto b = getButtonBounds (i);

        if (b.getX() <= p.x && p.x < b.getRight() && b.getY() <= p.y && p.y < b.getBottom())
            return i;
    }

    return -1;
}

void SegmentedSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto index = buttonIndexAt (e.position);

    if (index < 0)
        return;

    // Going through setSelectedIndex limits the repaint to the changed buttons; onChange still
    // fires when the clicked button was already selected.
    setSelectedIndex (index);

    if (onChange)
        onChange (index);
}

void SegmentedSelector::paint (juce::Graphics& g)
{
    // One button per label; the selected one is drawn pressed, and an out-of-range selection
    // leaves every button raised.
    for (int i = 0; i < getNumButtons(); ++i)
        drawButton (g, getButtonBounds (i), labels[i], selectedIndex == i, kerning);
}

void SegmentedSelector::drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                                    bool pressed, float labelKerning)
{
    // The resting key is the bounds shrunk by 1 px on each side, never below zero size.
    const juce::Rectangle<float> inner (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                        juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    // A pressed key sinks by a pixel; its outline in the panel stays where it is.
    const auto face = pressed ? inner.translated (0.0f, 1.0f) : inner;

    // Top-to-bottom gradient on the face: a pressed key starts lighter than the gunmetal of a
    // raised one, and both end in chassis black.
    g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xFF383C43 : KorvexColours::gunmetal), face.getX(),
                                             face.getY(), juce::Colour (KorvexColours::chassisBlack), face.getX(),
                                             face.getBottom(), false));
    g.fillRoundedRectangle (face, 3.0f);

    if (pressed)
    {
        // Only the pressed key gets the faint amber overlay.
        g.setColour (juce::Colour (KorvexColours::amber).withAlpha ((juce::uint8) 0x1A));
        g.fillRoundedRectangle (face, 3.0f);
    }

    g.setColour (juce::Colour (0x99000000));
    // Outlining inner rather than face keeps the outline still while a pressed key's face moves.
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);

    // The text sits on the face, so the label sinks with a pressed key; the kerning comes from the
    // caller.
    KorvexLookAndFeel::drawEngravedText (g, text, face,
                                         juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (labelKerning),
                                         juce::Justification::centred);
}
} // namespace korvex
