/*
 * Draws an LCD readout in layers: bezel, screen gradient, inner shadow, a row of ghost "8" cells,
 * the text cut or padded to numChars cells, then a clipped glare and glass edge. The static
 * helpers compute the screen, text area and font height from width and height alone, so paint and
 * layout share the same geometry. setValueHz only sets the text and repaints.
 */
#include "Editor/KorvexLcdDisplay.h"

#include <cmath>

namespace korvex
{
namespace
{
// Bezel width around the screen on every side.
constexpr float screenInset = 2.2f;
constexpr float textSideMargin = 3.0f;
// Monospaced cell width as a fraction of font height; the font is sized so numChars cells fill the
// text width.
constexpr float cellWidthPerHeight = 0.62f;
constexpr float maxHeightOfScreen = 0.72f;
constexpr float minFontHeight = 7.0f;
} // namespace

void KorvexLcdDisplay::setValueHz (float hz)
{
    // std::lround rounds halves away from zero, so 120.5 Hz reads 121HZ.
    text = hz <= 20.5f ? juce::String ("OFF") : juce::String ((long long) std::lround (hz)) + "HZ";
    repaint();
}

juce::Rectangle<float> KorvexLcdDisplay::screenBounds (float width, float height) noexcept
{
    return { screenInset, screenInset,
             juce::jmax (width - 2.0f * screenInset, 0.0f),
             juce::jmax (height - 2.0f * screenInset, 0.0f) };
}

float KorvexLcdDisplay::fontHeightFor (float width, float height, int numChars) noexcept
{
    const auto s = screenBounds (width, height);
    const auto tw = juce::jmax (s.getWidth() - 2.0f * textSideMargin, 0.0f);
    // e.g. 110 x 30 with 11 cells: screen 105.6 x 25.6, text width 99.6, h = 99.6 / 6.82 ≈ 14.6,
    // under the 18.4 cap, so 14.6.
    auto h = tw / ((float) numChars * cellWidthPerHeight);
    h = juce::jmin (h, maxHeightOfScreen * s.getHeight());
    // Also catches numChars <= 0 (inf or NaN), which would otherwise reach the font.
    return h >= minFontHeight ? h : minFontHeight;
}

juce::Rectangle<int> KorvexLcdDisplay::textArea (float width, float height) noexcept
{
    return screenBounds (width, height).reduced (textSideMargin, 0.0f).toNearestInt();
}

juce::String KorvexLcdDisplay::cellText (const juce::String& source, int cells)
{
    if (cells <= 0)
        return {};

    // e.g. "READY" with 11 cells gets six trailing spaces; a longer text keeps only its first 11
    // characters.
    return source.substring (0, cells).paddedRight (' ', cells);
}

void KorvexLcdDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (bezelDark));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (bezelLight), 0.0f, 0.0f,
                                             juce::Colour (bezelDark), 0.0f, h, false));
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 2.5f);

    const auto screen = screenBounds (w, h);
    g.setGradientFill (juce::ColourGradient (juce::Colour (screenTop), screen.getX(), screen.getY(),
                                             juce::Colour (screenBottom), screen.getX(), screen.getBottom(), false));
    g.fillRoundedRectangle (screen, 1.5f);

    // Starts half a pixel inside the screen, so the 0.8 px stroke lies within it.
    const juce::Rectangle<float> innerEdge (2.7f, 2.7f, juce::jmax (screen.getWidth() - 1.0f, 0.0f),
                                            juce::jmax (screen.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colour (innerShadow));
    g.drawRoundedRectangle (innerEdge, 1.5f, 0.8f);

    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), fontHeightFor (w, h, numChars), juce::Font::bold));
    const auto area = textArea (w, h);

    // Both passes share the left edge and the monospaced advance, so each character sits
    // exactly on its ghost cell. No ellipsis: a long text is simply cut at the last cell.
    g.setColour (juce::Colour (ghostInk));
    // jmax keeps repeatedString from getting a negative count.
    g.drawText (juce::String::repeatedString ("8", juce::jmax (numChars, 0)), area, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (characterInk));
    g.drawText (cellText (text, numChars), area, juce::Justification::centredLeft, false);

    {
        // Restores the clip after the glare, so later drawing isn't confined to the screen.
        juce::Graphics::ScopedSaveState saved (g);

        juce::Path screenShape;
        screenShape.addRoundedRectangle (screen, 1.5f);
        // The glare's lower left corner starts 5% left of the screen; this clip keeps it off the
        // bezel.
        g.reduceClipRegion (screenShape);

        const auto x = screen.getX(), y = screen.getY(), sw = screen.getWidth(), sh = screen.getHeight();
        juce::Path glare;
        glare.startNewSubPath (x, y);
        glare.lineTo (x + 0.4f * sw, y);
        glare.lineTo (x + 0.18f * sw, y + sh);
        glare.lineTo (x - 0.05f * sw, y + sh);
        glare.closeSubPath();
        g.setColour (juce::Colour (glareBand));
        g.fillPath (glare);

        // Drawn after the glare so the edge highlight sits on top of it.
        g.setColour (juce::Colour (glassEdge));
        g.drawRoundedRectangle (innerEdge, 1.5f, 0.8f);
    }
}
} // namespace korvex
