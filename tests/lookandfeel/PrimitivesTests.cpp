/*
 * Pixel tests of KorvexLookAndFeel's static drawing helpers: engraved text, label drawing, the
 * default fonts, indicator lamps, the Torx screw and the brushed steel plate. Most tests render
 * onto a flat panel with laftest::render and probe chosen pixels against hand-worked colours or
 * brightness, within small tolerances. The plate test instead replays ReferenceLcg seeded with
 * 1337 against the specks that RecordingContext records. Several tests also check that a helper
 * leaves the Graphics clip as it found it.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

using namespace korvex;

using laftest::brightness;
using laftest::channelDistance;
using laftest::render;

namespace
{
// A mid grey, so both a darker shadow and a lighter highlight stand out from it.
const juce::Colour panel (0xFF404040);

// The label font the look and feel is expected to use. LabelDrawing checks getLabelFont against
// its height, weight and kerning.
juce::Font labelFont() { return juce::Font (11.0f, juce::Font::bold).withExtraKerningFactor (0.14f); }

// Rows of the image that differ from the plain background anywhere.
std::pair<int, int> inkedRows (const juce::Image& image, juce::Colour background)
{
    // Both stay -1 when no row differs from the background.
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                if (first < 0)
                    first = y;
                last = y;
                // The first differing pixel settles the row, so the scan moves on to the next row.
                break;
            }
    return { first, last };
}

float rowExtreme (const juce::Image& image, int y, bool wantMax)
{
    // Starts at the far end of the 0 to 255 range, so the first pixel always replaces it.
    float v = wantMax ? 0.0f : 255.0f;
    for (int x = 0; x < image.getWidth(); ++x)
        v = wantMax ? juce::jmax (v, brightness (image.getPixelAt (x, y))) : juce::jmin (v, brightness (image.getPixelAt (x, y)));
    return v;
}
} // namespace

//==============================================================================
TEST (EngravedText, ShadowBelowHighlightAboveFaceInPlace)
{
    const juce::Rectangle<float> area (10.0f, 8.0f, 60.0f, 14.0f);
    const auto engraved = render (80, 30, panel, [&] (juce::Graphics& g) {
        KorvexLookAndFeel::drawEngravedText (g, "IN", area, labelFont(), juce::Justification::centred);
    });
    // Reference drawing of the face alone, with no shadow or highlight, giving the rows the face
    // covers.
    const auto faceOnly = render (80, 30, panel, [&] (juce::Graphics& g) {
        g.setFont (labelFont());
        g.setColour (juce::Colour (KorvexColours::textBright));
        g.drawFittedText ("IN", area.toNearestInt(), juce::Justification::centred, 1);
    });

    const auto [faceTop, faceBottom] = inkedRows (faceOnly, panel);
    // A face starting at row 0 would leave no row above it for the highlight.
    ASSERT_GT (faceTop, 0);
    const auto [allTop, allBottom] = inkedRows (engraved, panel);

    // The shadow pass reaches one row further down, the highlight one row further up.
    EXPECT_EQ (allBottom, faceBottom + 1);
    EXPECT_EQ (allTop, faceTop - 1);
    // The darkest pixel in the row below the face must be at least 20 below the panel's
    // brightness.
    EXPECT_LT (rowExtreme (engraved, faceBottom + 1, false), brightness (panel) - 20.0f) << "no dark shadow below";
    const auto highlight = rowExtreme (engraved, faceTop - 1, true);
    EXPECT_GT (highlight, brightness (panel) + 3.0f) << "no highlight above";
    EXPECT_LT (highlight, brightness (panel) + 40.0f) << "highlight should be faint";

    // The face itself is opaque textBright where a stem is fully covered.
    float brightest = 0.0f;
    juce::Colour brightestColour;
    // The brightest pixel within the face rows stands for a fully covered stem, which should be
    // opaque textBright.
    for (int y = faceTop; y <= faceBottom; ++y)
        for (int x = 0; x < engraved.getWidth(); ++x)
            if (brightness (engraved.getPixelAt (x, y)) > brightest)
            {
                brightest = brightness (engraved.getPixelAt (x, y));
                brightestColour = engraved.getPixelAt (x, y);
            }
    EXPECT_LE (channelDistance (brightestColour, juce::Colour (KorvexColours::textBright)), 1);
}

TEST (EngravedText, LeavesTheClipAsItWas)
{
    juce::Image image (juce::Image::ARGB, 50, 20, true);
    juce::Graphics g (image);
    // With a reduced clip, a helper that reset the clip to the whole image would change the
    // bounds.
    g.reduceClipRegion (2, 2, 40, 15);
    const auto before = g.getClipBounds();
    KorvexLookAndFeel::drawEngravedText (g, "X", { 0.0f, 0.0f, 50.0f, 20.0f }, labelFont(), juce::Justification::centred);
    EXPECT_EQ (g.getClipBounds(), before);
}

//==============================================================================
class LabelDrawing : public ::testing::Test
{
protected:
    juce::Image paintLabel()
    {
        // Renders at the label's own size over the same panel.
        return render (label.getWidth(), label.getHeight(), panel, [&] (juce::Graphics& g) { laf.drawLabel (g, label); });
    }

    juce::Image paintEngraved (const juce::String& text, const juce::Font& font)
    {
        return render (label.getWidth(), label.getHeight(), panel, [&] (juce::Graphics& g) {
            // Uses the label's bounds and justification, so only the text and font differ from
            // paintLabel.
            KorvexLookAndFeel::drawEngravedText (g, text, label.getLocalBounds().toFloat(), font, label.getJustificationType());
        });
    }

    KorvexLookAndFeel laf;
    juce::Label label { "caption", "in" };

    void SetUp() override
    {
        // A 16-point plain font is unlike labelFont, so the images show which font drawLabel
        // actually used.
        label.setSize (90, 18);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setFont (juce::Font (16.0f, juce::Font::plain));
    }
};

TEST_F (LabelDrawing, UpperCasedEngravedInTheLabelFontOfTheLookAndFeel)
{
    const auto font = laf.getLabelFont (label);
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.14f);

    // The label holds "in" but must draw upper-cased.
    EXPECT_TRUE (laftest::sameImage (paintLabel(), paintEngraved ("IN", labelFont())));
    // The lower-case render must differ, which shows sameImage can tell these two images apart.
    EXPECT_FALSE (laftest::sameImage (paintLabel(), paintEngraved ("in", labelFont())));
}

TEST_F (LabelDrawing, CustomFontPropertySwitchesToTheLabelsOwnFont)
{
    label.getProperties().set ("customFont", juce::var());  // presence is what counts, not the value
    EXPECT_TRUE (laftest::sameImage (paintLabel(), paintEngraved ("IN", label.getFont())));
    EXPECT_FALSE (laftest::sameImage (paintLabel(), paintEngraved ("IN", labelFont())));
}

TEST_F (LabelDrawing, LabelColoursAreSetByTheLookAndFeel)
{
    // Both the label text and the slider text box take textBright from the look and feel.
    EXPECT_EQ (laf.findColour (juce::Label::textColourId).getARGB(), KorvexColours::textBright);
    EXPECT_EQ (laf.findColour (juce::Slider::textBoxTextColourId).getARGB(), KorvexColours::textBright);
}

TEST (Fonts, DefaultSansResolvesToAnInstalledTypeface)
{
    // Every caption uses the default sans; on Linux JUCE walks a list of families and falls back
    // silently, so make sure one of the packaged fonts is what it found.
    for (auto style : { juce::Font::plain, juce::Font::bold })
    {
        const juce::Font font (11.0f, style);
        auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        const auto name = typeface->getName();
        EXPECT_TRUE (name == "Liberation Sans" || name == "DejaVu Sans") << name;
        // A typeface with real glyphs gives "2:1" a width above 5 at 11 points.
        EXPECT_GT (font.getStringWidthFloat ("2:1"), 5.0f);
    }
}

//==============================================================================
namespace
{
juce::Image lampImage (juce::Colour colour, bool lit, int size = 60)
{
    return render (size, size, panel, [&] (juce::Graphics& g) {
        // The lamp fills the whole size × size square.
        KorvexLookAndFeel::drawIndicatorLamp (g, juce::Rectangle<float> ((float) size, (float) size), colour, lit);
    });
}

// Colour the radial fill should have at pixel (px, py) of a lamp of side w.
juce::Colour expectedLampFill (juce::Colour centre, juce::Colour rim, float w, int px, int py)
{
    // The gradient runs from (0.32 w, 0.28 w) to the corner (w, w). For w = 60 that is (19.2,
    // 16.8) to (60, 60), a distance of about 59.42.
    const juce::Point<float> from (0.32f * w, 0.28f * w), to (w, w);
    // Measured from the pixel centre. Pixel (40, 38) is about 30.41 from the start, so t ≈ 0.51.
    const auto t = juce::Point<float> ((float) px + 0.5f, (float) py + 0.5f).getDistanceFrom (from) / to.getDistanceFrom (from);
    return centre.interpolatedWith (rim, t);
}
} // namespace

TEST (IndicatorLamp, LitFillRunsFromBrighterCentreToDarkerRim)
{
    const auto amber = juce::Colour (KorvexColours::amber);
    const auto image = lampImage (amber, true);

    for (auto p : { juce::Point<int> (40, 38), juce::Point<int> (22, 40), juce::Point<int> (45, 25) })
    {
        // These are amber brightened by 0.25 and darkened by 0.4; the colour table in
        // GeneratorAndColourTests expects the same two values.
        const auto expected = expectedLampFill (juce::Colour (0xFFFFBF4C), juce::Colour (0xFFB67D16), 60.0f, p.x, p.y);
        EXPECT_LE (channelDistance (image.getPixelAt (p.x, p.y), expected), 4)
            << "at " << p.toString() << ": " << image.getPixelAt (p.x, p.y).toDisplayString (false) << " vs "
            << expected.toDisplayString (false);
    }
}

TEST (IndicatorLamp, UnlitIsTheSameGreyWhateverTheColour)
{
    const auto red = lampImage (juce::Colour (KorvexColours::ledRed), false);
    // Unlit lamps must ignore their colour, so red and green render identically.
    EXPECT_TRUE (laftest::sameImage (red, lampImage (juce::Colour (KorvexColours::ledGreen), false)));

    // The unlit fill runs between two fixed greys.
    const auto expected = expectedLampFill (juce::Colour (0xFF1C1E22), juce::Colour (0xFF08090A), 60.0f, 40, 38);
    EXPECT_LE (channelDistance (red.getPixelAt (40, 38), expected), 3);
}

TEST (IndicatorLamp, LitAndUnlitDifferInBodyAndHighlight)
{
    const auto lit = lampImage (juce::Colour (KorvexColours::ledGreen), true);
    const auto unlit = lampImage (juce::Colour (KorvexColours::ledGreen), false);

    // (30, 45) is body; lit green must be strong there and unlit green weak.
    EXPECT_GT (lit.getPixelAt (30, 45).getGreen(), 120);  // body
    EXPECT_LT (unlit.getPixelAt (30, 45).getGreen(), 40);
    // Specular spot sits up and left (from 0.24 w, 0.18 h, 0.26 w wide): brighter than the body.
    EXPECT_GT (brightness (lit.getPixelAt (22, 16)), brightness (lit.getPixelAt (30, 45)) + 20.0f);
    // The unlit lamp still has a highlight, but only needs to beat its own body.
    EXPECT_GT (brightness (unlit.getPixelAt (22, 16)), brightness (unlit.getPixelAt (30, 45)));
    // Rim outline: the ellipse's edge is darker than the body just inside it.
    EXPECT_LT (brightness (lit.getPixelAt (30, 59)), brightness (lit.getPixelAt (30, 55)));
}

//==============================================================================
TEST (TorxScrew, StarPointsStraightUp)
{
    const auto image = render (100, 100, panel, [] (juce::Graphics& g) {
        KorvexLookAndFeel::drawTorxScrew (g, { 50.0f, 50.0f }, 40.0f);
    });

    // 0.5 r out: on a star point at 0, 60, 120 ... degrees, between points at 30, 90 ...
    for (int k = 0; k < 12; ++k)
    {
        // With angles clockwise from straight up, k = 0 points straight up.
        const auto angle = juce::degreesToRadians (30.0f * (float) k);
        const auto p = juce::Point<float> (50.0f, 50.0f).getPointOnCircumference (20.0f, angle).toInt();
        const auto b = brightness (image.getPixelAt (p.x, p.y));
        if (k % 2 == 0)
            EXPECT_LT (b, 25.0f) << "recess expected at " << 30 * k << " degrees";
        else
            EXPECT_GT (b, 30.0f) << "head expected at " << 30 * k << " degrees";
    }
}

TEST (TorxScrew, HeadShadesFromUpperLeftToLowerRight)
{
    const auto image = render (100, 100, panel, [] (juce::Graphics& g) {
        KorvexLookAndFeel::drawTorxScrew (g, { 50.0f, 50.0f }, 40.0f);
    });

    // 0xFF5F6268 is steelBrushed brightened by 0.15, the "screw head highlight" case in the colour
    // table.
    EXPECT_LE (channelDistance (image.getPixelAt (34, 34), juce::Colour (0xFF5F6268)), 4);  // the gradient's start
    // The lower right must be at least 30 darker than the upper left.
    EXPECT_LT (brightness (image.getPixelAt (72, 72)), brightness (image.getPixelAt (34, 34)) - 30.0f);
}

//==============================================================================
struct PlateCase
{
    // Plate rectangle passed to renderBrushedSteelPlate.
    juce::Rectangle<float> area;
    // Expected number of one-pixel specks for that rectangle.
    size_t specks;
};

// Names each case by its area and speck count in gtest output.
void PrintTo (const PlateCase& c, std::ostream* os) { *os << c.area.toString() << " -> " << c.specks << " specks"; }

class SteelPlate : public ::testing::TestWithParam<PlateCase>
{
};

TEST_P (SteelPlate, SpecksFollowTheSeededGenerator)
{
    const auto& c = GetParam();
    juce::Image image (juce::Image::ARGB, 1100, 450, true);
    laftest::RecordingContext context (image);
    juce::Graphics g (context);
    const auto clipBefore = g.getClipBounds();

    KorvexLookAndFeel::renderBrushedSteelPlate (g, c.area, 8.0f);

    // The plate must hand the clip back unchanged.
    EXPECT_EQ (g.getClipBounds(), clipBefore);
    // The count is 0.012 per square unit, clamped to the range 200 to 2200. For example 300 × 150
    // = 45000 gives 540.
    ASSERT_EQ (context.pixelFills.size(), c.specks);

    // The seed is always 1337, so the offset plate at (37.5, 12) draws the same sequence shifted
    // with it.
    laftest::ReferenceLcg ref (1337);
    for (size_t i = 0; i < c.specks; ++i)
    {
        // Three draws per speck: x, then y, then the shade.
        const auto u1 = ref.nextFloat(), u2 = ref.nextFloat(), u3 = ref.nextFloat();
        const auto& fill = context.pixelFills[i];
        ASSERT_FLOAT_EQ (fill.area.getX(), c.area.getX() + u1 * c.area.getWidth()) << "speck " << i;
        ASSERT_FLOAT_EQ (fill.area.getY(), c.area.getY() + u2 * c.area.getHeight()) << "speck " << i;
        // Draws above 0.5 give a faint white speck, and all others a faint black one.
        ASSERT_EQ (fill.colour.getARGB(), u3 > 0.5f ? 0x09FFFFFFu : 0x09000000u) << "speck " << i;
    }
}

// 100 x 50 gives 60 by area, raised to 200; 1000 x 400 gives 4800, capped at 2200.
INSTANTIATE_TEST_SUITE_P (Sizes, SteelPlate,
                          ::testing::Values (PlateCase { { 0.0f, 0.0f, 100.0f, 50.0f }, 200 },
                                             PlateCase { { 37.5f, 12.0f, 100.0f, 50.0f }, 200 },
                                             PlateCase { { 0.0f, 0.0f, 300.0f, 150.0f }, 540 },
                                             PlateCase { { 10.0f, 20.0f, 1000.0f, 400.0f }, 2200 }));

TEST (SteelPlateLook, TopIsLighterThanBottomAndEdgesAreDark)
{
    const auto image = render (200, 100, juce::Colours::white, [] (juce::Graphics& g) {
        KorvexLookAndFeel::renderBrushedSteelPlate (g, { 0.0f, 0.0f, 200.0f, 100.0f }, 8.0f);
    });

    // 0xFF4F535A is steelBrushed brightened by 0.05, the "plate top" case in the colour table.
    EXPECT_LE (channelDistance (image.getPixelAt (100, 3), juce::Colour (0xFF4F535A)), 4);
    EXPECT_LE (channelDistance (image.getPixelAt (100, 96), juce::Colour (KorvexColours::gunmetal)), 4);
    // Row 0 sits darker than row 3, the edge being darker than the plate surface just inside it.
    EXPECT_LT (brightness (image.getPixelAt (100, 0)), brightness (image.getPixelAt (100, 3)));  // dark outer edge
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);                                  // rounded corner
}
