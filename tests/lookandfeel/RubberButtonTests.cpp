/*
 * Tests KorvexRubberButton, a latching button whose pad colour depends on its toggle and held
 * state and which scatters 40 faint speckle dots over the pad. The dot positions come from
 * juce::Random seeded with a hash of the caption's code points, h = 31h + c wrapping like a signed
 * int. paintButton sets a button state, paints into an image through a laftest::RecordingContext
 * and can hand that recorder back so tests can inspect recorded fills and fonts. speckleFor and
 * paintsSpeckleOf recompute the expected dots from a seed and compare them with what was painted.
 * The rest checks geometry at 66 × 42, the one-pixel sink while held, colours per state, hover,
 * latching and the caption font.
 */
#include <gtest/gtest.h>

#include "LafTestSupport.h"
#include "LookAndFeel/KorvexRubberButton.h"

using namespace korvex;

using laftest::brightness;
using laftest::channelDistance;

namespace
{
// Filled first in each painting so transparent parts of the button show a known colour.
const juce::Colour panel (0xFF505050);

// The recorder is handed out only when both `recorder` and `keep` are given. The raw pointer stays
// valid just as long as the caller's `keep` owns the context, and with either one null the context
// dies on return.
juce::Image paintButton (KorvexRubberButton& button, juce::Button::ButtonState state,
                         laftest::RecordingContext** recorder = nullptr,
                         std::unique_ptr<laftest::RecordingContext>* keep = nullptr)
{
    button.setState (state);
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    auto context = std::make_unique<laftest::RecordingContext> (image);
    {
        // Scoped so the Graphics is destroyed before the context is moved out to the caller.
        juce::Graphics g (*context);
        g.fillAll (panel);
        button.paintEntireComponent (g, true);
    }
    if (recorder != nullptr && keep != nullptr)
    {
        *recorder = context.get();
        *keep = std::move (context);
    }
    return image;
}
// The 40 speckle dots of a pad at rest, as a generator with `seed` places them.
std::vector<juce::Point<float>> speckleFor (int seed, float padWidth, float padHeight)
{
    // Two floats are drawn per dot, x then y. Swapping them, or the order of calls, gives a
    // different pattern.
    juce::Random rng (seed);
    std::vector<juce::Point<float>> dots;
    for (int i = 0; i < 40; ++i)
    {
        const auto u1 = rng.nextFloat();
        const auto u2 = rng.nextFloat();
        // 1.5 is the pad's origin at rest, and the pad size scales each unit float.
        dots.push_back ({ 1.5f + u1 * padWidth, 1.5f + u2 * padHeight });
    }
    return dots;
}

// Whether the button, painted at rest at the window's size, shows the speckle of `seed`.
bool paintsSpeckleOf (KorvexRubberButton& button, int seed)
{
    // At 66 × 42 the pad is 63 × 39 from (1.5, 1.5), which matches the arguments to speckleFor
    // below.
    button.setSize (66, 42);
    laftest::RecordingContext* recorder = nullptr;
    std::unique_ptr<laftest::RecordingContext> keep;
    paintButton (button, juce::Button::buttonNormal, &recorder, &keep);

    std::vector<juce::Point<float>> painted;
    // Speckle dots are told apart from other small fills by their width of about 1.1.
    for (const auto& f : recorder->smallPathFills)
        if (std::abs (f.area.getWidth() - 1.1f) < 0.05f)
            painted.push_back (f.area.getPosition());

    const auto expected = speckleFor (seed, 63.0f, 39.0f);
    // Both the count and the order of the dots must match, since each dot is compared with the one
    // at the same index.
    if (painted.size() != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (painted[i].getDistanceFrom (expected[i]) > 0.01f)
            return false;
    return true;
}
} // namespace

// Each seed is the caption hash. For "Clip": ((67 × 31 + 108) × 31 + 105) × 31 + 112 = 2103152,
// and the empty caption gives 0. Checking seed + 1 proves the match is not accidental.
TEST (RubberButton, SpeckleSeedIsTheCaptionsCodePointHash)
{
    const struct
    {
        juce::String caption;
        int seed;
    } cases[] = { { "Clip", 2103152 },
                  { "Limit", 73423771 },
                  { "", 0 },
                  // code points, not UTF-8 bytes: e-acute counts as 233
                  { juce::String (juce::CharPointer_UTF8 ("Cl\xc3\xa9")), (67 * 31 + 108) * 31 + 233 } };

    for (const auto& c : cases)
    {
        KorvexRubberButton button (c.caption);
        EXPECT_TRUE (paintsSpeckleOf (button, c.seed)) << c.caption;
        EXPECT_FALSE (paintsSpeckleOf (button, c.seed + 1)) << c.caption;
        EXPECT_EQ (button.getButtonText(), c.caption);
        EXPECT_EQ (button.getName(), c.caption);
        // Clicking toggles the state, which makes the button a latch.
        EXPECT_TRUE (button.getClickingTogglesState());
    }
}

TEST (RubberButton, LongCaptionHashWrapsLikeSignedInt)
{
    // Worked by hand with h = 31 h + c modulo 2^32.
    juce::uint32 h = 0;
    // Unsigned arithmetic wraps without overflow; casting to int afterwards gives the same bits a
    // wrapping signed hash would.
    for (auto c : juce::String ("All Buttons In"))
        h = 31u * h + (juce::uint32) c;
    KorvexRubberButton button ("All Buttons In");
    EXPECT_TRUE (paintsSpeckleOf (button, (int) h));
}

// The first argument is the toggle (engaged) state and the second is held: the tests below expect
// the A47114 pair while engaged and the 835A10 pair engaged and held.
TEST (RubberButton, PadColours)
{
    EXPECT_EQ (KorvexRubberButton::padColour (true, false).getARGB(), 0xFFA47114u);
    EXPECT_EQ (KorvexRubberButton::padColour (false, false).getARGB(), 0xFF232527u);
    EXPECT_EQ (KorvexRubberButton::padColour (true, true).getARGB(), 0xFF835A10u);
    EXPECT_EQ (KorvexRubberButton::padColour (false, true).getARGB(), 0xFF1C1D1Fu);
}

// A "Clip" button at 66 × 42, untoggled unless a test sets it.
class RubberButtonPaint : public ::testing::Test
{
protected:
    void SetUp() override { button.setSize (66, 42); }

