/*
 * A lamp that mirrors a watched button's toggle state: setWatchedButton hooks the button's state
 * changes to repaint, and paint draws the lamp lit only while the button is on.
 */
#include "Editor/KorvexPowerLed.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

namespace korvex
{
static_assert (KorvexPowerLed::lampColour == KorvexColours::ledGreen, "the power lamp is the palette's green");

void KorvexPowerLed::setWatchedButton (juce::Button* button)
{
    watchedButton = button;

    if (button != nullptr)
        button->onStateChange = [this] { repaint(); };

    repaint();
}

juce::Rectangle<float> KorvexPowerLed::lampBounds (float width, float height) noexcept
{
    const auto s = juce::jmin (width, height);
    // e.g. 20 x 12 gives a 12 px square at x 4, y 0.
    return { width / 2.0f - s / 2.0f, height / 2.0f - s / 2.0f, s, s };
}

void KorvexPowerLed::paint (juce::Graphics& g)
{
    KorvexLookAndFeel::drawIndicatorLamp (g, lampBounds ((float) getWidth(), (float) getHeight()),
                                          juce::Colour (lampColour), isLit());
}
} // namespace korvex
