#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "About/KorvexAboutOverlay.h"
#include "About/OmbrelMonogram.h"
#include "Editor/KorvexImageButton.h"
#include "Editor/KorvexKnob.h"
#include "Editor/KorvexLcdDisplay.h"
#include "Editor/KorvexPowerLed.h"
#include "LookAndFeel/KorvexLookAndFeel.h"
#include "LookAndFeel/KorvexRubberButton.h"
#include "LookAndFeel/RatioSelector.h"
#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"
#include "Meters/MeterModeSelector.h"
#include "Processor/KorvexAudioProcessor.h"

#include <memory>

namespace korvex
{
// The plug-in window: a fixed 1100 x 630 rack-unit front panel. Owns every control and display,
// ties them to the parameters through the framework's attachments and paints nothing itself
// but a background image rendered once per layout.
class KorvexAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KorvexAudioProcessorEditor (KorvexAudioProcessor&);
    ~KorvexAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setupKnob (KorvexKnob& knob, const juce::String& parameterId, const juce::String& caption);
    void rebuildBackgroundCache();

    // Decodes one of the built-in PNGs through the image cache; null when it is missing.
    static juce::Image loadAsset (const char* resourceName);

    // Read-only views for tests and the snapshot tool.
    KorvexKnob& getKnob (const juce::String& parameterId) noexcept;
    RatioSelector& getRatioSelector() noexcept { return ratioSelector; }
    MeterModeSelector& getMeterModeSelector() noexcept { return meterModeSelector; }
    KorvexNeedleVU& getVuMeter() noexcept { return vuMeter; }
    KorvexThdScope& getThdScope() noexcept { return thdScope; }
    KorvexThdMeter& getThdMeter() noexcept { return thdMeter; }
    KorvexImageButton& getPowerButton() noexcept { return powerButton; }
    KorvexPowerLed& getPowerLed() noexcept { return powerLed; }
    KorvexRubberButton& getClipButton() noexcept { return clipButton; }
    KorvexRubberButton& getLimitButton() noexcept { return limitButton; }
    KorvexLcdDisplay& getHzDisplay() noexcept { return hzDisplay; }
    KorvexLcdDisplay& getReadoutDisplay() noexcept { return readoutDisplay; }
    OmbrelMonogram& getMonogram() noexcept { return monogram; }
    KorvexAboutOverlay& getAboutOverlay() noexcept { return aboutOverlay; }
    const juce::Image& getBackgroundCache() const noexcept { return backgroundCache; }
    juce::Rectangle<float> getTopArea() const noexcept { return topArea; }
    juce::Rectangle<float> getLeftPanelArea() const noexcept { return leftPanelArea; }
    juce::Rectangle<float> getRightPanelArea() const noexcept { return rightPanelArea; }
    juce::Rectangle<float> getBottomArea() const noexcept { return bottomArea; }

    // Replaces the four panel images (an invalid image draws the steel-plate substitute) and
    // rebuilds the background.
    void setPanelImages (const juce::Image& top, const juce::Image& front, const juce::Image& bezel,
                         const juce::Image& bottom);

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    KorvexAudioProcessor& processorRef;
    KorvexLookAndFeel lookAndFeel;

    KorvexKnob inputKnob, outputKnob, attackKnob, releaseKnob, scCutoffKnob;
    RatioSelector ratioSelector;
    MeterModeSelector meterModeSelector;

    KorvexImageButton powerButton { "Power" };
    std::unique_ptr<ButtonAttachment> powerAttachment;
    KorvexPowerLed powerLed;

    KorvexNeedleVU vuMeter;
    KorvexThdScope thdScope;
    KorvexThdMeter thdMeter;

    KorvexKnob clipDriveKnob;
    KorvexRubberButton clipButton { "Clip" }, limitButton { "Limit" };
    std::unique_ptr<ButtonAttachment> clipAttachment, limitAttachment;

    KorvexLcdDisplay hzDisplay, readoutDisplay;

    OmbrelMonogram monogram;
    KorvexAboutOverlay aboutOverlay;

    juce::Image topStripImage, frontPanelImage, meterBezelImage, bottomStripImage;
    juce::Image backgroundCache;
    juce::Rectangle<float> leftPanelArea, rightPanelArea, bottomArea, topArea;

    // Keeps the ratio column in step with host, automation and restored-state changes of
    // `ratio`. Declared last so it is destroyed first, before the column it drives.
    std::unique_ptr<juce::ParameterAttachment> ratioAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexAudioProcessorEditor)
};
} // namespace korvex