    KorvexRubberButton button { "Clip" };
};

// The speckle colour is fixed at 0x0D000000. Holding the pad shifts every dot down one pixel along
// with it.
TEST_F (RubberButtonPaint, SpecklesFollowTheCaptionSeedAndMoveWithThePad)
{
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonDown })
    {
        laftest::RecordingContext* rec = nullptr;
        std::unique_ptr<laftest::RecordingContext> keep;
        paintButton (button, state, &rec, &keep);

        // Pad (1.5, d, 63, 39) with d = 1.5, or 2.5 while held.
        const auto d = state == juce::Button::buttonDown ? 2.5f : 1.5f;
        ASSERT_EQ (rec->smallPathFills.size(), 40u);
        // An independent generator with the "Clip" hash, checking the dot positions without
        // relying on juce::Random.
        laftest::ReferenceLcg ref (2103152);
        for (size_t i = 0; i < 40; ++i)
        {
            const auto u1 = ref.nextFloat(), u2 = ref.nextFloat();
            const auto& f = rec->smallPathFills[i];
            EXPECT_NEAR (f.area.getX(), 1.5f + u1 * 63.0f, 1e-3f) << i;
            EXPECT_NEAR (f.area.getY(), d + u2 * 39.0f, 1e-3f) << i;
            EXPECT_NEAR (f.area.getWidth(), 1.1f, 1e-3f);
            EXPECT_EQ (f.colour.getARGB(), 0x0D000000u);
        }
    }
}

TEST_F (RubberButtonPaint, HeldPadSinksOnePixelWhileShadowAndCaptionStay)
{
    KorvexRubberButton blank ("");  // no caption, so the whole pad can be compared
    blank.setSize (66, 42);
    blank.setToggleState (true, juce::dontSendNotification);
    const auto up = paintButton (blank, juce::Button::buttonNormal);
    const auto held = paintButton (blank, juce::Button::buttonDown);

    // Inside the pad, the held picture is the released one one row lower and darker: compare
    // the darkening through the pad colours rather than pixel for pixel.
    const auto padUp = up.getPixelAt (33, 20), padHeld = held.getPixelAt (33, 21);
    // The pad centre, sampled one row lower in the held image to follow the pad's sink.
    EXPECT_LE (channelDistance (padUp, juce::Colour (0xFFA47114)), 3);
    EXPECT_LE (channelDistance (padHeld, juce::Colour (0xFF835A10)), 3);

    // The rim's bottom edge moves down one row: find the darkest row near the bottom, centre column.
    auto darkestRowNearBottom = [] (const juce::Image& image) {
        int best = -1;
        float lowest = 1000.0f;
        // The search starts at row 30 so that only the bottom of the rim is considered.
        for (int y = 30; y < image.getHeight(); ++y)
            if (brightness (image.getPixelAt (33, y)) < lowest)
            {
                lowest = brightness (image.getPixelAt (33, y));
                best = y;
            }
        return best;
    };
    EXPECT_EQ (darkestRowNearBottom (held), darkestRowNearBottom (up) + 1);
    // The drop shadow at the very top row stays where it is.
    EXPECT_EQ (up.getPixelAt (33, 0), held.getPixelAt (33, 0));

    // With a caption, its top row is the same whether held or not (ties-to-even rounding).
    button.setToggleState (true, juce::dontSendNotification);
    // Takes the first row with a pixel brighter than 150 as the top of the caption.
    auto captionTop = [] (const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (brightness (image.getPixelAt (x, y)) > 150.0f)
                    return y;
        return -1;
    };
    const auto captionUp = captionTop (paintButton (button, juce::Button::buttonNormal));
    ASSERT_GT (captionUp, 0);
    EXPECT_EQ (captionTop (paintButton (button, juce::Button::buttonDown)), captionUp);
}

