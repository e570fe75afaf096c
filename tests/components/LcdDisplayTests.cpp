#include "ComponentRendering.h"

#include "Editor/KorvexLcdDisplay.h"

#include <gtest/gtest.h>

using namespace korvex;

namespace
{
using componenttest::render;

struct HzCase
{
    float hz;
    const char* expected;
};

class LcdHzText : public ::testing::TestWithParam<HzCase> {};

TEST_P (LcdHzText, ShowsOffAtTheBottomOfTheRangeAndRoundedHertzAbove)
{
    KorvexLcdDisplay lcd;
    lcd.setValueHz (GetParam().hz);
    EXPECT_EQ (lcd.text, juce::String (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (Cutoffs, LcdHzText,
                          ::testing::Values (HzCase { 20.0f, "OFF" }, HzCase { 20.5f, "OFF" }, HzCase { 0.0f, "OFF" },
                                             HzCase { -3.0f, "OFF" }, HzCase { 20.6f, "21HZ" },
                                             HzCase { 21.0f, "21HZ" }, HzCase { 120.5f, "121HZ" },
                                             HzCase { 121.49f, "121HZ" }, HzCase { 500.0f, "500HZ" }));

TEST (LcdDisplay, StartsWithReadyOnElevenCells)
{
    KorvexLcdDisplay lcd;
    EXPECT_EQ (lcd.text, "READY");
    EXPECT_EQ (lcd.numChars, 11);
}

struct FontCase
{
    float width, height;
    int cells;
    float expectedHeight;
};

class LcdFontHeight : public ::testing::TestWithParam<FontCase> {};

TEST_P (LcdFontHeight, FollowsTheCellWidthWithinTheScreenLimits)
{
    const auto c = GetParam();
    EXPECT_NEAR (KorvexLcdDisplay::fontHeightFor (c.width, c.height, c.cells), c.expectedHeight, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Sizes, LcdFontHeight,
                          ::testing::Values (FontCase { 67.0f, 27.0f, 6, 15.215f },    // hzDisplay in the editor
                                             FontCase { 140.0f, 51.0f, 12, 17.419f },  // readoutDisplay
                                             FontCase { 200.0f, 20.0f, 2, 11.232f },   // capped by 0.72 of the screen
                                             FontCase { 30.0f, 10.0f, 12, 7.0f },      // floor of 7
                                             FontCase { 3.0f, 3.0f, 6, 7.0f },         // screen collapsed to nothing
                                             FontCase { 67.0f, 27.0f, 0, 16.272f }));  // no cells: capped, not infinite

TEST (LcdDisplay, TextAreaIsTheScreenLessThreeEachSideInWholePixels)
{
    EXPECT_EQ (KorvexLcdDisplay::textArea (67.0f, 27.0f), juce::Rectangle<int> (5, 2, 57, 23));
    EXPECT_EQ (KorvexLcdDisplay::textArea (140.0f, 51.0f), juce::Rectangle<int> (5, 2, 130, 47));
}

TEST (LcdDisplay, CellTextIsCutOrPaddedToTheCellCount)
{
    EXPECT_EQ (KorvexLcdDisplay::cellText ("ABCDEFGHIJ", 6), "ABCDEF");
    EXPECT_EQ (KorvexLcdDisplay::cellText ("AB", 6), "AB    ");
    EXPECT_EQ (KorvexLcdDisplay::cellText ({}, 3), "   ");
    EXPECT_EQ (KorvexLcdDisplay::cellText ("OFF", 0), "");
}

// Renders the display at the editor sizes; the masks below compare renders pixel by pixel.
class LcdRendering : public ::testing::TestWithParam<std::tuple<int, int, int>>
{
protected:
    juce::Image draw (const juce::String& text, int cells, const juce::String& name = {})
    {
        lcd.setSize (std::get<0> (GetParam()), std::get<1> (GetParam()));
        lcd.text = text;
        lcd.numChars = cells;
        return render (lcd, name);
    }

    int cells() const { return std::get<2> (GetParam()); }

    // Pixels where two renders differ.
    static juce::Array<juce::Point<int>> differences (const juce::Image& a, const juce::Image& b)
    {
        juce::Array<juce::Point<int>> points;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    points.add ({ x, y });
        return points;
    }

    KorvexLcdDisplay lcd;
};

TEST_P (LcdRendering, EveryCharacterFallsExactlyOnItsGhostCell)
{
    const auto blank = draw ({}, 0);
    const auto ghostsOnly = draw ({}, cells());
    const auto eights = draw (juce::String::repeatedString ("8", cells()), cells(),
                              "lcd_eights_" + juce::String (cells()));

    const auto ghostInk = differences (blank, ghostsOnly);
    ASSERT_FALSE (ghostInk.isEmpty());

    // Every pixel a ghost touches, the real 8s touch too...
    const auto characterInk = differences (blank, eights);
    for (auto p : ghostInk)
        EXPECT_TRUE (characterInk.contains (p)) << p.x << ", " << p.y;

    // ...and every pixel the 8s ink heavily has its ghost. (Lightly covered edge pixels may
    // show no ghost at all: a tenth of a small coverage rounds away.) A shift of one pixel
    // between the two passes breaks this along every vertical stroke.
    int strongest = 0;
    for (auto p : characterInk)
        strongest = juce::jmax (strongest, (int) blank.getPixelAt (p.x, p.y).getRed() - (int) eights.getPixelAt (p.x, p.y).getRed());

    int heavyPixels = 0;
    for (auto p : characterInk)
    {
        if ((int) blank.getPixelAt (p.x, p.y).getRed() - (int) eights.getPixelAt (p.x, p.y).getRed() < strongest / 2)
            continue;
        ++heavyPixels;
        EXPECT_TRUE (ghostInk.contains (p)) << "inked without a ghost at " << p.x << ", " << p.y;
    }
    EXPECT_GT (heavyPixels, 20 * cells());
}

TEST_P (LcdRendering, AllGhostCellsFitInsideTheTextArea)
{
    const auto blank = draw ({}, 0);
    const auto ghosts = draw ({}, cells(), "lcd_ghosts_" + juce::String (cells()));
    const auto area = KorvexLcdDisplay::textArea ((float) lcd.getWidth(), (float) lcd.getHeight());

    // The 8s are the widest digits: count the ink columns to see all cells are whole.
    int right = -1;
    for (auto p : differences (blank, ghosts))
        right = juce::jmax (right, p.x);

    EXPECT_LT (right, area.getRight());

    // The last ghost column differs from where the next, non-existent cell would start.
    const auto advance = juce::Font (juce::Font::getDefaultMonospacedFontName(),
                                     KorvexLcdDisplay::fontHeightFor ((float) lcd.getWidth(), (float) lcd.getHeight(), cells()),
                                     juce::Font::bold).getStringWidthFloat ("8");
    EXPECT_GT ((float) right, (float) area.getX() + advance * (float) (cells() - 1));
}

TEST_P (LcdRendering, LongTextIsCutWithoutEllipsisAndShortTextLeavesGhostCells)
{
    const auto longText = draw ("ABCDEFGHIJKLMNOPQ", cells(), "lcd_cut_" + juce::String (cells()));
    const auto exact = draw (juce::String ("ABCDEFGHIJKLMNOPQ").substring (0, cells()), cells());
    EXPECT_TRUE (componenttest::samePixels (longText, exact));

    // Past the first two cells, "AB" looks exactly like the bare ghost cells.
    const auto ghostsOnly = draw ({}, cells());
    const auto ab = draw ("AB", cells(), "lcd_short_" + juce::String (cells()));
    const auto advance = juce::Font (juce::Font::getDefaultMonospacedFontName(),
                                     KorvexLcdDisplay::fontHeightFor ((float) lcd.getWidth(), (float) lcd.getHeight(), cells()),
                                     juce::Font::bold).getStringWidthFloat ("8");
    const auto firstFreeColumn = (int) std::ceil (5.0f + 2.0f * advance) + 1;

    bool differsInFirstCells = false;
    for (auto p : differences (ghostsOnly, ab))
    {
        EXPECT_LT (p.x, firstFreeColumn) << "text ink beyond the second cell at " << p.x << ", " << p.y;
        differsInFirstCells = true;
    }
    EXPECT_TRUE (differsInFirstCells);
}

TEST_P (LcdRendering, GhostCellsAreTheCharacterInkAtAlphaOneTenth)
{
    const auto blank = draw ({}, 0);
    const auto ghosts = draw ({}, cells());

    // Where a ghost stroke covers a pixel fully, the screen moves 0x1A / 255 of the way to
    // the ink colour 0xFF2B2F22: about 14 levels of red on this screen.
    int deepest = 0;
    for (int y = 0; y < blank.getHeight(); ++y)
        for (int x = 0; x < blank.getWidth(); ++x)
            deepest = juce::jmax (deepest, (int) blank.getPixelAt (x, y).getRed() - (int) ghosts.getPixelAt (x, y).getRed());

    EXPECT_GE (deepest, 12);
    EXPECT_LE (deepest, 16);
}

INSTANTIATE_TEST_SUITE_P (EditorSizes, LcdRendering,
                          ::testing::Values (std::make_tuple (67, 27, 6), std::make_tuple (140, 51, 12)));

TEST (LcdDisplay, BezelAndScreenColours)
{
    KorvexLcdDisplay lcd;
    lcd.setSize (67, 27);
    lcd.text = {};
    lcd.numChars = 6;
    const auto image = render (lcd, "lcd_blank_67x27");

    // Row 0 is the rim only; the face begins one pixel in.
    EXPECT_LE (componenttest::maxChannelDifference (image.getPixelAt (33, 0), juce::Colour (0xFF8D8F93)), 1);
    // Mid-screen on the right, clear of glare and cells: half way down the olive gradient.
    const auto mid = juce::Colour (0xFFB7C19F).interpolatedWith (juce::Colour (0xFFA8B28D), (13.5f - 2.2f) / 22.6f);
    EXPECT_LE (componenttest::maxChannelDifference (image.getPixelAt (58, 13), mid), 2);
    // The corners are rounded off: the very corner pixel is not fully covered.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);
}

} // namespace
