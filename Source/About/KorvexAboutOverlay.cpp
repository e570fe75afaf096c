/*
 * Paints a full-component about page and routes clicks on it. paint asks computeLayout for the
 * geometry, using the component size and the photo's size (or 0 x 0 when there is no valid photo).
 * It then draws, in order, the backdrop, the plate, the screws, the link, the seal, the photo, the
 * header rows and the chained paragraphs. paint also stores the link's hit rectangle in
 * linkBounds, which mouseDown reads, so the link can only be hit after a paint. The helpers in the
 * anonymous namespace build kerned fonts, apply alpha bytes to colours and turn the UTF-8 literals
 * into strings.
 */
#include "About/KorvexAboutOverlay.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

#include <cmath>

namespace korvex
{
namespace
{
juce::Font makeFont (float height, int style, float kerning = 0.0f)
{
    return juce::Font (height, style).withExtraKerningFactor (kerning);
}

// The byte replaces the colour's own alpha, so 0x80 gives roughly half opacity whatever alpha argb
// carried.
juce::Colour withAlphaByte (juce::uint32 argb, juce::uint8 alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}

// The literals below hold UTF-8 byte escapes, so they are read as UTF-8 and each multi-byte
// sequence becomes one character.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

constexpr const char* titleText = "ABOUT KORVEX";
constexpr const char* taglineText = "Compression, weaponized.";
constexpr const char* headingText = "The Ombrel System Philosophy";

constexpr const char* paragraph1 =
    "Korvex is a FET mastering compressor inspired by the feedforward topology and All Buttons In "
    "character of the legendary 1176.";
constexpr const char* paragraph2 =
    "There is no exposed Threshold. The Input knob drives the detector directly, just like the original "
    "hardware. Five fixed ratios plus All Buttons In recreate the broken up, aggressive character engineers "
    "have chased for decades.";
constexpr const char* paragraph3 =
    "The detector sidechain is a single high pass filter, nothing more, just enough to keep the low end "
    "from pumping the compressor.";
constexpr const char* featureList =
    "Feedforward FET Detection \xe2\x80\xa2 2:1 / 4:1 / 8:1 / 12:1 / 20:1 / All Buttons In \xe2\x80\xa2 "
    "Sidechain High-Pass \xe2\x80\xa2 Dynamic FET Colouration \xe2\x80\xa2 Diode Gain Reduction Metering "
    "\xe2\x80\xa2 Analog VU Metering (IN / GR / OUT)";
constexpr const char* philosophy1 =
    "At Ombrel System, calibration is not a final adjustment. It is part of the engineering process itself.";
constexpr const char* philosophy2 =
    "Every tool is designed, measured, tested and calibrated with meticulous attention to precision and "
    "repeatability.";

constexpr juce::uint32 dimBackdrop = 0xE6000000;
constexpr juce::uint8 panelEdgeAlpha = 0x80;
constexpr juce::uint8 sealInkAlpha = 0xD1;
constexpr juce::uint8 photoEdgeAlpha = 0x66;
constexpr juce::uint8 copyrightAlpha = 0xBF;
constexpr juce::uint8 taglineAlpha = 0xD9;
constexpr juce::uint32 separatorColour = 0x99000000;
} // namespace

const char* const KorvexAboutOverlay::webDomain = "ombrel-system.example";

// The address is the scheme plus webDomain, the same string that paint draws as link text, so the
// shown text and the opened site cannot drift apart.
juce::URL KorvexAboutOverlay::websiteUrl()
{
    return juce::URL (juce::String ("https://") + webDomain);
}

juce::String KorvexAboutOverlay::copyrightNotice()
{
    return utf8 ("\xc2\xa9 2026 Ombrel System. All rights reserved.");
}

juce::String KorvexAboutOverlay::versionText()
{
    return "v1.1.3";
}

// The default opens the system browser; replacing launchUrl before a click changes what a link hit
// does.
KorvexAboutOverlay::KorvexAboutOverlay()
    : launchUrl ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
}

// Only the width shapes the layout; the drawn box takes the layout's own height. The returned
// bottom lets callers chain paragraphs by adding a gap to it.
float KorvexAboutOverlay::drawParagraph (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                         const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::left);
    attributed.setLineSpacing (1.3f);

    juce::TextLayout layout;
    layout.createLayout (attributed, area.getWidth());

    const auto height = layout.getHeight();
    layout.draw (g, { area.getX(), area.getY(), area.getWidth(), juce::jmax (height, 0.0f) });
    return area.getY() + height;
}

