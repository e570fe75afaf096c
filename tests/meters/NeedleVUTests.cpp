#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "Processor/KorvexAudioProcessor.h"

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
        // The timer is driven by hand below; the message loop is never pumped here.
        meter.stopTimer();
        meter.setSize (390, 246);
    }

    void setPower (bool on)
    {
        processor.parameterState.getParameter ("power")->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    void setFeeds (float inDb, float grDb, float outDb)
    {
        processor.meterInputDb = inDb;
        processor.meterGainReductionDb = grDb;
        processor.meterOutputDb = outDb;
    }

    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback();
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    }

    KorvexAudioProcessor processor;
    KorvexNeedleVU meter { processor };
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

TEST_F (NeedleVU, ConstructionStartsInInputModeAtRestWithTimerRunning)
{
    KorvexNeedleVU fresh (processor);
    EXPECT_EQ (fresh.getMode(), KorvexNeedleVU::inputMode);
    EXPECT_EQ (fresh.getNeedleDb(), -24.0f);
    EXPECT_EQ (fresh.getNeedleVelocity(), 0.0f);
    EXPECT_TRUE (fresh.isCacheDirty());
    EXPECT_TRUE (fresh.isTimerRunning());
    EXPECT_EQ (fresh.getTimerInterval(), 16);
}

TEST_F (NeedleVU, StepFromRestToZeroFollowsTheSpringAndSnapsWithoutOvershoot)
{
    setFeeds (0.0f, 0.0f, 0.0f);

    tick (1);
    EXPECT_NEAR (meter.getNeedleDb(), -22.13f, 0.005f);
    EXPECT_NEAR (meter.getNeedleVelocity(), 112.0f, 0.001f);

    tick (9);
    EXPECT_NEAR (meter.getNeedleDb(), -3.90f, 0.005f);

    float previous = meter.getNeedleDb();
    for (int t = 11; t <= 32; ++t)
    {
        tick (1);
        EXPECT_LT (meter.getNeedleDb(), 0.0f) << "tick " << t;
        EXPECT_GE (meter.getNeedleDb(), previous) << "tick " << t;
        previous = meter.getNeedleDb();
    }

    tick (1);
    EXPECT_EQ (meter.getNeedleDb(), 0.0f) << "snapped at the 33rd tick";
    EXPECT_EQ (meter.getNeedleVelocity(), 0.0f);

    tick (100);
    EXPECT_EQ (meter.getNeedleDb(), 0.0f) << "no jitter once snapped";
    EXPECT_EQ (meter.getNeedleVelocity(), 0.0f);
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
        EXPECT_EQ (meter.getNeedleDb(), c.expected) << "mode " << c.mode << " in " << c.in << " gr " << c.gr
                                                    << " out " << c.out;
        EXPECT_GE (meter.getNeedleDb(), meter.getMode() == 1 ? 0.0f : -24.0f);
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
        ASSERT_NE (meter.getNeedleDb(), c.rest);

        setPower (false);
        tick (120);
        EXPECT_EQ (meter.getNeedleDb(), c.rest) << "mode " << c.mode;
        EXPECT_EQ (meter.getNeedleVelocity(), 0.0f);
    }
}

TEST_F (NeedleVU, SetModeRestartsFromTheNewRestPositionAndRisesFromThere)
{
    meter.setMode (KorvexNeedleVU::outputMode);
    setFeeds (0.0f, 9.0f, 3.0f);
    tick (120);
    ASSERT_EQ (meter.getNeedleDb(), 3.0f);
    render();
    ASSERT_FALSE (meter.isCacheDirty());

    meter.setMode (KorvexNeedleVU::gainReductionMode);
    EXPECT_EQ (meter.getNeedleDb(), 0.0f);
    EXPECT_EQ (meter.getNeedleVelocity(), 0.0f);
    EXPECT_TRUE (meter.isCacheDirty());

    // From the left stop up to the reduction, never swinging down from the old level position.
    float previous = 0.0f;
    for (int t = 0; t < 120; ++t)
    {
        tick (1);
        EXPECT_GE (meter.getNeedleDb(), previous);
        EXPECT_LE (meter.getNeedleDb(), 9.0f);
        previous = meter.getNeedleDb();
    }
    EXPECT_EQ (meter.getNeedleDb(), 9.0f);

    // The same mode again still resets the needle (a second click on the selected button).
    meter.setMode (KorvexNeedleVU::gainReductionMode);
    EXPECT_EQ (meter.getNeedleDb(), 0.0f);
}

TEST_F (NeedleVU, ANotANumberFeedLeavesTheNeedleUsable)
{
    setFeeds (std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    tick (10);
    EXPECT_FALSE (std::isnan (meter.getNeedleDb()));
    setFeeds (0.0f, 0.0f, 0.0f);
    tick (120);
    EXPECT_EQ (meter.getNeedleDb(), 0.0f);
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

TEST_F (NeedleVU, GeometryAtTheEditorSize)
{
    EXPECT_EQ (meter.getFaceBounds(), juce::Rectangle<int> (0, 0, 390, 210));

    const auto d = meter.getDialGeometry();
    EXPECT_FLOAT_EQ (d.cx, 195.0f);
    EXPECT_FLOAT_EQ (d.pivotY, 181.0f);
    EXPECT_FLOAT_EQ (d.radius, 144.0f);
    EXPECT_FLOAT_EQ (d.tickFontHeight, 13.0f);
    EXPECT_FLOAT_EQ (d.needleLength, 132.48f);
    EXPECT_FLOAT_EQ (d.hubRadius, 13.0f);
    EXPECT_EQ (d.grainDots, 934);
    EXPECT_EQ (KorvexNeedleVU::hubLogoRectangle (d, 878, 750), juce::Rectangle<int> (184, 171, 23, 20));
}

TEST_F (NeedleVU, StaticFaceIsRebuiltOnlyForSizeModeOrPowerChanges)
{
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 1);
    EXPECT_FALSE (meter.isCacheDirty());

    setFeeds (-3.0f, 4.0f, -6.0f);
    tick (5);
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 1) << "needle motion reuses the face";

    setPower (false);
    setPower (true);
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 1) << "power toggled twice between paints";

    setPower (false);
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 2);
    EXPECT_FALSE (meter.getCachedPowerOn());
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 2);

    meter.setMode (KorvexNeedleVU::gainReductionMode);
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 3);

    meter.setSize (300, 200);
    render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 4);
}

TEST_F (NeedleVU, TooSmallToDrawPaintsNothingAndKeepsTheBookkeeping)
{
    meter.setSize (9, 200);
    setPower (false);
    const auto image = render();
    EXPECT_EQ (meter.getCacheRebuildCount(), 0);
    EXPECT_TRUE (meter.isCacheDirty());
    EXPECT_TRUE (meter.getCachedPowerOn());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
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
