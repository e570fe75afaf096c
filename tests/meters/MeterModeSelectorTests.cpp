/*
 * Tests for MeterModeSelector: the fixture sizes a horizontal selector to 393 by 45 and records,
 * in order, every index its onChange callback receives. Clicks bypass desktop dispatch and call
 * mouseDown directly with a left-button event built at the given point. The tests cover the
 * default fields, how three buttons share the width or height with 5 px gaps, which points hit a
 * button, how clicks select and report, and how drawButton renders the selected and unselected
 * states.
 */
#include <gtest/gtest.h>

#include "Meters/MeterModeSelector.h"

#include <vector>

using namespace korvex;

namespace
{
class Selector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selector.setSize (393, 45);
        selector.setVertical (false);
        // Keeping every report, not just the last, lets tests check that a repeated click reports
        // again and that misses report nothing.
        selector.onChange = [this] (int index) { reported.push_back (index); };
    }

    void click (float x, float y)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> position (x, y);
        // Calling mouseDown directly means the selector's own hit testing alone decides which
        // button, if any, is chosen.
        selector.mouseDown (juce::MouseEvent (source, position, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &selector, &selector, now, position, now, 1, false));
    }

    MeterModeSelector selector;
    std::vector<int> reported;
};
} // namespace

TEST_F (Selector, ConstructionDefaults)
{
    MeterModeSelector fresh;
    EXPECT_EQ (fresh.selectedIndex, 0);
    EXPECT_TRUE (fresh.vertical);
    EXPECT_FALSE (fresh.onChange);
    EXPECT_EQ (fresh.labels, juce::StringArray ({ "IN", "GR", "OUT" }));
}

TEST_F (Selector, ButtonsShareTheWidthWithFivePixelGaps)
{
    // Two 5 px gaps leave 383 px, so each button is 127.67 wide and button i starts at i * 132.67:
    // 0, 132.67 and 265.33.
    const float step = (393.0f - 10.0f) / 3.0f;
    for (int i = 0; i < 3; ++i)
    {
        const auto b = selector.getButtonBounds (i);
        EXPECT_FLOAT_EQ (b.getX(), (float) i * (step + 5.0f));
        EXPECT_FLOAT_EQ (b.getY(), 0.0f);
        EXPECT_NEAR (b.getWidth(), 127.67f, 0.005f);
        EXPECT_FLOAT_EQ (b.getHeight(), 45.0f);
    }
    EXPECT_NEAR (selector.getButtonBounds (1).getX(), 132.67f, 0.005f);
    EXPECT_NEAR (selector.getButtonBounds (2).getX(), 265.33f, 0.005f);

    selector.setVertical (true);
    selector.setSize (60, 100);
    const auto stacked = selector.getButtonBounds (2);
    // Vertically, 100 minus two gaps leaves 30 px per button, so the third button starts at 2 * 35
    // = 70.
    EXPECT_FLOAT_EQ (stacked.getY(), 2.0f * (30.0f + 5.0f));
    EXPECT_FLOAT_EQ (stacked.getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (stacked.getWidth(), 60.0f);
}

TEST_F (Selector, HitTestingIncludesLeftAndTopEdgesOnly)
{
    const float step = (393.0f - 10.0f) / 3.0f;
    struct Case { float x, y; int index; };
    // The right edge x = step belongs to no button, but x = step + 5 is the first column of button
    // 1. Likewise x = 393 and y = 45 are outside, while 0 and 44.9 are inside.
    const Case cases[] {
        { 0.0f, 0.0f, 0 },          { 60.0f, 44.9f, 0 },      { step - 0.01f, 20.0f, 0 },
        { step, 20.0f, -1 },        { step + 2.5f, 20.0f, -1 }, { step + 5.0f, 20.0f, 1 },
        { 200.0f, 20.0f, 1 },       { 392.9f, 44.9f, 2 },     { 393.0f, 20.0f, -1 },
        { -0.5f, 20.0f, -1 },       { 60.0f, 45.0f, -1 },     { 60.0f, -1.0f, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selector.buttonIndexAt ({ c.x, c.y }), c.index) << c.x << ", " << c.y;
}

TEST_F (Selector, EveryClickInsideAButtonSelectsAndReports)
{
    click (200.0f, 20.0f);
    EXPECT_EQ (selector.selectedIndex, 1);
    click (300.0f, 10.0f);
    EXPECT_EQ (selector.selectedIndex, 2);
    click (300.0f, 30.0f);   // the selected one again still reports
    EXPECT_EQ (reported, (std::vector<int> { 1, 2, 2 }));

    click (130.0f, 20.0f);   // the gap between IN and GR
    click (400.0f, 20.0f);   // outside
    EXPECT_EQ (selector.selectedIndex, 2);
    EXPECT_EQ (reported.size(), 3u);

    selector.onChange = nullptr;
    click (10.0f, 10.0f);
    EXPECT_EQ (selector.selectedIndex, 0) << "without a callback a click only moves the selection";
}

TEST_F (Selector, SelectedButtonTextSitsOnePixelLower)
{
    // Returns the topmost row holding a pixel brighter than 0.6, which is the top of the label's
    // glyphs.
    const auto firstBrightRow = [] (bool on)
    {
        juce::Image image (juce::Image::ARGB, 60, 30, true);
        {
            // The inner scope destroys the Graphics before any pixel is read.
            juce::Graphics g (image);
            MeterModeSelector::drawButton (g, { 0.0f, 0.0f, 60.0f, 30.0f }, "GR", on);
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                    return y;
        return -1;
    };

    const auto off = firstBrightRow (false);
    // Requiring a row above 0 shows the label was found with room above it, so the one-row shift
    // can be measured.
    ASSERT_GT (off, 0);
    EXPECT_EQ (firstBrightRow (true), off + 1);
}

TEST_F (Selector, SelectedFaceIsLighterAndTheFrameStaysPut)
{
    const auto render = [] (bool on)
    {
        juce::Image image (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (image);
        // The empty label leaves only the face and the frame in the image.
        MeterModeSelector::drawButton (g, { 0.0f, 0.0f, 60.0f, 30.0f }, {}, on);
        return image;
    };
    const auto off = render (false);
    const auto on = render (true);

    // Face: 0xFF383C43 at the top when on, gunmetal when off.
    EXPECT_GT (on.getPixelAt (30, 5).getBrightness(), off.getPixelAt (30, 5).getBrightness());
    // The frame's left edge is in the same column for both.
    EXPECT_EQ (on.getPixelAt (1, 15).getAlpha(), off.getPixelAt (1, 15).getAlpha());
    EXPECT_EQ (off.getPixelAt (0, 15).getAlpha(), on.getPixelAt (0, 15).getAlpha());
}
