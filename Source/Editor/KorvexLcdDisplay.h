#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvex
{
// A small reflective LCD readout: grey bezel, olive screen, one line of dark monospaced
// characters over faint "8" ghost cells, under a glass glare. It shows what it is told.
class KorvexLcdDisplay : public juce::Component
{
public:
    KorvexLcdDisplay() = default;

    // "OFF" at or below 20.5 Hz (the bottom of the side-chain range), otherwise e.g. "121HZ".
    void setValueHz (float hz);

    void paint (juce::Graphics&) override;

    // Screen rectangle inside the bezel for a display of width x height.
    static juce::Rectangle<float> screenBounds (float width, float height) noexcept;
    // Character height for numChars cells on a display of width x height.
    static float fontHeightFor (float width, float height, int numChars) noexcept;
    // Rectangle the ghost cells and the characters are drawn in.
    static juce::Rectangle<int> textArea (float width, float height) noexcept;
    // The first numChars characters of text, padded with spaces to exactly numChars.
    static juce::String cellText (const juce::String& text, int numChars);

    static constexpr juce::uint32 bezelDark      = 0xFF8D8F93;
    static constexpr juce::uint32 bezelLight     = 0xFFC8C9CC;
    static constexpr juce::uint32 screenTop      = 0xFFB7C19F;
    static constexpr juce::uint32 screenBottom   = 0xFFA8B28D;
    static constexpr juce::uint32 innerShadow    = 0x59000000;
    static constexpr juce::uint32 characterInk   = 0xFF2B2F22;
    static constexpr juce::uint32 ghostInk       = 0x1A2B2F22;  // the character ink at alpha 0x1A
    static constexpr juce::uint32 glareBand      = 0x1AFFFFFF;
    static constexpr juce::uint32 glassEdge      = 0x2EFFFFFF;

    juce::String text { "READY" };
    int numChars = 11;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexLcdDisplay)
};
} // namespace korvex
