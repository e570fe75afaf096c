/*
 * Lays out three buttons along the height when vertical, else along the width, finds which one a
 * press lands in and paints each with drawButton. paint reads the public selectedIndex and labels.
 * mouseDown sets the selection, repaints and then calls onChange; setSelectedIndex only sets and
 * repaints, so code can set the selection without a callback.
 */
#include "Meters/MeterModeSelector.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
MeterModeSelector::MeterModeSelector() = default;

juce::Rectangle<float> MeterModeSelector::getButtonBounds (int index) const noexcept
{
    const auto i = (float) index;

    if (vertical)
    {
        // The two 5 px gaps take 10 px: a height of 100 gives step 30 and buttons at y 0, 35 and
        // 70, the last ending at 100.
        const auto step = ((float) getHeight() - 10.0f) / 3.0f;
        return { 0.0f, i * (step + 5.0f), (float) getWidth(), step };
    }

    const auto step = ((float) getWidth() - 10.0f) / 3.0f;
    return { i * (step + 5.0f), 0.0f, step, (float) getHeight() };
}

int MeterModeSelector::buttonIndexAt (juce::Point<float> p) const noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        const auto b = getButtonBounds (i);

        // Half-open bounds, so points in the gaps between buttons match none.
        if (b.getX() <= p.x && p.x < b.getRight() && b.getY() <= p.y && p.y < b.getBottom())
            return i;
    }

    return -1;
}

void MeterModeSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto index = buttonIndexAt (e.position);

    // A press in a gap or outside changes nothing.
    if (index < 0)
        return;

    selectedIndex = index;
    repaint();

    // Called after the selection is updated, so the handler sees the new selectedIndex.
    if (onChange)
        onChange (index);
}

void MeterModeSelector::setSelectedIndex (int index)
{
    // Not range-checked; paint lights no button for an index outside 0 to 2.
    selectedIndex = index;
    repaint();
}

void MeterModeSelector::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    repaint();
}

void MeterModeSelector::paint (juce::Graphics& g)
{
    for (int i = 0; i < 3; ++i)
        drawButton (g, getButtonBounds (i), labels[i], selectedIndex == i);
}

void MeterModeSelector::drawButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool on)
{
    const juce::Rectangle<float> inner (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                        juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    // Pressed look: the selected face and its text sit one pixel lower; the frame stays put.
    const auto face = on ? inner.translated (0.0f, 1.0f) : inner;

    // The selected face starts from a lighter grey; both fade to chassis black at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xFF383C43 : KorvexColours::gunmetal), face.getX(),
                                             face.getY(), juce::Colour (KorvexColours::chassisBlack), face.getX(),
                                             face.getBottom(), false));
    g.fillRoundedRectangle (face, 3.0f);

    if (on)
    {
        g.setColour (juce::Colour (0x1AFFB020));
        g.fillRoundedRectangle (face, 3.0f);
    }

    g.setColour (juce::Colour (0x99000000));
    // The frame uses the unshifted inner rectangle, so only the face moves when pressed.
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);

    KorvexLookAndFeel::drawEngravedText (g, text, face, juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (0.08f),
                                         juce::Justification::centred);
}
} // namespace korvex