// Hover paints exactly the same pixels as the normal state.
TEST_F (RubberButtonPaint, HoverChangesNothing)
{
    EXPECT_TRUE (laftest::sameImage (paintButton (button, juce::Button::buttonNormal),
                                     paintButton (button, juce::Button::buttonOver)));
}

TEST_F (RubberButtonPaint, EngagedIsAmberWithBrightCaptionDisengagedIsGreyWithDimCaption)
{
    auto brightestPixel = [] (const juce::Image& image) {
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (brightness (image.getPixelAt (x, y)) > brightness (best))
                    best = image.getPixelAt (x, y);
        return best;
    };

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintButton (button, juce::Button::buttonNormal);
    // (8, 30) lies on the pad clear of the caption, so it shows the pure pad colour.
    EXPECT_LE (channelDistance (on.getPixelAt (8, 30), juce::Colour (0xFFA47114)), 3);
    EXPECT_LE (channelDistance (brightestPixel (on), juce::Colour (KorvexColours::textBright)), 2);

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = paintButton (button, juce::Button::buttonNormal);
    EXPECT_LE (channelDistance (off.getPixelAt (8, 30), juce::Colour (0xFF232527)), 3);
    EXPECT_LE (channelDistance (brightestPixel (off), juce::Colour (KorvexColours::textDim)), 2);
}

// triggerClick posts its click asynchronously, so the message loop has to run before the toggle
// state changes.
TEST_F (RubberButtonPaint, ClickTogglesTheLatch)
{
    EXPECT_FALSE (button.getToggleState());
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (button.getToggleState());
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (RubberButtonPaint, PadAndCaptionGeometryAt66By42)
{
    // Shadow (0.5, 0.5, 65, 41); pad 63 x 39 from (1.5, 1.5), or (1.5, 2.5) while held; caption
    // bold, 0.24 x 39 = 9.36 high, kerning 0.1.
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonDown })
    {
        laftest::RecordingContext* rec = nullptr;
        std::unique_ptr<laftest::RecordingContext> keep;
        paintButton (button, state, &rec, &keep);

        const auto padTop = state == juce::Button::buttonDown ? 2.5f : 1.5f;
        ASSERT_GE (rec->pathFills.size(), 3u);  // background, shadow, pad (then the rim's stroke)
        auto near = [] (juce::Rectangle<float> a, juce::Rectangle<float> b) {
            return std::abs (a.getX() - b.getX()) < 1e-3f && std::abs (a.getY() - b.getY()) < 1e-3f
                   && std::abs (a.getWidth() - b.getWidth()) < 1e-3f && std::abs (a.getHeight() - b.getHeight()) < 1e-3f;
        };
        bool shadowSeen = false, padSeen = false;
        for (const auto& f : rec->pathFills)
        {
            // The shadow is 50% black and 1 px larger than the pad on each side.
            shadowSeen |= near (f.area, { 0.5f, 0.5f, 65.0f, 41.0f }) && f.colour.getARGB() == 0x80000000u;
            padSeen |= near (f.area, { 1.5f, padTop, 63.0f, 39.0f })
                       && f.colour == KorvexRubberButton::padColour (false, state == juce::Button::buttonDown);
        }
        EXPECT_TRUE (shadowSeen);
        EXPECT_TRUE (padSeen);

        ASSERT_FALSE (rec->fonts.empty());
        // The last font set is taken to be the caption's.
        const auto& font = rec->fonts.back();
        EXPECT_NEAR (font.getHeight(), 9.36f, 1e-4f);
        EXPECT_TRUE (font.isBold());
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f);
    }
}

// At 80 tall, 0.24 of the pad height would exceed 11 (at 66 × 42 it is 0.24 × 39 = 9.36), so the
// recorded height shows the cap.
TEST_F (RubberButtonPaint, CaptionHeightIsCappedAtEleven)
{
    button.setSize (90, 80);
    laftest::RecordingContext* rec = nullptr;
    std::unique_ptr<laftest::RecordingContext> keep;
    paintButton (button, juce::Button::buttonNormal, &rec, &keep);
    ASSERT_FALSE (rec->fonts.empty());
    EXPECT_FLOAT_EQ (rec->fonts.back().getHeight(), 11.0f);
}
