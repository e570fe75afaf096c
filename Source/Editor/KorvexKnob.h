#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace korvex
{
// One rotary control of the panel: the slider, its caption and the attachment that ties the
// slider to a parameter. A plain aggregate; the editor configures it (setupKnob) and lays the
// slider and the caption out as two separate children. Declaration order matters: the
// attachment goes first on destruction, before the slider it drives.
struct KorvexKnob
{
    KorvexKnob();

    juce::Slider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (KorvexKnob)
};
} // namespace korvex
