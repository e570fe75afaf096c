#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvex
{
// The full-window about page: a dimmed backdrop and a brushed steel plate with the title,
// the design notes, the maker's philosophy, a photograph, a "CALIBRATED" seal, a web link
// and the copyright line. A click on the link opens the maker's site; anywhere else closes.
class KorvexAboutOverlay : public juce::Component
{
public:
    KorvexAboutOverlay();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Draws word-wrapped text from the top of area (its height is ignored) and returns the
    // y just below the last line.
    static float drawParagraph (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                                const juce::Font& font, juce::Colour colour);

    // The page's geometry for a component of width x height and a photograph of
    // photoWidth x photoHeight (0 x 0 when there is none).
    struct Layout
    {
        juce::Rectangle<float> panel, content;
        juce::Rectangle<float> copyrightRow, footer, linkRow, linkBounds, sealArea;
        juce::Point<float> sealCentre;
        float sealRadius = 0.0f;
        juce::Rectangle<float> photo;  // empty without a photograph
        juce::Rectangle<float> titleRow, versionBox, taglineRow;
        float separatorY = 0.0f;
        float textTop = 0.0f;          // where the text flow starts
    };
    static Layout computeLayout (float width, float height, int photoWidth, int photoHeight) noexcept;

    // One ink speck of the seal, before the seal's tilt: centre and alpha byte.
    struct SealSpeck
    {
        juce::Point<float> centre;
        juce::uint8 alpha = 0;
    };
    static constexpr int numSealSpecks = 46;
    static SealSpeck sealSpeck (int index, juce::Point<float> sealCentre, float radius) noexcept;

    static constexpr float sealTiltDegrees = -8.0f;  // anticlockwise on screen

    static const char* const webDomain;
    static juce::URL websiteUrl();
    static juce::String copyrightNotice();
    static juce::String versionText();

    std::function<void()> onDismiss;
    // Opens the link; the default launches the system browser. Tests put a recorder here.
    std::function<void (const juce::URL&)> launchUrl;
    juce::Image photo;
    juce::Rectangle<float> linkBounds;  // rewritten by every paint, read by mouseDown

private:
    void drawSeal (juce::Graphics&, juce::Point<float> centre, float radius) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvexAboutOverlay)
};
} // namespace korvex
