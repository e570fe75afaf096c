#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A green indicator lamp that is lit while the button it watches is toggled on.
class KorvexPowerLed : public juce::Component
{
public:
    KorvexPowerLed() = default;

    // Takes over the button's onStateChange (replacing any callback it had) to repaint the
    // lamp. The button must not outlive this LED while the callback is installed.
    void setWatchedButton (juce::Button* button);

    void paint (juce::Graphics&) override;

    bool isLit() const noexcept { return watchedButton != nullptr && watchedButton->getToggleState(); }

    // The largest square centred in a component of width x height.
    static juce::Rectangle<float> lampBounds (float width, float height) noexcept;

    static constexpr juce::uint32 lampColour = 0xFF3ECF5A;  // the palette's ledGreen

    juce::Button* watchedButton = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexPowerLed)
};
} // namespace korvex
