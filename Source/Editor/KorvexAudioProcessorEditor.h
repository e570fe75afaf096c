#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "About/KorvexAboutOverlay.h"
#include "About/OmbrelMonogram.h"
#include "LookAndFeel/KorvexArt.h"
#include "Editor/KorvexImageButton.h"
#include "Editor/KorvexKnob.h"
#include "Editor/KorvexLcdDisplay.h"
#include "Editor/KorvexPowerLed.h"
#include "LookAndFeel/KorvexLookAndFeel.h"
#include "LookAndFeel/KorvexRubberButton.h"
#include "LookAndFeel/RatioSelector.h"
#include "Meters/DisplayClock.h"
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
// but a background picture, rendered once per size and display scale for all windows.
class KorvexAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    // The window's meters move with a clock of its own, 60 frames a second.
    explicit KorvexAudioProcessorEditor (KorvexAudioProcessor&);
    // The window's meters move with `clock`, which must outlive the window: one frame per tick.
    KorvexAudioProcessorEditor (KorvexAudioProcessor&, DisplayClock& clock);
    ~KorvexAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Replaces the four panel images (an invalid image draws the steel-plate substitute) and
    // rebuilds the background.
    void setPanelImages (const juce::Image& top, const juce::Image& front, const juce::Image& bezel,
                         const juce::Image& bottom);

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    KorvexAudioProcessorEditor (KorvexAudioProcessor&, std::unique_ptr<DisplayClock> ownClock, DisplayClock* clock);

    void setupKnob (KorvexKnob& knob, const juce::String& parameterId, const juce::String& caption);
    void rebuildBackgroundCache();
    // The background picture at a physical scale, made when the size or the scale changed.
    const juce::Image& backgroundAt (float scale);

    void addKnobs();
    void addRatioColumn();
    void addMeters();
    void addSwitches();
    void addReadouts();
    void addBadge();
    void showChildren();
    void nameChildren();
    juce::Image renderBackground (float scale);

    // Decoded art shared with every other window; declared first so it goes last.
    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    KorvexAudioProcessor& processorRef;
    KorvexLookAndFeel lookAndFeel;

    // Declared before the meters, which leave it when they go.
    std::unique_ptr<DisplayClock> ownDisplayClock;
    DisplayClock& displayClock;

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
    bool builtInPanels = true;   // false once setPanelImages replaced the art
    juce::Image backgroundCache;
    juce::String backgroundName;   // what the built-in panels' picture is shared as
    float backgroundScale = 1.0f;
    juce::Rectangle<float> leftPanelArea, rightPanelArea, bottomArea, topArea;

    // Keeps the ratio column in step with host, automation and restored-state changes of
    // `ratio`. Declared last so it is destroyed first, before the column it drives.
    std::unique_ptr<juce::ParameterAttachment> ratioAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexAudioProcessorEditor)
};
} // namespace korvex
