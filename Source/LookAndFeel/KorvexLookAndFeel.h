#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
namespace KorvexColours
{
inline constexpr juce::uint32 chassisBlack  = 0xFF0A0A0B;
inline constexpr juce::uint32 gunmetal      = 0xFF202327;
inline constexpr juce::uint32 gunmetalLight = 0xFF2F333A;
inline constexpr juce::uint32 steelBrushed  = 0xFF474B52;
inline constexpr juce::uint32 amber         = 0xFFFFB020;
inline constexpr juce::uint32 lcdText       = 0xFFFFB020;
inline constexpr juce::uint32 cautionYellow = 0xFFE8C02A;
inline constexpr juce::uint32 ledCyan       = 0xFF00E5FF;
inline constexpr juce::uint32 ledGreen      = 0xFF3ECF5A;
inline constexpr juce::uint32 ledYellow     = 0xFFF5E642;
inline constexpr juce::uint32 ledOrange     = 0xFFFF8C1A;
inline constexpr juce::uint32 ledRed        = 0xFFE0392C;
inline constexpr juce::uint32 stencilWhite  = 0xFFD9DBDC;
inline constexpr juce::uint32 textDim       = 0xFF8A8F96;
inline constexpr juce::uint32 textBright    = 0xFFE6E8EA;
} // namespace KorvexColours

// The hardware look: palette, engraved labels, knob drawing, and static primitives that any
// component can call with a graphics context, with or without the look-and-feel object.
class KorvexLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvexLookAndFeel();
    ~KorvexLookAndFeel() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static void drawEngravedText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                                  const juce::Font& font, juce::Justification justification);
    static void drawIndicatorLamp (juce::Graphics&, juce::Rectangle<float> bounds, juce::Colour colour, bool lit);
    static void drawTorxScrew (juce::Graphics&, juce::Point<float> centre, float radius);
    static void renderBrushedSteelPlate (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius);
    static juce::Colour ledGradientColour (float t);

    // Shared by every knob of every open window; the editor assigns both.
    static juce::Image knobFilmstrip;
    static int knobFilmstripFrames;
};
} // namespace korvex
