#include <gtest/gtest.h>

#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"

#include <cmath>
#include <limits>

using namespace korvex;

namespace
{
// Meter and scope share the smoothing and the repaint rule; every case below runs on both.
template <typename Display>
class ThdSmoothingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display.stopTimer();   // ticks are driven by hand
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            display.timerCallback();
    }

    std::atomic<float> thd { 0.0f };
    std::atomic<float> power { 1.0f };
    Display display { &thd, &power };
};

using Displays = ::testing::Types<KorvexThdMeter, KorvexThdScope>;
TYPED_TEST_SUITE (ThdSmoothingTest, Displays);

TYPED_TEST (ThdSmoothingTest, StartsWithItsTimerRunning)
{
    std::atomic<float> feed { 0.0f };
    TypeParam fresh (&feed, nullptr);
    EXPECT_TRUE (fresh.isTimerRunning());
    EXPECT_EQ (fresh.getTimerInterval(), 33);
    EXPECT_EQ (fresh.getSmoothedThd(), 0.0f);
    EXPECT_EQ (fresh.getLastPaintedThd(), -1.0f);
}

TYPED_TEST (ThdSmoothingTest, RisesFastAndFallsSlowly)
{
    this->thd = 1.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.45f);
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.6975f);

    this->tick (60);
    ASSERT_FLOAT_EQ (this->display.getSmoothedThd(), 1.0f);

    this->thd = 0.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.9f);
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.81f);
}

TYPED_TEST (ThdSmoothingTest, FeedIsClampedBeforeSmoothing)
{
    this->thd = 5.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.45f);

    this->thd = -3.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.405f);

    this->thd = std::numeric_limits<float>::quiet_NaN();
    this->tick();
    EXPECT_FLOAT_EQ (this->display.getSmoothedThd(), 0.3645f);
}

TYPED_TEST (ThdSmoothingTest, RepaintsOnlyOnAVisibleChangeOrAPowerFlip)
{
    this->tick();   // first tick: nothing painted yet (-1), so it always repaints
    EXPECT_EQ (this->display.getRepaintRequestCount(), 1);
    this->tick (10);
    EXPECT_EQ (this->display.getRepaintRequestCount(), 1) << "a steady signal costs no painting";

    // Small moves accumulate until they pass 0.0015 from the last painted value (0 here):
    // 0.0009, 0.001395, then 0.00166725.
    this->thd = 0.002f;
    this->tick (2);
    EXPECT_EQ (this->display.getRepaintRequestCount(), 1);
    this->tick();
    EXPECT_EQ (this->display.getRepaintRequestCount(), 2);
    EXPECT_FLOAT_EQ (this->display.getLastPaintedThd(), 0.00166725f);
    EXPECT_FLOAT_EQ (this->display.getLastPaintedThd(), this->display.getSmoothedThd());

    // Converge on 0.5; once settled the steady value stops repainting.
    this->thd = 0.5f;
    this->tick (60);
    const auto settled = this->display.getRepaintRequestCount();
    EXPECT_GT (settled, 5);
    this->tick (10);
    EXPECT_EQ (this->display.getRepaintRequestCount(), settled);

    // A power flip with a steady feed repaints exactly once.
    const auto beforeFlip = this->display.getRepaintRequestCount();
    this->power = 0.0f;
    this->tick();
    EXPECT_FALSE (this->display.isPowerOn());
    EXPECT_FALSE (this->display.getLastPaintedPowerOn());
    EXPECT_EQ (this->display.getRepaintRequestCount(), beforeFlip + 1);
    this->tick (20);
    EXPECT_EQ (this->display.getRepaintRequestCount(), beforeFlip + 1);

    // With power off the processor zeroes the feed: repaints follow the decay, then stop.
    this->thd = 0.0f;
    int repaintsDuringDecay = 0;
    for (int t = 0; t < 200; ++t)
    {
        const auto before = this->display.getRepaintRequestCount();
        const auto previousPainted = this->display.getLastPaintedThd();
        this->tick();
        if (this->display.getRepaintRequestCount() != before)
        {
            ++repaintsDuringDecay;
            EXPECT_GT (std::abs (this->display.getSmoothedThd() - previousPainted), 0.0015f);
        }
    }
    EXPECT_GT (repaintsDuringDecay, 10);
    EXPECT_LT (this->display.getSmoothedThd(), 0.0015f);
    const auto afterDecay = this->display.getRepaintRequestCount();
    this->tick (50);
    EXPECT_EQ (this->display.getRepaintRequestCount(), afterDecay);
}