// Worked example at 800 x 600: mx = 48 and my = 12, so area is 704 x 576. The panel width is
// capped at 560 and centred, giving x = 120, y = 12, 560 x 576. m = min(44.8, 34) = 34, so content
// is at (154, 32) with size 492 x 536.
KorvexAboutOverlay::Layout KorvexAboutOverlay::computeLayout (float width, float height,
                                                              int photoWidth, int photoHeight) noexcept
{
    Layout l;

    // The margins have floors of 16 and 8 pixels. Sizes are clamped at 0, so a tiny component
    // yields empty rectangles rather than negative ones.
    const auto mx = juce::jmax (0.06f * width, 16.0f);
    const auto my = juce::jmax (0.02f * height, 8.0f);
    const juce::Rectangle<float> area (mx, my, juce::jmax (width - 2.0f * mx, 0.0f), juce::jmax (height - 2.0f * my, 0.0f));
    const auto pw = juce::jmin (area.getWidth(), 560.0f);
    l.panel = { area.getX() + (area.getWidth() - pw) / 2.0f, my, pw, area.getHeight() };

    const auto m = juce::jmin (0.08f * pw, 34.0f);
    l.content = { l.panel.getX() + m, l.panel.getY() + 20.0f,
                  juce::jmax (l.panel.getWidth() - 2.0f * m, 0.0f), juce::jmax (l.panel.getHeight() - 40.0f, 0.0f) };

    // Carve the footer rows off the bottom, then the header rows off the top.
    auto r = l.content;
    l.copyrightRow = r.removeFromBottom (14.0f);
    r.removeFromBottom (4.0f);
    l.footer = r.removeFromBottom (58.0f);

    auto footerRest = l.footer;
    // The seal takes the right 68 pixels; with 10 more trimmed on the left it is 58 x 58, so
    // sealRadius is 29.
    auto seal = footerRest.removeFromRight (68.0f);
    l.linkRow = footerRest;
    // The link's hit box is 16 pixels tall, centred vertically in the footer and as wide as the
    // whole link row.
    l.linkBounds = { l.linkRow.getX(), l.footer.getCentreY() - 8.0f, l.linkRow.getWidth(), 16.0f };

    seal.removeFromLeft (10.0f);
    l.sealArea = seal;
    l.sealCentre = seal.getCentre();
    l.sealRadius = juce::jmin (seal.getWidth(), seal.getHeight()) / 2.0f;

    r.removeFromBottom (8.0f);

    // The strip is 76 pixels tall and its width keeps the photo's aspect, so a 300 x 200 photo is
    // drawn 114 wide and centred. Without a photo, l.photo stays empty and paint skips it.
    if (photoWidth > 0 && photoHeight > 0)
    {
        const auto strip = r.removeFromBottom (76.0f);
        const auto ph = strip.getHeight();
        const auto photoW = ph * (float) photoWidth / (float) photoHeight;
        l.photo = { strip.getCentreX() - photoW / 2.0f, strip.getY(), photoW, ph };
        r.removeFromBottom (10.0f);
    }

    // Worked example with content starting at y = 32: the title row takes 32 to 62, the tagline 62
    // to 82, then a 10-pixel gap puts separatorY at 92 and textTop at 102.
    l.titleRow = r.removeFromTop (30.0f);
    l.versionBox = l.titleRow.removeFromRight (60.0f);
    l.taglineRow = r.removeFromTop (20.0f);
    r.removeFromTop (10.0f);
    l.separatorY = r.getY();
    r.removeFromTop (10.0f);
    l.textTop = r.getY();

    return l;
}

// Each speck is a pure function of its index, so every repaint draws the same pattern. The angle
// grows 0.151 rad per index, reaching about 6.8 rad at index 45, just over one turn. The distance
// runs from 0.32 to 0.98 of the radius and the alpha stays at or below 0.16, which is a byte of at
// most 41. Index 0 sits at 0.32 of the radius with alpha 0, so it is invisible.
KorvexAboutOverlay::SealSpeck KorvexAboutOverlay::sealSpeck (int i, juce::Point<float> c, float radius) noexcept
{
    const auto a = 0.151f * (float) i;
    const auto d = (0.32f + 0.66f * std::abs (std::sin (2.3f * (float) i))) * radius;
    const auto alpha = 0.16f * std::abs (std::sin (1.7f * (float) i));
    return { { c.x + d * std::cos (a), c.y + d * std::sin (a) }, (juce::uint8) juce::roundToInt (255.0f * alpha) };
}

