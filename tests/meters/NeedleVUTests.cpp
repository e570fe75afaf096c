#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "PixelsAndBlocks.h"
#include "Processor/KorvexAudioProcessor.h"
#include "TestWindow.h"

#include <cmath>
#include <limits>

using namespace korvex;

namespace
{
constexpr float degrees = 180.0f / juce::MathConstants<float>::pi;

class NeedleVU : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter.setMode (KorvexNeedleVU::inputMode);
    }

    void setPower (bool on)
    {
        processor.parameterState.getParameter ("power")->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    void setFeeds (float inDb, float grDb, float outDb)
    {
        processor.meterFeeds.publish ({ inDb, outDb, grDb, 0.0f });
    }

    // Frames of the clock, driven by hand: the message loop is never pumped here.
    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            clock.tick();
    }

    // Where the needle stands, as a screen reader reads it.
    float needleDb() { return (float) test::readingOf (meter); }

    static juce::Image render (KorvexNeedleVU& m) { return test::paintedAlone (m); }

    juce::Image render() { return render (meter); }

    // What a meter made now, in `mode` at the given size, paints before its first frame.
    juce::Image renderFresh (int mode, int width = 390, int height = 246)
    {
        DisplayClock otherClock;
        KorvexNeedleVU fresh (processor, otherClock);
        fresh.setMode (mode);
        fresh.setSize (width, height);
        return render (fresh);
    }

    KorvexAudioProcessor processor;
    DisplayClock clock;
    KorvexNeedleVU meter { processor, clock };
    test::TestWindow window { meter, 390, 246 };
};

// Brightest red channel in an area: the amber and red ink of the dial.
int maxRed (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
    return best;
}
} // namespace

TEST_F (NeedleVU, ConstructionStartsInInputModeAtRestAndStepsWithItsClock)
{
    DisplayClock ownClock;
    KorvexNeedleVU fresh (processor, ownClock);
    test::TestWindow freshWindow (fresh, 390, 246);
    EXPECT_EQ (fresh.getMode(), KorvexNeedleVU::inputMode);
    EXPECT_EQ (test::readingOf (fresh), -24.0);

    // Still at rest: a frame with silent feeds leaves it where it is.
    ownClock.tick();
    EXPECT_EQ (test::readingOf (fresh), -24.0);

    // Frames of another clock do not move it; its own clock's do, one step each.
    setFeeds (0.0f, 0.0f, 0.0f);
    tick (3);
    EXPECT_EQ (test::readingOf (fresh), -24.0);
    ownClock.tick();
    EXPECT_NEAR (test::readingOf (fresh), -22.13, 0.005);
}

TEST_F (NeedleVU, StepFromRestToZeroFollowsTheSpringAndSnapsWithoutOvershoot)
{
    setFeeds (0.0f, 0.0f, 0.0f);

    tick (1);
    EXPECT_NEAR (needleDb(), -22.13f, 0.005f);

    tick (9);
    EXPECT_NEAR (needleDb(), -3.90f, 0.005f);

    float previous = needleDb();
    for (int t = 11; t <= 32; ++t)
    {
        tick (1);
        EXPECT_LT (needleDb(), 0.0f) << "tick " << t;
        EXPECT_GE (needleDb(), previous) << "tick " << t;
        previous = needleDb();
    }

    tick (1);
    EXPECT_EQ (needleDb(), 0.0f) << "snapped at the 33rd tick";

    tick (100);
    EXPECT_EQ (needleDb(), 0.0f) << "no jitter once snapped";
}