TYPED_TEST (ThdSmoothingTest, MissingSourcesReadAsSilentAndPowered)
{
    TypeParam orphan (nullptr, nullptr);
    orphan.stopTimer();
    orphan.timerCallback();
    EXPECT_TRUE (orphan.isPowerOn());
    EXPECT_EQ (orphan.getSmoothedThd(), 0.0f);
}

juce::Image renderMeter (KorvexThdMeter& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paint (g);
    return image;
}

// Brightest channel as it shows over black (the pixel is premultiplied by its alpha).
int maxChannel (juce::Colour c)
{
    return juce::jmax ((int) c.getRed(), (int) c.getGreen(), (int) c.getBlue()) * (int) c.getAlpha() / 255;
}
} // namespace

TEST (ThdMeter, LitDotCountRoundsHalvesUp)
{
    struct Case { float smoothed; bool powerOn; int lit; };
    const Case cases[] { { 0.0f, true, 0 },       { 0.5f, true, 16 },   { 0.515625f, true, 17 },
                         { 0.5146f, true, 16 },   { 1.0f, true, 32 },   { 0.0156f, true, 0 },
                         { 0.015625f, true, 1 },  { 0.5f, false, 0 },   { 1.0f, false, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (KorvexThdMeter::litDotsFor (c.smoothed, c.powerOn, 32), c.lit)
            << c.smoothed << (c.powerOn ? " on" : " off");
}

TEST (ThdMeter, LayoutAtTheEditorSize)
{
    KorvexThdMeter meter (nullptr, nullptr);
    meter.setSize (662, 52);
    const auto l = meter.getLayout();

    EXPECT_FLOAT_EQ (l.w, 646.0f);
    EXPECT_FLOAT_EQ (l.h, 36.0f);
    EXPECT_FLOAT_EQ (l.labelWidth, 74.0f);
    EXPECT_FLOAT_EQ (l.gap, 8.0f);
    EXPECT_FLOAT_EQ (l.barWidth, 564.0f);
    EXPECT_FLOAT_EQ (l.dotSize, 8.0f);
    EXPECT_FLOAT_EQ (l.dotX0, 131.0f);
    EXPECT_FLOAT_EQ (l.dotY0, 11.56f);
    EXPECT_FLOAT_EQ (l.barY, 29.12f);
    EXPECT_FLOAT_EQ (l.barHeight, 14.88f);
    EXPECT_FLOAT_EQ (l.valueFontHeight, 19.008f);
    EXPECT_EQ (l.valueArea, juce::Rectangle<int> (580, 8, 74, 24));
    EXPECT_EQ (l.labelArea, juce::Rectangle<int> (580, 32, 74, 12));
}

TEST (ThdMeter, PaintedDotsMatchTheSmoothedValueAndGoDarkWithoutPower)
{
    std::atomic<float> thd { 0.5f }, power { 1.0f };
    KorvexThdMeter meter (&thd, &power);
    meter.stopTimer();
    meter.setSize (662, 52);
    for (int i = 0; i < 80; ++i)
        meter.timerCallback();
    ASSERT_NEAR (meter.getSmoothedThd(), 0.5f, 1.0e-6f);

    const auto l = meter.getLayout();
    const auto countLitDots = [&l] (const juce::Image& image)
    {
        int lit = 0;
        for (int i = 0; i < 32; ++i)
        {
            const auto x = juce::roundToInt (l.dotX0 + (float) i * (l.dotSize + 2.0f) + l.dotSize / 2.0f);
            const auto y = juce::roundToInt (l.dotY0 + l.dotSize / 2.0f);
            if (maxChannel (image.getPixelAt (x, y)) > 100)
                ++lit;
        }
        return lit;
    };

    const auto on = renderMeter (meter);
    EXPECT_EQ (countLitDots (on), 16);
    // The bar is filled up to half the bar column.
    const auto barY = juce::roundToInt (l.barY + l.barHeight * 0.6f);
    EXPECT_GT (maxChannel (on.getPixelAt (8 + 100, barY)), 100);
    EXPECT_LT (maxChannel (on.getPixelAt (8 + 400, barY)), 40);

    power = 0.0f;
    meter.timerCallback();
    const auto off = renderMeter (meter);
    EXPECT_EQ (countLitDots (off), 0);
    EXPECT_LT (maxChannel (off.getPixelAt (8 + 100, barY)), 40);

    // The percentage dims to 0.18 of its lit brightness.
    int brightestTextOn = 0, brightestTextOff = 0;
    for (int y = l.valueArea.getY(); y < l.valueArea.getBottom(); ++y)
        for (int x = l.valueArea.getX(); x < l.valueArea.getRight(); ++x)
        {
            brightestTextOn = juce::jmax (brightestTextOn, maxChannel (on.getPixelAt (x, y)));
            brightestTextOff = juce::jmax (brightestTextOff, maxChannel (off.getPixelAt (x, y)));
        }
    EXPECT_GT (brightestTextOn, 200);
    EXPECT_LT (brightestTextOff, 50);
}

TEST (ThdScope, TraceGeometryAtTheEditorSize)
{
    const float cx = 46.0f, cy = 46.5f, R = 0.46f * 92.0f;
    ASSERT_FLOAT_EQ (R, 42.32f);

    for (const auto smoothed : { 0.0f, 0.3f, 1.0f })
    {
        const auto trace = KorvexThdScope::createTrace (smoothed, cx, cy, R);
        juce::Path::Iterator it (trace);
        std::vector<juce::Point<float>> points;
        while (it.next())
            points.emplace_back (it.x1, it.y1);

        ASSERT_EQ (points.size(), 48u);
        EXPECT_NEAR (points.front().x, 10.028f, 1.0e-3f);
        EXPECT_NEAR (points.back().x, 81.972f, 1.0e-3f);
        EXPECT_NEAR (points.front().y, cy, 1.0e-4f) << "starts on the horizontal graticule line";
        EXPECT_NEAR (points.back().y, cy, 1.0e-3f) << "ends on the horizontal graticule line";

        for (const auto& p : points)
            EXPECT_LE (std::abs (p.y - cy), 26.2384f + 1.0e-3f) << "peaks stay at 0.62 R";
    }
}

TEST (ThdScope, TraceFlattensWithActivity)
{
    const auto pointsNearPeak = [] (float smoothed)
    {
        const auto trace = KorvexThdScope::createTrace (smoothed, 46.0f, 46.5f, 42.32f);
        juce::Path::Iterator it (trace);
        int near = 0;
        float highest = 0.0f;
        while (it.next())
        {
            highest = juce::jmax (highest, std::abs (it.y1 - 46.5f));
            if (std::abs (it.y1 - 46.5f) > 0.99f * 26.2384f)
                ++near;
        }
        return std::make_pair (near, highest);
    };

    const auto [clean, cleanPeak] = pointsNearPeak (0.0f);
    const auto [squashed, squashedPeak] = pointsNearPeak (1.0f);
    EXPECT_LE (clean, 8);
    EXPECT_GE (squashed, 32);
    EXPECT_NEAR (squashedPeak, 26.24f, 0.01f);
    EXPECT_GT (cleanPeak, 25.0f);
}

TEST (ThdScope, TraceIsColouredWithPowerAndGreyWithout)
{
    std::atomic<float> thd { 0.0f }, power { 1.0f };
    KorvexThdScope scope (&thd, &power);
    scope.stopTimer();
    scope.setSize (92, 93);

    const auto render = [&scope]
    {
        juce::Image image (juce::Image::ARGB, 92, 93, true);
        juce::Graphics g (image);
        scope.paint (g);
        return image;
    };
    const auto mostSaturated = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                best = juce::jmax (best, std::abs ((int) c.getBlue() - (int) c.getRed()));
            }
        return best;
    };

    scope.timerCallback();
    EXPECT_GT (mostSaturated (render()), 150) << "cyan at rest";

    power = 0.0f;
    scope.timerCallback();
    EXPECT_LT (mostSaturated (render()), 10) << "grey without power";
}
