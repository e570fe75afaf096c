#include "KorvexLookAndFeel.h"

// Placeholder bodies so the library links while the drawing is written.
juce::Image KorvexLookAndFeel::knobFilmstrip;
int KorvexLookAndFeel::knobFilmstripFrames = 0;

KorvexLookAndFeel::KorvexLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (KorvexColours::textBright));
    setColour (juce::Label::textColourId, juce::Colour (KorvexColours::textBright));
}

KorvexLookAndFeel::~KorvexLookAndFeel() = default;

void KorvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawEngravedText (g, label.getText().toUpperCase(), label.getLocalBounds().toFloat(), getLabelFont (label),
                      label.getJustificationType());
}

juce::Font KorvexLookAndFeel::getLabelFont (juce::Label&)
{
    return juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (0.14f);
}

void KorvexLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, pos, startAngle, endAngle, slider);
}

void KorvexLookAndFeel::drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                          const juce::Font& font, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (juce::Colour (KorvexColours::textBright));
    g.drawText (text, area, justification, false);
}

void KorvexLookAndFeel::drawIndicatorLamp (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour,
                                           bool lit)
{
    g.setColour (lit ? colour : colour.darker (2.0f));
    g.fillEllipse (bounds);
}

void KorvexLookAndFeel::drawTorxScrew (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.setColour (juce::Colour (KorvexColours::steelBrushed));
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

void KorvexLookAndFeel::renderBrushedSteelPlate (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    g.setColour (juce::Colour (KorvexColours::steelBrushed));
    g.fillRoundedRectangle (area, cornerRadius);
}

juce::Colour KorvexLookAndFeel::ledGradientColour (float t)
{
    return juce::Colour (KorvexColours::ledCyan).interpolatedWith (juce::Colour (KorvexColours::ledRed),
                                                                   juce::jlimit (0.0f, 1.0f, t));
}
