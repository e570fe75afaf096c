/*
 * A filmstrip toggle button: clicking flips the toggle state, and paintButton draws the strip's
 * first or last frame into the largest centred square.
 */
#include "Editor/KorvexImageButton.h"

namespace korvex
{
KorvexImageButton::KorvexImageButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
    setClickingTogglesState (true);
}

juce::Rectangle<int> KorvexImageButton::frameDestination (int width, int height) noexcept
{
    const auto w = (float) width, h = (float) height;
    // e.g. 80 x 40 gives a 40 px square at x 20, y 0.
    const auto s = juce::jmin (w, h);
    return { juce::roundToInt (w / 2.0f - s / 2.0f), juce::roundToInt (h / 2.0f - s / 2.0f),
             juce::roundToInt (s), juce::roundToInt (s) };
}

void KorvexImageButton::paintButton (juce::Graphics& g, bool, bool)
{
    // An empty image (or a nonsensical frame count) leaves the button blank but clickable.
    if (! image.isValid() || numFrames <= 0)
        return;

    // Integer division: a 300 px strip of 4 frames gives 75 px frames; leftover rows are never
    // shown.
    const auto frameHeight = image.getHeight() / numFrames;
    const auto frame = getToggleState() ? numFrames - 1 : 0;
    const auto dest = frameDestination (getWidth(), getHeight());

    g.drawImage (image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(),
                 0, frame * frameHeight, image.getWidth(), frameHeight, false);
}
} // namespace korvex
