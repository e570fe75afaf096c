// The art compiled into the plug-in: every @2x version matches its 1x file, and the look-up
// hands each display scale the right one; large art drawn small keeps its detail.
#include "Editor/BuiltInArt.h"
#include "LookAndFeel/KorvexArt.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
const char* const artFiles[] = { "topStrip.png",    "frontPanel.png",     "meterBezel.png",
                                 "bottomStrip.png", "knobStrip.png",      "powerToggle.png",
                                 "monogramGold.png", "monogramSilver.png", "aboutPhoto.png" };

juce::Image decode (const korvex::BuiltInPng& png)
{
    return juce::PNGImageFormat::loadFrom (png.data, (size_t) png.size);
}
} // namespace

TEST (BuiltInArt, DenserVersionsDrawTheSamePictureAtTwiceThePixels)
{
    int denser = 0;
    for (const auto* name : artFiles)
    {
        SCOPED_TRACE (name);
        const auto one = korvex::findBuiltInArt (name, 1.0f);
        ASSERT_TRUE (one.isValid());
        EXPECT_EQ (one.density, 1);

        const auto two = korvex::findBuiltInArt (name, 2.0f);
        ASSERT_TRUE (two.isValid());
        if (two.density == 1)
        {
            EXPECT_EQ (two.data, one.data) << "without an @2x file, every scale gets the 1x one";
            continue;
        }
        ++denser;
        ASSERT_EQ (two.density, 2);
        const auto small = decode (one), large = decode (two);
        ASSERT_TRUE (small.isValid() && large.isValid());
        EXPECT_EQ (large.getWidth(), 2 * small.getWidth());
        EXPECT_EQ (large.getHeight(), 2 * small.getHeight());
        EXPECT_EQ (large.hasAlphaChannel(), small.hasAlphaChannel());

        // Same picture: the 2x version averaged down over 2 x 2 blocks stays close to the 1x file
        // (a stale @2x file, or one of another image, is far off).
        const auto reduced = large.rescaled (small.getWidth(), small.getHeight(), juce::Graphics::highResamplingQuality);
        double difference = 0.0;
        int samples = 0;
        for (int y = 1; y < small.getHeight() - 1; y += 3)
            for (int x = 1; x < small.getWidth() - 1; x += 3, ++samples)
            {
                const auto a = small.getPixelAt (x, y), b = reduced.getPixelAt (x, y);
                difference += std::abs (a.getBrightness() - b.getBrightness()) + std::abs (a.getFloatAlpha() - b.getFloatAlpha());
            }
        EXPECT_LT (difference / samples, 0.01); // matching pairs: about 0.002
    }
    EXPECT_GE (denser, 4) << "the four panels come at 2x";
}

TEST (BuiltInArt, LookUpByScaleAndName)
{
    EXPECT_EQ (korvex::denserArtName ("frontPanel.png"), "frontPanel@2x.png");
    EXPECT_EQ (korvex::denserArtName ("plain"), "plain@2x");

    EXPECT_EQ (korvex::findBuiltInArt ("frontPanel.png", 1.0f).density, 1);
    EXPECT_EQ (korvex::findBuiltInArt ("frontPanel.png", 1.25f).density, 2);
    EXPECT_EQ (korvex::findBuiltInArt ("frontPanel.png", 2.0f).density, 2);

    EXPECT_FALSE (korvex::findBuiltInArt ("missing.png", 1.0f).isValid());
    EXPECT_FALSE (korvex::findBuiltInArt ("missing.png", 2.0f).isValid());
    EXPECT_FALSE (korvex::findBuiltInArt ("", 2.0f).isValid());
}

// Large art drawn small: every source pixel counts. A stripe a fiftieth of the picture wide
// still shows at a thirty-second of the size, where one bilinear step would sample a few source
// pixels per target pixel and could miss it; the size is exact and the picture's coverage kept.
TEST (ShrunkArt, KeepsThinDetailAndTheAverageAtTheExactSize)
{
    juce::Image wide (juce::Image::ARGB, 800, 640, true);
    {
        juce::Graphics g (wide);
        g.setColour (juce::Colours::white);
        g.fillRect (400, 0, 16, 640);
    }

    const auto shrunk = korvex::shrunkTo (wide, 25, 20);
    ASSERT_EQ (shrunk.getWidth(), 25);
    ASSERT_EQ (shrunk.getHeight(), 20);

    int stripeAlpha = 0, otherAlpha = 0;
    for (int y = 0; y < shrunk.getHeight(); ++y)
        for (int x = 0; x < shrunk.getWidth(); ++x)
            (x == 12 ? stripeAlpha : otherAlpha) += shrunk.getPixelAt (x, y).getAlpha();

    // The stripe covers half of column 12 (source x 384 ... 416): about half coverage there.
    EXPECT_NEAR (stripeAlpha / shrunk.getHeight(), 128, 16);
    EXPECT_EQ (otherAlpha, 0);

    EXPECT_FALSE (korvex::shrunkTo ({}, 10, 10).isValid());
    EXPECT_FALSE (korvex::shrunkTo (wide, 0, 10).isValid());
    // Not a shrink at all: the picture at the size asked for.
    EXPECT_EQ (korvex::shrunkTo (wide, 1600, 1280).getWidth(), 1600);
}