TEST_F (NeedleVU, FeedsBeyondTheScaleSettleOnTheStops)
{
    struct Case { int mode; float in, gr, out, expected; };
    const Case cases[] {
        { KorvexNeedleVU::inputMode,          6.0f, 0.0f, -100.0f,   3.0f },
        { KorvexNeedleVU::inputMode,        -40.0f, 0.0f, -100.0f, -24.0f },
        { KorvexNeedleVU::inputMode,       -100.0f, 0.0f,    0.0f, -24.0f },
        { KorvexNeedleVU::outputMode,      -100.0f, 0.0f,   12.0f,   3.0f },
        { KorvexNeedleVU::outputMode,        12.0f, 0.0f,  -60.0f, -24.0f },
        { KorvexNeedleVU::gainReductionMode,  0.0f, 30.0f,   0.0f,  24.0f },
        { KorvexNeedleVU::gainReductionMode,  0.0f, -5.0f,   0.0f,   0.0f },
        { KorvexNeedleVU::gainReductionMode,  0.0f, 10.0f,   0.0f,  10.0f },
    };

    for (const auto& c : cases)
    {
        meter.setMode (c.mode);
        setFeeds (c.in, c.gr, c.out);
        tick (120);
        EXPECT_EQ (needleDb(), c.expected) << "mode " << c.mode << " in " << c.in << " gr " << c.gr
                                                    << " out " << c.out;
        EXPECT_GE (needleDb(), meter.getMode() == 1 ? 0.0f : -24.0f);
    }
}

TEST_F (NeedleVU, PowerOffSinksTheNeedleToRestWhileFeedsCarrySignal)
{
    struct Case { int mode; float rest; };
    const Case cases[] { { KorvexNeedleVU::inputMode, -24.0f },
                         { KorvexNeedleVU::gainReductionMode, 0.0f },
                         { KorvexNeedleVU::outputMode, -24.0f } };

    for (const auto& c : cases)
    {
        setPower (true);
        meter.setMode (c.mode);
        setFeeds (-2.0f, 12.0f, -1.0f);
        tick (120);
        ASSERT_NE (needleDb(), c.rest);

        setPower (false);
        tick (120);
        EXPECT_EQ (needleDb(), c.rest) << "mode " << c.mode;
        tick (1);
        EXPECT_EQ (needleDb(), c.rest) << "mode " << c.mode << ": still, not passing through";
    }
}

TEST_F (NeedleVU, SetModeRestartsFromTheNewRestPositionAndRisesFromThere)
{
    meter.setMode (KorvexNeedleVU::outputMode);
    setFeeds (0.0f, 9.0f, 3.0f);
    tick (120);
    ASSERT_EQ (needleDb(), 3.0f);
    render();

    // At rest on the new scale, its face painted for the new mode.
    meter.setMode (KorvexNeedleVU::gainReductionMode);
    EXPECT_EQ (needleDb(), 0.0f);
    EXPECT_TRUE (test::samePixels (render(), renderFresh (KorvexNeedleVU::gainReductionMode)));

    // From the left stop up to the reduction, never swinging down from the old level position.
    float previous = 0.0f;
    for (int t = 0; t < 120; ++t)
    {
        tick (1);
        EXPECT_GE (needleDb(), previous);
        EXPECT_LE (needleDb(), 9.0f);
        previous = needleDb();
    }
    EXPECT_EQ (needleDb(), 9.0f);

    // The same mode again still resets the needle (a second click on the selected button).
    meter.setMode (KorvexNeedleVU::gainReductionMode);
    EXPECT_EQ (needleDb(), 0.0f);
}

