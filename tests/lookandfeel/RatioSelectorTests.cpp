/*
 * Tests RatioSelector, a row or column of six ratio buttons, and its static drawButton. The
 * selector lays buttons out either by equal division with 4 px gaps or by fractional start/end
 * spans along its length. It hit-tests a point with buttonIndexAt and, on mouseDown, selects the
 * hit button and reports it through onChange. The fixture records every reported index, and
 * useEditorColumn sets the 51 × 275 vertical column. The later tests render drawButton and paint
 * through the laftest helpers and check pixels and the fonts that were set.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "LookAndFeel/RatioSelector.h"

#include <vector>

using namespace korvex;

namespace
{
// The editor's column: six buttons placed to match the printed panel.
const std::array<float, 12> panelSpans { 0.0f,    0.1284f, 0.1746f, 0.3030f, 0.3479f, 0.4763f,
                                         0.5224f, 0.6509f, 0.6983f, 0.8267f, 0.8716f, 1.0f };

// Each test gets a new selector whose onChange appends to `reported`, so a test can check both the
// selection and the exact sequence of notifications.
class Selector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selector.onChange = [this] (int index) { reported.push_back (index); };
    }

    // panelSpans holds start/end pairs as fractions of the length. Button 0, for example, runs
    // from 0 to 0.1284 × 275 = 35.31 px down the column.
    void useEditorColumn()
    {
        selector.setSize (51, 275);
        selector.setVertical (true);
        selector.setButtonSpans (panelSpans);
    }

    // Builds a left-button MouseEvent at (x, y), with the selector as both event and originating
    // component, and calls mouseDown directly, so no window or message loop is needed.
    void click (float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> position (x, y);
        selector.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &selector, &selector, now, position, now, 1, false));
    }

    RatioSelector selector;
    std::vector<int> reported;
};
} // namespace

TEST_F (Selector, StartsSideBySideOnTheFirstRatio)
{
    RatioSelector fresh;
    EXPECT_EQ (fresh.getSelectedIndex(), 0);
    EXPECT_FALSE (fresh.isVertical());
    EXPECT_FALSE (fresh.usesButtonSpans());
    EXPECT_FALSE (fresh.onChange);
    EXPECT_EQ (fresh.labels, juce::StringArray ({ "2:1", "4:1", "8:1", "12:1", "20:1", "ALL" }));
}

// Six buttons share five 4 px gaps. At 80 wide each gets (80 - 20) / 6 = 10 px, so the buttons
// start 14 px apart, and the height is the full 30.
TEST_F (Selector, EqualDivisionLeavesFourPixelGaps)
{
    selector.setSize (80, 30);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (selector.getButtonBounds (i), juce::Rectangle<float> (14.0f * (float) i, 0.0f, 10.0f, 30.0f)) << i;

    selector.setVertical (true);
    selector.setSize (40, 140);  // (140 - 20) / 6 = 20 per button
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (selector.getButtonBounds (i), juce::Rectangle<float> (0.0f, 24.0f * (float) i, 40.0f, 20.0f)) << i;
}

// Spans scale with the length along the current direction. Vertically they give y positions out of
// 275. Horizontally at 200 wide, button 1 starts at 0.1746 × 200 = 34.92 with width 0.1284 × 200 =
// 25.68.
TEST_F (Selector, SpansPlaceTheButtonsAlongEitherDirection)
{
    useEditorColumn();
    for (int i = 0; i < 6; ++i)
    {
        const auto top = panelSpans[(size_t) (2 * i)] * 275.0f;
        const auto bottom = panelSpans[(size_t) (2 * i + 1)] * 275.0f;
        const auto b = selector.getButtonBounds (i);
        EXPECT_FLOAT_EQ (b.getX(), 0.0f);
        EXPECT_FLOAT_EQ (b.getWidth(), 51.0f);
        EXPECT_FLOAT_EQ (b.getY(), top) << i;
        EXPECT_NEAR (b.getHeight(), bottom - top, 1e-4f) << i;
    }

    selector.setVertical (false);
    selector.setSize (200, 20);
    EXPECT_FLOAT_EQ (selector.getButtonBounds (1).getX(), 0.1746f * 200.0f);
    EXPECT_NEAR (selector.getButtonBounds (1).getWidth(), (0.3030f - 0.1746f) * 200.0f, 1e-4f);
    EXPECT_FLOAT_EQ (selector.getButtonBounds (1).getHeight(), 20.0f);
}

// Hit testing is half-open: a top or left edge is inside a button, a bottom or right edge is not.
// Gaps and points outside give -1.
TEST_F (Selector, ClicksInTheEditorColumn)
{
    useEditorColumn();
    const struct
    {
        float x, y;
        int hit;
    } cases[] = {
        { 25.0f, 0.0f, 0 },                        // top edge belongs to the button
        { 25.0f, 35.0f, 0 },                       //
        { 25.0f, 0.1284f * 275.0f, -1 },           // bottom edge belongs to the gap below
        { 25.0f, 40.0f, -1 },                      // gap between 35.3 and 48.0
        { 25.0f, 48.0f, -1 },                      // 0.1746 * 275 = 48.015: still the gap
        { 25.0f, 48.1f, 1 },                       //
        { 0.0f, 100.0f, 2 },                       // left edge inside
        { 51.0f, 100.0f, -1 },                     // right edge outside
        { -0.5f, 100.0f, -1 },                     //
        { 25.0f, 190.0f, -1 },                     // gap above 20:1 (179.0 ... 192.0)
        { 25.0f, 200.0f, 4 },                      //
        { 25.0f, 274.9f, 5 },                      //
        { 25.0f, 275.0f, -1 },                     // below the column
    };

    for (const auto& c : cases)
        EXPECT_EQ (selector.buttonIndexAt ({ c.x, c.y }), c.hit) << c.x << ", " << c.y;
}

// At 80 × 30, button 0 covers x in [0, 10), the gap is [10, 14), button 1 starts at 14 and button
// 5 ends before x = 80 and y = 30.
TEST_F (Selector, EqualDivisionIgnoresTheGapsAndTheOutside)
{
    selector.setSize (80, 30);
    EXPECT_EQ (selector.buttonIndexAt ({ 9.9f, 15.0f }), 0);
    EXPECT_EQ (selector.buttonIndexAt ({ 10.0f, 15.0f }), -1);
    EXPECT_EQ (selector.buttonIndexAt ({ 13.9f, 15.0f }), -1);
    EXPECT_EQ (selector.buttonIndexAt ({ 14.0f, 15.0f }), 1);
    EXPECT_EQ (selector.buttonIndexAt ({ 75.0f, 29.9f }), 5);
    EXPECT_EQ (selector.buttonIndexAt ({ 75.0f, 30.0f }), -1);
    EXPECT_EQ (selector.buttonIndexAt ({ 75.0f, -0.1f }), -1);
    EXPECT_EQ (selector.buttonIndexAt ({ 80.0f, 15.0f }), -1);
}

// y = 100 lies in button 2 (95.67 … 130.98), and y = 250 lies in button 5, which starts at 239.69.
// A repeat click on the selected button still reports, while clicks in gaps or outside neither
// select nor report.
TEST_F (Selector, ClickSelectsAndReportsEvenTheSelectedButton)
{
    useEditorColumn();

    click (25.0f, 100.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    click (25.0f, 100.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    EXPECT_EQ (reported, (std::vector<int> { 2, 2 }));

    click (25.0f, 40.0f);  // a gap: nothing happens
    click (25.0f, 300.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    EXPECT_EQ (reported, (std::vector<int> { 2, 2 }));

    click (25.0f, 250.0f);
    EXPECT_EQ (reported, (std::vector<int> { 2, 2, 5 }));
}

// Selection, direction and spans changed in code leave `reported` empty; only clicks notify.
TEST_F (Selector, SettersDoNotReport)
{
    useEditorColumn();
    selector.setSelectedIndex (4);
    selector.setVertical (false);
    selector.setButtonSpans (panelSpans);
    EXPECT_EQ (selector.getSelectedIndex(), 4);
    EXPECT_TRUE (reported.empty());
}

// y = 200 falls in button 4 (192.03 … 227.34). With onChange null the click must still select
// without calling anything.
TEST_F (Selector, WithoutCallbackAClickOnlyMovesTheSelection)
{
    useEditorColumn();
    selector.onChange = nullptr;
    click (25.0f, 200.0f);
    EXPECT_EQ (selector.getSelectedIndex(), 4);
}

//==============================================================================
namespace
{
// Background filled behind every rendered button image.
const juce::Colour panel (0xFF5A5A5A);

// Renders a 50 × 30 "12:1" button, up or pressed, over the panel colour.
juce::Image buttonImage (bool pressed)
{
    return laftest::render (50, 30, panel, [&] (juce::Graphics& g) {
        RatioSelector::drawButton (g, { 0.0f, 0.0f, 50.0f, 30.0f }, "12:1", pressed);
    });
}

// Scans rows top-down and returns the first one containing a pixel brighter than `level`, or -1 if
// none; the tests use it to find where the caption text begins.
int firstRowBrighterThan (const juce::Image& image, float level)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (laftest::brightness (image.getPixelAt (x, y)) > level)
                return y;
    return -1;
}
} // namespace

TEST (RatioButton, PressedFaceAndTextSitOnePixelLowerOutlineStays)
{
    const auto up = buttonImage (false);
    const auto down = buttonImage (true);

    const auto textTopUp = firstRowBrighterThan (up, 180.0f);
    // Requiring a row above 0 makes sure text was found and that there is room to see it move.
    ASSERT_GT (textTopUp, 0);
    EXPECT_EQ (firstRowBrighterThan (down, 180.0f), textTopUp + 1);

    // Row 0 holds only the outer half of the outline: identical in both states.
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ (up.getPixelAt (x, 0), down.getPixelAt (x, 0)) << x;

    // The face's top colour: gunmetal up, the lighter grey with an amber wash when pressed.
    EXPECT_LE (laftest::channelDistance (up.getPixelAt (4, 2), juce::Colour (KorvexColours::gunmetal)), 6);
    // Sampled one row lower than the released face, because the pressed face sits a pixel lower.
    const auto pressedTop = down.getPixelAt (4, 3);
    EXPECT_LE (laftest::channelDistance (pressedTop, juce::Colour (0xFF383C43).overlaidWith (juce::Colour (0x1AFFB020))), 6);
    // Red above blue confirms that the amber wash is present, not just a lighter grey.
    EXPECT_GT (pressedTop.getRed(), pressedTop.getBlue());
    // The bottom of the face reaches chassis black.
    EXPECT_LE (laftest::channelDistance (up.getPixelAt (4, 27), juce::Colour (KorvexColours::chassisBlack)), 8);
}

// Indices -1 and 6 are outside 0…5, so neither draws a pressed button and their images must match.
// Any valid index must change the picture.
TEST (RatioButton, OnlyTheSelectedIndexIsDrawnPressed)
{
    // Each call builds a fresh horizontal selector, so only the selected index differs between
    // images.
    auto paintWith = [] (int index) {
        RatioSelector s;
        s.setSize (300, 30);
        s.setSelectedIndex (index);
        return laftest::render (300, 30, panel, [&] (juce::Graphics& g) { s.paint (g); });
    };

    const auto none = paintWith (-1);
    EXPECT_TRUE (laftest::sameImage (none, paintWith (6)));
    EXPECT_FALSE (laftest::sameImage (none, paintWith (0)));
    EXPECT_FALSE (laftest::sameImage (paintWith (0), paintWith (5)));
}

// A RecordingContext captures every font set during drawing, so the caption's font can be checked
// without reading pixels.
TEST (RatioButton, CaptionIsBoldElevenWithItsOwnKerning)
{
    juce::Image image (juce::Image::ARGB, 50, 30, true);
    laftest::RecordingContext context (image);
    juce::Graphics g (context);
    RatioSelector::drawButton (g, { 0.0f, 0.0f, 50.0f, 30.0f }, "ALL", false);

    ASSERT_EQ (context.fonts.size(), 1u);  // set once for the three passes
    for (const auto& font : context.fonts)
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 11.0f);
        EXPECT_TRUE (font.isBold());
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);
    }
}
