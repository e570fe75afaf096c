#include "Editor/KorvexAudioProcessorEditor.h"

#include "Editor/KorvexBackground.h"
#include "Editor/KorvexPanelLayout.h"

#if KORVEX_HAS_BINARY_ASSETS
 #include "KorvexBinaryData.h"
#endif

#include <array>

namespace korvex
{
juce::Image KorvexAudioProcessorEditor::loadAsset (const char* resourceName)
{
#if KORVEX_HAS_BINARY_ASSETS
    int size = 0;
    if (const auto* data = KorvexBinary::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
#else
    juce::ignoreUnused (resourceName);
#endif
    return {};
}

KorvexAudioProcessorEditor::KorvexAudioProcessorEditor (KorvexAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      vuMeter (p),
      thdScope (&p.meterThd, p.parameterState.getRawParameterValue ("power")),
      thdMeter (&p.meterThd, p.parameterState.getRawParameterValue ("power"))
{
    monogram.image = loadAsset ("monogramGold_png");
    monogram.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutOverlay.photo = loadAsset ("aboutPhoto_png");

    setLookAndFeel (&lookAndFeel);

    // Shared by every knob of every open window; each new window writes the same values.
    KorvexLookAndFeel::knobFilmstrip = loadAsset ("knobStrip_png");
    KorvexLookAndFeel::knobFilmstripFrames = 128;

    powerButton.image = loadAsset ("powerToggle_png");
    powerButton.numFrames = 2;
    powerButton.repaint();

    topStripImage = loadAsset ("topStrip_png");
    frontPanelImage = loadAsset ("frontPanel_png");
    meterBezelImage = loadAsset ("meterBezel_png");
    bottomStripImage = loadAsset ("bottomStrip_png");

    setupKnob (inputKnob, "input", "INPUT");
    setupKnob (outputKnob, "output", "OUTPUT");
    setupKnob (attackKnob, "attack", "ATTACK");
    setupKnob (releaseKnob, "release", "RELEASE");
    setupKnob (scCutoffKnob, "scCutoff", "SC HPF");
    setupKnob (clipDriveKnob, "clipDrive", "DRIVE");

    ratioSelector.setVertical (true);
    {
        std::array<float, 2 * RatioSelector::numButtons> spans {};
        std::copy (std::begin (KorvexPanelLayout::ratioButtonSpans), std::end (KorvexPanelLayout::ratioButtonSpans),
                   spans.begin());
        ratioSelector.setButtonSpans (spans);
    }
    addAndMakeVisible (ratioSelector);
    if (const auto* raw = processorRef.parameterState.getRawParameterValue ("ratio"))
        ratioSelector.setSelectedIndex (juce::jlimit (0, 5, (int) raw->load()));
    ratioSelector.onChange = [this] (int index)
    {
        if (auto* param = processorRef.parameterState.getParameter ("ratio"))
            param->setValueNotifyingHost (param->convertTo0to1 ((float) index));
    };
    // Host-side changes move the lit button; setSelectedIndex never calls onChange, so there
    // is no loop back into the parameter.
    if (auto* param = processorRef.parameterState.getParameter ("ratio"))
        ratioAttachment = std::make_unique<juce::ParameterAttachment> (
            *param, [this] (float value) { ratioSelector.setSelectedIndex (juce::jlimit (0, 5, (int) value)); });

    meterModeSelector.setVertical (false);
    addAndMakeVisible (meterModeSelector);
    meterModeSelector.setSelectedIndex (1);
    meterModeSelector.onChange = [this] (int mode) { vuMeter.setMode (mode); };
    vuMeter.setMode (1);

    addAndMakeVisible (powerButton);
    powerAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, "power", powerButton);

    addAndMakeVisible (powerLed);
    powerLed.setWatchedButton (&powerButton);

    addAndMakeVisible (vuMeter);
    addAndMakeVisible (thdScope);
    addAndMakeVisible (thdMeter);

    addAndMakeVisible (clipButton);
    clipAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, "clipOn", clipButton);
    addAndMakeVisible (limitButton);
    limitAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, "limit", limitButton);

    addAndMakeVisible (hzDisplay);
    hzDisplay.numChars = 6;
    hzDisplay.setValueHz ((float) scCutoffKnob.slider.getValue());
    scCutoffKnob.slider.onValueChange = [this] { hzDisplay.setValueHz ((float) scCutoffKnob.slider.getValue()); };

    addAndMakeVisible (readoutDisplay);
    readoutDisplay.numChars = 12;
    readoutDisplay.text = "IN " + juce::String (inputKnob.slider.getValue(), 1) + "dB";

