/*
 * Tests how the monogram component fits its picture into its bounds, paints it, and reports
 * mouse-downs.
 */
#include "ComponentRendering.h"

#include "About/OmbrelMonogram.h"

#include <gtest/gtest.h>

using namespace korvex;

namespace
{
struct FitCase
{
    int w, h, iw, ih;
    juce::Rectangle<int> expected;
};

class MonogramFit : public ::testing::TestWithParam<FitCase> {};

TEST_P (MonogramFit, FitsAndCentresKeepingTheAspectRatio)
{
    const auto c = GetParam();
    // fittedImageBounds scales the picture by the smaller of the two ratios and truncates both the
    // size and the centring offset.
    EXPECT_EQ (OmbrelMonogram::fittedImageBounds (c.w, c.h, c.iw, c.ih), c.expected);
}

// For 50 x 50 and 1010 x 911 the scale is 50 / 1010. The height becomes 911 * 50 / 1010 = 45.1,
// truncated to 45, and the offset (50 - 45) / 2 = 2.5 becomes 2. A zero picture or a zero area
// gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P (
    Sizes, MonogramFit,
    ::testing::Values (FitCase { 50, 50, 1010, 911, { 0, 2, 50, 45 } },   // the gold monogram in the editor's badge
                       FitCase { 50, 50, 911, 1010, { 2, 0, 45, 50 } },
                       FitCase { 100, 50, 100, 100, { 25, 0, 50, 50 } },
                       FitCase { 50, 50, 50, 50, { 0, 0, 50, 50 } },
                       FitCase { 50, 50, 10, 10, { 0, 0, 50, 50 } },       // small pictures are scaled up
                       FitCase { 51, 50, 100, 100, { 0, 0, 50, 50 } },     // trunc (0.5) = 0, not rounded up
                       FitCase { 50, 50, 0, 0, {} }, FitCase { 0, 0, 1010, 911, {} }));

TEST (Monogram, DrawsTheGoldPictureInItsFittedRowsOnly)
{
    OmbrelMonogram monogram;
    monogram.setSize (50, 50);
    monogram.image = componenttest::solidImage (1010, 911, juce::Colour (0xFFD4A537));
    const auto image = componenttest::render (monogram, "monogram_solid_50");

    // The fitted rows are 2 to 46 (y 2, height 45), so rows 1 and 47 must stay clear.
    EXPECT_EQ (image.getPixelAt (25, 1).getAlpha(), 0);
    // Resampling may soften the outermost pixels a little, never leave them empty.
    EXPECT_GE (image.getPixelAt (25, 2).getAlpha(), 240);
    EXPECT_GE (image.getPixelAt (0, 25).getAlpha(), 240);
    EXPECT_GE (image.getPixelAt (49, 25).getAlpha(), 240);
    EXPECT_GE (image.getPixelAt (25, 46).getAlpha(), 240);
    EXPECT_EQ (image.getPixelAt (25, 25).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (25, 47).getAlpha(), 0);
}

TEST (Monogram, WithoutAPictureNothingIsDrawn)
{
    OmbrelMonogram monogram;
    monogram.setSize (50, 50);
    const auto image = componenttest::render (monogram);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (Monogram, MouseDownReportsAClick)
{
    OmbrelMonogram monogram;
    monogram.setSize (50, 50);
    // With no onClick set, a mouse-down must pass without effect.
    monogram.mouseDown (componenttest::mouseDownAt (monogram, { 25.0f, 25.0f }));  // no callback: nothing happens

    EXPECT_TRUE (monogram.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    int clicks = 0;
    monogram.onClick = [&] { ++clicks; };
    monogram.mouseDown (componenttest::mouseDownAt (monogram, { 3.0f, 40.0f }));
    EXPECT_EQ (clicks, 1);
}
} // namespace