void KorvexAboutOverlay::drawSeal (juce::Graphics& g, juce::Point<float> c, float radius) const
{
    juce::Graphics::ScopedSaveState saved (g);
    // The rotation is about the seal centre and is undone when saved goes out of scope, so the
    // rings, the words and the specks tilt together and nothing drawn later does.
    g.addTransform (juce::AffineTransform::rotation (juce::degreesToRadians (sealTiltDegrees), c.x, c.y));

    const auto ink = withAlphaByte (KorvexColours::amber, sealInkAlpha);
    g.setColour (ink);
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 1.8f);
    const auto inner = 0.82f * radius;
    g.drawEllipse (c.x - inner, c.y - inner, 2.0f * inner, 2.0f * inner, 0.9f);

    // Offsets and sizes are in units of the radius, so the lettering scales with the seal.
    const auto word = [&] (const char* text, const juce::Font& font, float x, float y, float w, float h)
    {
        g.setFont (font);
        g.drawFittedText (text, juce::Rectangle<float> (c.x + x * radius, c.y + y * radius, w * radius, h * radius).toNearestInt(),
                          juce::Justification::centred, 1);
    };
    word ("CALIBRATED", makeFont (0.3f * radius, juce::Font::bold, 0.08f), -0.78f, -0.52f, 1.56f, 0.4f);
    const auto makerFont = makeFont (0.2f * radius, juce::Font::bold, 0.04f);
    word ("OMBREL", makerFont, -0.7f, 0.06f, 1.4f, 0.32f);
    word ("SYSTEM", makerFont, -0.7f, 0.36f, 1.4f, 0.3f);

    for (int i = 0; i < numSealSpecks; ++i)
    {
        const auto speck = sealSpeck (i, c, radius);
        g.setColour (withAlphaByte (KorvexColours::amber, speck.alpha));
        g.fillEllipse (speck.centre.x - 0.6f, speck.centre.y - 0.6f, 1.2f, 1.2f);
    }
}

void KorvexAboutOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // An invalid image passes 0 x 0, which makes computeLayout leave out the photo strip and its
    // gap.
    const auto l = computeLayout (w, h, photo.isValid() ? photo.getWidth() : 0, photo.isValid() ? photo.getHeight() : 0);

    g.setColour (juce::Colour (dimBackdrop));
    g.fillRect (0.0f, 0.0f, w, h);

    KorvexLookAndFeel::renderBrushedSteelPlate (g, l.panel, 8.0f);
    g.setColour (withAlphaByte (KorvexColours::amber, panelEdgeAlpha));
    g.drawRoundedRectangle (l.panel.reduced (0.5f), 8.0f, 1.0f);

    const auto px = l.panel.getX(), py = l.panel.getY(), pr = l.panel.getRight(), pb = l.panel.getBottom();
    for (auto p : { juce::Point<float> (px + 14.0f, py + 14.0f), juce::Point<float> (pr - 14.0f, py + 14.0f),
                    juce::Point<float> (px + 14.0f, pb - 14.0f), juce::Point<float> (pr - 14.0f, pb - 14.0f) })
        KorvexLookAndFeel::drawTorxScrew (g, p, 4.0f);

    // The link: the whole row is clickable, the underline only as long as the domain.
    linkBounds = l.linkBounds;
    const auto linkFont = makeFont (15.0f, juce::Font::bold, 0.04f);
    g.setColour (juce::Colour (KorvexColours::amber));
    g.setFont (linkFont);
    g.drawFittedText (webDomain, linkBounds.toNearestInt(), juce::Justification::centredLeft, 1);
    const auto underlineY = linkBounds.getBottom() - 3.0f;
    // The underline is measured from the font's string width, so it stops at the end of the domain
    // while the hit area spans the whole row.
    g.drawLine (linkBounds.getX(), underlineY, linkBounds.getX() + linkFont.getStringWidthFloat (webDomain), underlineY, 1.0f);

    drawSeal (g, l.sealCentre, l.sealRadius);

    if (! l.photo.isEmpty())
    {
        {
            // The saved state confines the rounded clip to the image. The amber edge is drawn
            // after the state is restored, so it is not clipped.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addRoundedRectangle (l.photo, 6.0f);
            g.reduceClipRegion (clip);
            g.drawImage (photo, (int) l.photo.getX(), (int) l.photo.getY(), (int) l.photo.getWidth(), (int) l.photo.getHeight(),
                         0, 0, photo.getWidth(), photo.getHeight());
        }
        g.setColour (withAlphaByte (KorvexColours::amber, photoEdgeAlpha));
        g.drawRoundedRectangle (l.photo, 6.0f, 1.0f);
    }

    g.setColour (withAlphaByte (KorvexColours::textDim, copyrightAlpha));
    g.setFont (makeFont (11.0f, juce::Font::plain, 0.06f));
    g.drawFittedText (copyrightNotice(), l.copyrightRow.toNearestInt(), juce::Justification::centred, 1);

    g.setColour (juce::Colour (KorvexColours::textDim));
    g.setFont (makeFont (12.0f, juce::Font::bold, 0.08f));
    g.drawFittedText (versionText(), l.versionBox.toNearestInt(), juce::Justification::centredRight, 1);

    g.setColour (juce::Colour (KorvexColours::amber));
    g.setFont (makeFont (28.0f, juce::Font::bold, 0.12f));
    g.drawFittedText (titleText, l.titleRow.toNearestInt(), juce::Justification::centredLeft, 1);

    g.setColour (withAlphaByte (KorvexColours::cautionYellow, taglineAlpha));
    g.setFont (makeFont (16.0f, juce::Font::italic, 0.1f));
    g.drawFittedText (taglineText, l.taglineRow.toNearestInt(), juce::Justification::centredLeft, 1);

    g.setColour (juce::Colour (separatorColour));
    g.drawLine (l.content.getX(), l.separatorY, l.content.getRight(), l.separatorY, 1.0f);

    // The text flow runs on regardless of the space left above the footer.
    const auto x = l.content.getX(), cw = l.content.getWidth();
    const auto body = makeFont (16.0f, juce::Font::plain);
    const auto bright = juce::Colour (KorvexColours::textBright);
    const auto flowArea = [&] (float top) { return juce::Rectangle<float> (x, top, cw, juce::jmax (h - top, 0.0f)); };

    // Each call returns the bottom of the text it drew, and the next paragraph starts a fixed gap
    // below it: 8, 8, 6, then 14 to the heading. The 18-pixel heading box is followed by the
    // philosophy text, which starts 22 below the heading's top.
    auto y = drawParagraph (g, utf8 (paragraph1), flowArea (l.textTop), body, bright);
    y = drawParagraph (g, utf8 (paragraph2), flowArea (y + 8.0f), body, bright);
    y = drawParagraph (g, utf8 (paragraph3), flowArea (y + 8.0f), body, bright);
    y = drawParagraph (g, utf8 (featureList), flowArea (y + 6.0f), makeFont (14.5f, juce::Font::plain),
                       juce::Colour (KorvexColours::amber));

    const auto headingTop = y + 14.0f;
    g.setColour (juce::Colour (KorvexColours::cautionYellow));
    g.setFont (makeFont (19.0f, juce::Font::bold));
    g.drawFittedText (headingText, juce::Rectangle<float> (x, headingTop, cw, 18.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1);

    y = drawParagraph (g, utf8 (philosophy1), flowArea (headingTop + 22.0f), body, bright);
    drawParagraph (g, utf8 (philosophy2), flowArea (y + 8.0f), body, bright);
}

// A hit in the link's last painted rectangle launches the site and does not dismiss. linkBounds
// starts empty, so a click before any paint misses it.
void KorvexAboutOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (linkBounds.contains (e.position))
    {
        // The page stays open; a failed launch is not our concern.
        if (launchUrl)
            launchUrl (websiteUrl());
        return;
    }

    // Every other click, on the panel as well as on the backdrop, goes to onDismiss; if it is
    // unset, the click does nothing.
    if (onDismiss)
        onDismiss();
}
} // namespace korvex
