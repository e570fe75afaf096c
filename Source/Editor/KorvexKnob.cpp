/*
 * Makes the slider a rotary drag control with no text box.
 */
#include "Editor/KorvexKnob.h"

namespace korvex
{
KorvexKnob::KorvexKnob()
    : slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
}
} // namespace korvex