TEST_F (NeedleVU, ANotANumberFeedLeavesTheNeedleUsable)
{
    setFeeds (std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    tick (10);
    EXPECT_FALSE (std::isnan (needleDb()));
    setFeeds (0.0f, 0.0f, 0.0f);
    tick (120);
    EXPECT_EQ (needleDb(), 0.0f);
}

TEST (NeedleVUScale, ValuesMapToTheirAngles)
{
    struct Case { int mode; float value; float expectedDegrees; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] {
        { KorvexNeedleVU::inputMode, -24.0f, -50.0f },   { KorvexNeedleVU::inputMode, -40.0f, -50.0f },
        { KorvexNeedleVU::inputMode, -12.0f, -34.0f },   { KorvexNeedleVU::inputMode, -1.5f, -6.5f },
        { KorvexNeedleVU::inputMode, 0.0f, 0.0f },       { KorvexNeedleVU::inputMode, 2.5f, 38.0f },
        { KorvexNeedleVU::inputMode, 6.0f, 46.0f },      { KorvexNeedleVU::outputMode, 1.0f, 15.0f },
        { KorvexNeedleVU::gainReductionMode, 0.0f, -50.0f }, { KorvexNeedleVU::gainReductionMode, 3.5f, -32.5f },
        { KorvexNeedleVU::gainReductionMode, 12.0f, 0.0f },  { KorvexNeedleVU::gainReductionMode, 30.0f, 46.0f },
        { KorvexNeedleVU::gainReductionMode, -3.0f, -50.0f }, { KorvexNeedleVU::inputMode, nan, 46.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (KorvexNeedleVU::angleForValue (c.mode, c.value) * degrees, c.expectedDegrees, 1.0e-4f)
            << "mode " << c.mode << " value " << c.value;
}

TEST (NeedleVUScale, LegendStripHeightFollowsTheComponentHeight)
{
    const std::pair<int, int> cases[] { { 100, 34 }, { 226, 34 }, { 227, 34 }, { 246, 36 },
                                        { 293, 43 }, { 294, 44 }, { 600, 44 } };
    for (auto [height, strip] : cases)
        EXPECT_EQ (KorvexNeedleVU::legendStripHeight (height), strip) << "height " << height;
}

TEST (NeedleVUScale, LegendValuesPrintWithOneDecimalOrDashes)
{
    const std::pair<float, const char*> cases[] { { -100.0f, "-100.0" }, { -118.9f, "-118.9" }, { -119.0f, "--" },
                                                  { -150.0f, "--" },     { -12.34f, "-12.3" },  { 6.02f, "6.0" },
                                                  { 0.0f - 3.5f, "-3.5" }, { 0.0f - 0.0f, "0.0" }, { -0.0f, "0.0" } };
    for (auto [value, text] : cases)
        EXPECT_EQ (KorvexNeedleVU::formatLegendValue (value), juce::String (text)) << value;
}

TEST (NeedleVUScale, GeometryAtTheEditorSize)
{
    const auto d = KorvexNeedleVU::dialGeometryFor (390, 246);
    EXPECT_EQ (d.face, juce::Rectangle<int> (0, 0, 390, 210));
    EXPECT_FLOAT_EQ (d.cx, 195.0f);
    EXPECT_FLOAT_EQ (d.pivotY, 181.0f);
    EXPECT_FLOAT_EQ (d.radius, 144.0f);
    EXPECT_FLOAT_EQ (d.tickFontHeight, 13.0f);
    EXPECT_FLOAT_EQ (d.needleLength, 132.48f);
    EXPECT_FLOAT_EQ (d.hubRadius, 13.0f);
    EXPECT_EQ (d.grainDots, 934);
    EXPECT_EQ (KorvexNeedleVU::hubLogoRectangle (d, 878, 750), juce::Rectangle<int> (184, 171, 23, 20));
}

// The dial's face is drawn once and kept: whatever changed between two paints, the next paint
// shows what a meter made in the new state shows.
TEST_F (NeedleVU, PaintedFaceFollowsSizeModeAndPower)
{
    const auto lit = render();
    EXPECT_TRUE (test::samePixels (lit, renderFresh (KorvexNeedleVU::inputMode)));

    setPower (false);
    setPower (true);
    EXPECT_TRUE (test::samePixels (render(), lit)) << "power toggled twice between paints";

    setPower (false);
    const auto dark = render();
    EXPECT_FALSE (test::samePixels (dark, lit));
    EXPECT_TRUE (test::samePixels (dark, renderFresh (KorvexNeedleVU::inputMode)));
    EXPECT_TRUE (test::samePixels (render(), dark));

    meter.setMode (KorvexNeedleVU::gainReductionMode);
    const auto reduction = render();
    EXPECT_FALSE (test::samePixels (reduction, dark));
    EXPECT_TRUE (test::samePixels (reduction, renderFresh (KorvexNeedleVU::gainReductionMode)));

    meter.setSize (300, 200);
    EXPECT_TRUE (test::samePixels (render(), renderFresh (KorvexNeedleVU::gainReductionMode, 300, 200)));

    setPower (true);
    EXPECT_TRUE (test::samePixels (render(), renderFresh (KorvexNeedleVU::gainReductionMode, 300, 200)));
}

TEST_F (NeedleVU, TooSmallToDrawPaintsNothingAndKeepsTheBookkeeping)
{
    meter.setSize (9, 200);
    setPower (false);
    const auto image = render();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // Back at a drawable size the face is drawn for the state of that moment.
    meter.setSize (390, 246);
    EXPECT_TRUE (test::samePixels (render(), renderFresh (KorvexNeedleVU::inputMode)));
    setPower (true);
    EXPECT_TRUE (test::samePixels (render(), renderFresh (KorvexNeedleVU::inputMode)));
}

TEST_F (NeedleVU, PowerOffDimsTheScaleAndLegend)
{
    setFeeds (-6.0f, 3.0f, -7.5f);
    const auto lit = render();
    setPower (false);
    const auto dim = render();

    // Tick labels above the scale and the value row of the legend.
    const juce::Rectangle<int> scaleArea (20, 10, 350, 40);
    const juce::Rectangle<int> legendValues (6, 224, 380, 18);
    EXPECT_GT (maxRed (lit, scaleArea), 200);
    EXPECT_LT (maxRed (dim, scaleArea), 60);
    EXPECT_GT (maxRed (lit, legendValues), 200);
    EXPECT_LT (maxRed (dim, legendValues), 60);
}

TEST_F (NeedleVU, HubLogoIsOptional)
{
    meter.setHubLogo ({});
    const auto plain = render();

    juce::Image logo (juce::Image::ARGB, 878, 750, true);
    logo.clear (logo.getBounds(), juce::Colours::white);
    meter.setHubLogo (logo);
    const auto withLogo = render();

    // The plain hub is the dark 0xFF16191B disc; the logo whitens its centre.
    const auto centre = juce::Point<int> (195, 181);
    EXPECT_LT (plain.getPixelAt (centre.x, centre.y).getBrightness(), 0.2f);
    EXPECT_GT (withLogo.getPixelAt (centre.x, centre.y).getBrightness(), 0.6f);
}

// The spring and damper alone: a step from the left stop to 0 dB.
TEST (NeedleBallistics, StepFromRestToZeroAcceleratesThenSnapsStill)
{
    NeedleBallistics needle;
    needle.reset (-24.0f);

    needle.step (0.0f);
    EXPECT_NEAR (needle.position, -22.13f, 0.005f);
    EXPECT_NEAR (needle.velocity, 112.0f, 0.001f);

    for (int t = 2; t <= 32; ++t)
    {
        needle.step (0.0f);
        ASSERT_LT (needle.position, 0.0f) << "step " << t;
        ASSERT_GE (needle.velocity, 0.0f) << "step " << t;
    }

    needle.step (0.0f);
    EXPECT_EQ (needle.position, 0.0f) << "snapped at the 33rd step";
    EXPECT_EQ (needle.velocity, 0.0f);

    for (int t = 0; t < 100; ++t)
        needle.step (0.0f);
    EXPECT_EQ (needle.position, 0.0f);
    EXPECT_EQ (needle.velocity, 0.0f);
}

TEST (NeedleVUColours, NeedleIsIvoryAndGreyWithoutPower)
{
    EXPECT_EQ (KorvexNeedleVU::needleColour (true).getARGB(), 0xFFF4E9C8u);
    EXPECT_EQ (KorvexNeedleVU::needleColour (false).getARGB(), 0xFF3D3A32u);
}

#if KORVEX_HAS_BINARY_ASSETS
TEST (NeedleVUHubLogo, LoadsTheSilverMonogramFromTheBuiltInArt)
{
    const auto logo = KorvexNeedleVU::loadHubLogo();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 878);
    EXPECT_EQ (logo.getHeight(), 750);
    EXPECT_TRUE (logo.hasAlphaChannel());
}
#endif

// The legend prints the loudest of each feed since its figures last changed, ten times a second:
// a one-frame peak among quiet frames shows as that peak, and frames in between paint nothing.
TEST_F (NeedleVU, LegendHoldsTheLoudestValuesAndChangesTenTimesASecond)
{
    KorvexAudioProcessor steadyProcessor;
    DisplayClock steadyClock;
    KorvexNeedleVU steady (steadyProcessor, steadyClock);
    steady.setSize (390, 246);

    const auto legendOf = [] (KorvexNeedleVU& m)
    {
        const auto strip = KorvexNeedleVU::legendStripHeight (m.getHeight());
        return render (m).getClippedImage ({ 0, m.getHeight() - strip, m.getWidth(), strip });
    };

    // One legend period: -3 dB in, 6 dB of reduction, -9 dB out in the second frame only.
    const float peaks[] { -30.0f, -3.0f, -30.0f, -30.0f, -30.0f, -30.0f };
    for (const auto inDb : peaks)
    {
        const auto loud = inDb > -10.0f;
        setFeeds (inDb, loud ? 6.0f : 1.0f, loud ? -9.0f : -36.0f);
        steadyProcessor.meterFeeds.publish ({ -3.0f, -9.0f, 6.0f, 0.0f });
        tick (1);
        steadyClock.tick();
    }
    EXPECT_TRUE (test::samePixels (legendOf (meter), legendOf (steady)))
        << "the legend should show the period's loudest figures";

    // Figures that change every frame: the legend columns are painted at most once per period.
    window.clearRequests();
    for (int frame = 0; frame < 60; ++frame)
    {
        setFeeds (-20.0f + 0.1f * (float) frame, 2.0f + 0.1f * (float) frame, -25.0f + 0.1f * (float) frame);
        tick (1);
    }
    const auto legendTop = meter.getHeight() - KorvexNeedleVU::legendStripHeight (meter.getHeight());
    int legendRequests = 0;
    for (const auto& area : window.requests())
        if (area.getY() >= legendTop)
            ++legendRequests;
    EXPECT_GE (legendRequests, 9);
    EXPECT_LE (legendRequests, 3 * 10) << "three columns, ten updates in a second at most";
}

// What a frame asks to have painted again covers every pixel the frame changed, wherever the
// needle swings (a missed pixel would leave a trail of the old needle in the window).
TEST_F (NeedleVU, RepaintRequestsCoverEveryPixelAFrameChanges)
{
    meter.setMode (KorvexNeedleVU::gainReductionMode);
    tick (2);

    const float targets[] { 24.0f, 0.0f, 12.0f, 3.0f, 18.0f };
    int framesChecked = 0;

    for (const auto target : targets)
    {
        for (int frame = 0; frame < 40; ++frame)
        {
            setFeeds (-10.0f, target, -10.0f);
            const auto before = render();
            window.clearRequests();
            tick (1);
            const auto after = render();

            const auto missed = test::changedOutside (before, after, window.requests());
            ASSERT_FALSE (missed.has_value())
                << "pixel " << missed->toString() << " changed but was not asked for (target " << target
                << " dB, frame " << frame << ")";

            ++framesChecked;
        }
    }

    EXPECT_EQ (framesChecked, 200);
}

// Upright, the blade spans no width at all; its box (what the needle paints and asks to have
// repainted) must still reach its tip, or the blade is cut down to the hub.
TEST_F (NeedleVU, AnUprightNeedleIsDrawnWhole)
{
    meter.setMode (KorvexNeedleVU::gainReductionMode);
    const auto bladePixels = [this] (float grDb)
    {
        setFeeds (-10.0f, grDb, -10.0f);
        tick (120);
        const auto image = render();
        int count = 0;
        for (int y = 0; y < image.getHeight() - KorvexNeedleVU::legendStripHeight (image.getHeight()); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() > 190 && p.getBlue() > 140)
                    ++count;
        return count;
    };

    const auto upright = bladePixels (12.0f);
    for (const auto leaning : { 11.0f, 13.0f })
        EXPECT_GT (upright, bladePixels (leaning) * 3 / 4) << "upright against " << leaning << " dB";
}
