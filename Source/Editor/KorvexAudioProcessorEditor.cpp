/*
 * Builds the plug-in window. The public constructors feed a private one that takes either an owned
 * or a borrowed display clock. It then wires each knob, selector, switch, meter and readout to its
 * parameter or handler in a fixed order, and sets the size, which lays the children out through
 * resized(). Painting goes through backgroundAt(), which rebuilds the panel picture lazily
 * whenever resized() has cleared it or the paint's physical scale differs from the last one. With
 * built-in art, the picture is named by size and scale and fetched from the shared art library;
 * after setPanelImages() it is rendered from the replacement images instead. The meters paint
 * their backdrops from the same cached picture.
 */
#include "KorvexAudioProcessorEditor.h"

#include "Editor/KorvexBackground.h"
#include "Editor/KorvexPanelLayout.h"

#include <array>

namespace korvex
{
KorvexAudioProcessorEditor::KorvexAudioProcessorEditor (KorvexAudioProcessor& p)
    : KorvexAudioProcessorEditor (p, std::make_unique<TimedDisplayClock>(), nullptr)
{
}

KorvexAudioProcessorEditor::KorvexAudioProcessorEditor (KorvexAudioProcessor& p, DisplayClock& clock)
    : KorvexAudioProcessorEditor (p, nullptr, &clock)
{
}

// The public constructors set exactly one of ownClock and clock. ownDisplayClock is declared
// before displayClock, so it already holds the moved-in clock when the reference binds to it.
KorvexAudioProcessorEditor::KorvexAudioProcessorEditor (KorvexAudioProcessor& p, std::unique_ptr<DisplayClock> ownClock,
                                                        DisplayClock* clock)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      ownDisplayClock (std::move (ownClock)),
      displayClock (clock != nullptr ? *clock : *ownDisplayClock),
      vuMeter (p, displayClock),
      thdScope (&p.meterFeeds, p.parameterState.getRawParameterValue (params::power.id), displayClock),
      thdMeter (&p.meterFeeds, p.parameterState.getRawParameterValue (params::power.id), displayClock)
{
    setLookAndFeel (&lookAndFeel);
    // The lambda keeps its own copy of the shared art pointer, so the library it reads stays alive
    // as long as the look-and-feel holds the lambda.
    lookAndFeel.setKnobFilmstrip ([library = art] (float scale) { return library->image ("knobStrip", scale); }, 128);

    // Knobs come first because the readouts below read slider values that the knob attachments
    // have just set, and replace the sliders' onValueChange handlers.
    addKnobs();
    addRatioColumn();
    addMeters();
    addSwitches();
    addReadouts();
    addBadge();
    showChildren();
    nameChildren();

    // The window's own clock moves the displays with the screen's vblank.
    if (auto* timed = dynamic_cast<TimedDisplayClock*> (ownDisplayClock.get()))
        timed->followVBlankOf (*this);

    // The background covers every pixel, so nothing behind the window (a host's own fill) is
    // painted under a repaint of ours.
    setOpaque (true);
    setResizable (false, false);
    // Set last, so the resized() it triggers finds every child already created and shown.
    setSize (KorvexPanelLayout::editorWidth, KorvexPanelLayout::editorHeight);
}

void KorvexAudioProcessorEditor::addKnobs()
{
    setupKnob (inputKnob, params::input.id, "INPUT");
    setupKnob (outputKnob, params::output.id, "OUTPUT");
    setupKnob (attackKnob, params::attack.id, "ATTACK");
    setupKnob (releaseKnob, params::release.id, "RELEASE");
    setupKnob (scCutoffKnob, params::scCutoff.id, "SC HPF");
    setupKnob (clipDriveKnob, params::clipDrive.id, "DRIVE");
}

void KorvexAudioProcessorEditor::addRatioColumn()
{
    ratioSelector.setVertical (true);
    {
        // Two values per button, copied from the layout table into the fixed-size array that
        // setButtonSpans takes.
        std::array<float, 2 * RatioSelector::numButtons> spans {};
        std::copy (std::begin (KorvexPanelLayout::ratioButtonSpans), std::end (KorvexPanelLayout::ratioButtonSpans),
                   spans.begin());
        ratioSelector.setButtonSpans (spans);
    }
    // Lights the button for the parameter's current value; if the id is not found, the column
    // keeps its default.
    if (const auto* raw = processorRef.parameterState.getRawParameterValue (params::ratio.id))
        ratioSelector.setSelectedIndex (params::ratio.choiceIndex (raw->load()));

    // A click is one whole gesture (begin, value, end), as the knobs' and buttons' attachments
    // send theirs, so a host's touch automation and undo see it. Host-side changes move the lit
    // button; setSelectedIndex never calls onChange, so there is no loop back into the parameter.
    if (auto* param = processorRef.parameterState.getParameter (params::ratio.id))
        ratioAttachment = std::make_unique<juce::ParameterAttachment> (
            *param, [this] (float value) { ratioSelector.setSelectedIndex (params::ratio.choiceIndex (value)); });
    ratioSelector.onChange = [this] (int index)
    {
        // Without an attachment (unknown parameter id), a click only moves the lit button.
        if (ratioAttachment != nullptr)
            ratioAttachment->setValueAsCompleteGesture ((float) index);
    };
}

void KorvexAudioProcessorEditor::addMeters()
{
    meterModeSelector.setVertical (false);
    // Both sides are set to mode 1, because setSelectedIndex does not fire onChange, so the meter
    // would not otherwise learn the starting mode.
    meterModeSelector.setSelectedIndex (1);
    meterModeSelector.onChange = [this] (int mode) { vuMeter.setMode (mode); };
    vuMeter.setMode (1);

    // The displays paint the panel under themselves, so their frames never repaint the window.
    const auto background = [this] (float scale) {
        const auto& picture = backgroundAt (scale);
        // The name is passed only for built-in panels, whose picture is shared under that name;
        // replacement pictures go without one.
        return Backdrop::Picture { picture, builtInPanels ? backgroundName : juce::String() };
    };
    vuMeter.setBackdrop (background);
    thdScope.setBackdrop (background);
    thdMeter.setBackdrop (background);
}

void KorvexAudioProcessorEditor::addSwitches()
{
    powerButton.image = art->image ("powerToggle");
    // The power toggle image holds two frames, one per switch state.
    powerButton.numFrames = 2;
    powerAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, params::power.id, powerButton);