    auto installReadout = [this] (KorvexKnob& knob, const juce::String& prefix, const juce::String& unit, int decimals)
    {
        knob.slider.onValueChange = [this, &knob, prefix, unit, decimals]
        {
            readoutDisplay.text = prefix + " " + juce::String (knob.slider.getValue(), decimals) + unit;
            readoutDisplay.repaint();
        };
    };
    installReadout (inputKnob, "IN", "dB", 1);
    installReadout (outputKnob, "OUT", "dB", 1);
    installReadout (attackKnob, "ATK", "ms", 2);
    installReadout (releaseKnob, "REL", "ms", 0);

    addAndMakeVisible (monogram);
    monogram.onClick = [this]
    {
        aboutOverlay.setBounds (0, 0, getWidth(), getHeight());
        addAndMakeVisible (aboutOverlay);
        aboutOverlay.toFront (true);
    };
    aboutOverlay.onDismiss = [this] { removeChildComponent (&aboutOverlay); };

    setResizable (false, false);
    setSize (KorvexPanelLayout::editorWidth, KorvexPanelLayout::editorHeight);
}

KorvexAudioProcessorEditor::~KorvexAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void KorvexAudioProcessorEditor::setupKnob (KorvexKnob& knob, const juce::String& parameterId,
                                            const juce::String& caption)
{
    knob.slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f,
                                     true);
    knob.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (KorvexColours::amber));
    addAndMakeVisible (knob.slider);

    knob.label.setText (caption, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (knob.label);

    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameterState, parameterId, knob.slider);
}

KorvexKnob& KorvexAudioProcessorEditor::getKnob (const juce::String& id) noexcept
{
    if (id == "output")    return outputKnob;
    if (id == "attack")    return attackKnob;
    if (id == "release")   return releaseKnob;
    if (id == "scCutoff")  return scCutoffKnob;
    if (id == "clipDrive") return clipDriveKnob;
    return inputKnob;
}

void KorvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundCache.isNull())
        rebuildBackgroundCache();
    if (backgroundCache.isNull() || g.getClipBounds().isEmpty())
        return;
    g.drawImageAt (backgroundCache, 0, 0);
}

void KorvexAudioProcessorEditor::resized()
{
    using namespace KorvexPanelLayout;
    const auto areas = computeAreas ((float) getWidth(), (float) getHeight());
    topArea = areas.topArea;
    leftPanelArea = areas.leftPanelArea;
    rightPanelArea = areas.rightPanelArea;
    bottomArea = areas.bottomArea;

    const auto c = computeChildren (areas);
    readoutDisplay.setBounds (toBounds (c.readoutDisplay));
    inputKnob.slider.setBounds (toBounds (c.inputKnob));
    outputKnob.slider.setBounds (toBounds (c.outputKnob));
    attackKnob.slider.setBounds (toBounds (c.attackKnob));
    releaseKnob.slider.setBounds (toBounds (c.releaseKnob));
    inputKnob.label.setBounds (toBounds (c.inputCaption));
    outputKnob.label.setBounds (toBounds (c.outputCaption));
    attackKnob.label.setBounds (toBounds (c.attackCaption));
    releaseKnob.label.setBounds (toBounds (c.releaseCaption));
    ratioSelector.setBounds (toBounds (c.ratioSelector));
    scCutoffKnob.slider.setBounds (toBounds (c.scCutoffKnob));
    scCutoffKnob.label.setBounds (toBounds (c.scCutoffCaption));
    hzDisplay.setBounds (toBounds (c.hzDisplay));

    vuMeter.setBounds (toBounds (c.vuMeter));
    meterModeSelector.setBounds (toBounds (c.meterModeSelector));

    thdScope.setBounds (toBounds (c.thdScope));
    thdMeter.setBounds (toBounds (c.thdMeter));
    clipDriveKnob.slider.setBounds (toBounds (c.clipDriveKnob));
    clipDriveKnob.label.setBounds (toBounds (c.clipDriveCaption));
    clipButton.setBounds (toBounds (c.clipButton));
    limitButton.setBounds (toBounds (c.limitButton));

    powerButton.setBounds (toBounds (c.powerButton));
    powerLed.setBounds (toBounds (c.powerLed));
    monogram.setBounds (toBounds (c.monogram));

    if (aboutOverlay.getParentComponent() != nullptr)
        aboutOverlay.setBounds (0, 0, getWidth(), getHeight());

    rebuildBackgroundCache();
}

void KorvexAudioProcessorEditor::rebuildBackgroundCache()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    backgroundCache = KorvexBackground::render (getWidth(), getHeight(),
                                                { { topArea, &topStripImage },
                                                  { leftPanelArea, &frontPanelImage },
                                                  { rightPanelArea, &meterBezelImage },
                                                  { bottomArea, &bottomStripImage } });
}

void KorvexAudioProcessorEditor::setPanelImages (const juce::Image& top, const juce::Image& front,
                                                 const juce::Image& bezel, const juce::Image& bottom)
{
    topStripImage = top;
    frontPanelImage = front;
    meterBezelImage = bezel;
    bottomStripImage = bottom;
    rebuildBackgroundCache();
    repaint();
}
} // namespace korvex
