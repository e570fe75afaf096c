#include "KorvexKnob.h"

KorvexKnob::KorvexKnob()
    : slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
}