    powerLed.setWatchedButton (&powerButton);

    clipAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, params::clipOn.id, clipButton);
    limitAttachment = std::make_unique<ButtonAttachment> (processorRef.parameterState, params::limit.id, limitButton);
}

void KorvexAudioProcessorEditor::addReadouts()
{
    hzDisplay.numChars = 6;
    // The attachment has already set the slider, so the display starts at the parameter's value.
    hzDisplay.setValueHz ((float) scCutoffKnob.slider.getValue());
    scCutoffKnob.slider.onValueChange = [this] { hzDisplay.setValueHz ((float) scCutoffKnob.slider.getValue()); };

    readoutDisplay.numChars = 12;
    // Matches the text the input knob's handler writes, so the readout looks the same before any
    // knob moves; for example 2.5 reads "IN 2.5dB".
    readoutDisplay.text = "IN " + juce::String (inputKnob.slider.getValue(), 1) + "dB";

    auto installReadout = [this] (KorvexKnob& knob, const juce::String& prefix, const juce::String& unit, int decimals)
    {
        // The knob is captured by reference; it is a member, so it lives as long as this handler.
        // All four knobs write the one readout, so the last one moved is shown. An attack of 10.5
        // reads "ATK 10.50ms".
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
}

void KorvexAudioProcessorEditor::addBadge()
{
    monogram.image = art->image ("monogramGold");
    monogram.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutOverlay.photo = art->image ("aboutPhoto");

    monogram.onClick = [this]
    {
        // The overlay covers the whole window. It is added on each click because onDismiss removes
        // it again, and toFront(true) also gives it focus.
        aboutOverlay.setBounds (0, 0, getWidth(), getHeight());
        addAndMakeVisible (aboutOverlay);
        aboutOverlay.toFront (true);
    };
    aboutOverlay.onDismiss = [this] { removeChildComponent (&aboutOverlay); };
}

// The about overlay is not in this list; it becomes a child only while shown.
void KorvexAudioProcessorEditor::showChildren()
{
    // Stacking order, bottom first: the power LED lies over its switch, the Drive caption over
    // the Drive knob.
    for (auto* child : std::initializer_list<juce::Component*> {
             &inputKnob.slider, &inputKnob.label, &outputKnob.slider, &outputKnob.label, &attackKnob.slider,
             &attackKnob.label, &releaseKnob.slider, &releaseKnob.label, &scCutoffKnob.slider, &scCutoffKnob.label,
             &clipDriveKnob.slider, &clipDriveKnob.label, &ratioSelector, &meterModeSelector, &powerButton, &powerLed,
             &vuMeter, &thdScope, &thdMeter, &clipButton, &limitButton, &hzDisplay, &readoutDisplay, &monogram })
        addAndMakeVisible (child);
}

void KorvexAudioProcessorEditor::nameChildren()
{
    // Ids name the children for hosts' accessibility tools and for tests; a knob's slider
    // carries its parameter's id (set with the knob).
    ratioSelector.setComponentID (params::ratio.id);
    meterModeSelector.setComponentID ("meterMode");
    powerButton.setComponentID (params::power.id);
    powerLed.setComponentID ("powerLed");
    vuMeter.setComponentID ("vuMeter");
    thdScope.setComponentID ("thdScope");
    thdMeter.setComponentID ("thdMeter");
    clipButton.setComponentID (params::clipOn.id);
    limitButton.setComponentID (params::limit.id);
    hzDisplay.setComponentID ("hzDisplay");
    readoutDisplay.setComponentID ("readout");
    monogram.setComponentID ("monogram");
    aboutOverlay.setComponentID ("about");
}

KorvexAudioProcessorEditor::~KorvexAudioProcessorEditor()
{
    // lookAndFeel is a member and is destroyed before the base component, so it is detached here
    // so that no component still refers to it when it goes.
    setLookAndFeel (nullptr);
}

void KorvexAudioProcessorEditor::setupKnob (KorvexKnob& knob, const juce::String& parameterId,
                                            const juce::String& caption)
{
    // The sweep runs from 1.25π to 2.75π, a three-quarter turn with the gap centred at the bottom,
    // and the knob stops at both ends.
    knob.slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f,
                                     true);
    knob.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (KorvexColours::amber));

    knob.slider.setComponentID (parameterId);
    knob.label.setComponentID (parameterId + "Caption");
    knob.label.setText (caption, juce::dontSendNotification);
    knob.label.setJustificationType (juce::Justification::centred);

    // Made last: the attachment sets the slider's range and value from the parameter.
    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameterState, parameterId, knob.slider);
}

void KorvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Nothing on screen needs drawing, so the cache is not touched either.
    if (g.getClipBounds().isEmpty())
        return;

    // Drawn 1:1 with the screen's pixels: the display's scale and the host's content scale
    // both arrive here as the context's scale.
    const auto scale = korvex::physicalScale (g);
    if (const auto& background = backgroundAt (scale); background.isValid())
        korvex::drawAtScale (g, background, scale);
    else
        g.fillAll (juce::Colour (KorvexColours::gunmetal)); // no size to draw the picture at yet
}

const juce::Image& KorvexAudioProcessorEditor::backgroundAt (float scale)
{
    // Rebuilt after resized() cleared the cache or when the paint scale changes; moving the window
    // from a 1x to a 2x display makes one new picture at scale 2.
    if (backgroundCache.isNull() || scale != backgroundScale)
    {
        backgroundScale = scale;
        rebuildBackgroundCache();
    }
    return backgroundCache;
}

void KorvexAudioProcessorEditor::resized()
{
    using namespace KorvexPanelLayout;
    // These four areas are kept because renderBackground() places the panel images in them later.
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

    // Made by the next paint, at the scale that paint draws at.
    backgroundCache = {};
}

void KorvexAudioProcessorEditor::rebuildBackgroundCache()
{
    // With no size, the cache stays null; paint then fills the plain colour and retries on the
    // next paint.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    if (! builtInPanels)
    {
        // Replacement images are not shared, so backgroundName is left as it was and is not used
        // for them.
        backgroundCache = renderBackground (backgroundScale);
        return;
    }

    // The layout follows the size alone, so every window of that size shares one picture.
    backgroundName = "background " + juce::String (getWidth()) + "x" + juce::String (getHeight()) + "@"
                     + juce::String (backgroundScale);
    // backgroundName is set before this call, so the displays' backdrops pass along the name of
    // this same picture.
    backgroundCache = art->rendered (backgroundName, [this] { return renderBackground (backgroundScale); });
}

juce::Image KorvexAudioProcessorEditor::renderBackground (float scale)
{
    // The built-in art for the scale (sharper above 1x where it exists), or the replacements.
    const auto panel = [this, scale] (const char* name, const juce::Image& replacement)
    {
        // Built-in art is picked for the scale; replacements are the same image at every scale.
        return builtInPanels ? art->image (name, scale) : replacement;
    };
    const auto top = panel ("topStrip", topStripImage);
    const auto front = panel ("frontPanel", frontPanelImage);
    const auto bezel = panel ("meterBezel", meterBezelImage);
    const auto bottom = panel ("bottomStrip", bottomStripImage);

    // Uses the areas from the last resized(), so the picture matches the current layout.
    return KorvexBackground::render (getWidth(), getHeight(),
                                     { { topArea, &top }, { leftPanelArea, &front }, { rightPanelArea, &bezel },
                                       { bottomArea, &bottom } },
                                     scale);
}

void KorvexAudioProcessorEditor::setPanelImages (const juce::Image& top, const juce::Image& front,
                                                 const juce::Image& bezel, const juce::Image& bottom)
{
    topStripImage = top;
    frontPanelImage = front;
    meterBezelImage = bezel;
    bottomStripImage = bottom;
    // Cleared before the rebuild so that it takes the replacement branch. The rebuild keeps
    // backgroundScale from the last paint.
    builtInPanels = false;
    rebuildBackgroundCache();
    repaint();
}
} // namespace korvex
