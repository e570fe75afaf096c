#include <gtest/gtest.h>

#include "Meters/KorvexThdMeter.h"
#include "Meters/KorvexThdScope.h"
#include "PixelsAndBlocks.h"
#include "TestWindow.h"

#include <cmath>
#include <limits>

using namespace korvex;

namespace
{
// The clipper-activity feed as the processor writes it: each assignment publishes one block.
struct ClipFeed
{
    ClipFeed& operator= (float activity)
    {
        feeds.publish ({ -100.0f, -100.0f, 0.0f, activity });
        return *this;
    }

    korvex::MeterFeeds feeds;
};

// Smoothing steps of a display: two frames of its clock each.
void stepDisplays (DisplayClock& clock, int steps = 1)
{
    for (int i = 0; i < steps * ThdDisplay::framesPerStep; ++i)
        clock.tick();
}

// Meter and scope share the smoothing and the repaint rule; every case below runs on both.
template <typename Display>
class ThdSmoothingTest : public ::testing::Test
{
protected:
    void tick (int times = 1) { stepDisplays (clock, times); }

    // The smoothed activity, as a screen reader reads it.
    float smoothed() { return (float) test::readingOf (display); }

    // Steps once; true when that step asked for any painting.
    bool tickRepaints()
    {
        window.clearRequests();
        tick();
        return ! window.requests().empty();
    }

    int repaintingTicks (int times)
    {
        int count = 0;
        for (int i = 0; i < times; ++i)
            count += tickRepaints() ? 1 : 0;
        return count;
    }

    ClipFeed thd;
    std::atomic<float> power { 1.0f };
    DisplayClock clock;
    Display display { &thd.feeds, &power, clock };
    test::TestWindow window { display, 662, 52 };
};

using Displays = ::testing::Types<KorvexThdMeter, KorvexThdScope>;
TYPED_TEST_SUITE (ThdSmoothingTest, Displays);

TYPED_TEST (ThdSmoothingTest, StartsAtZeroAndStepsOnEverySecondFrame)
{
    EXPECT_EQ (this->smoothed(), 0.0f);

    // The step comes on the first frame of each pair.
    this->thd = 1.0f;
    this->clock.tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.45f);
    this->clock.tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.45f);
    this->clock.tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.6975f);
}

TYPED_TEST (ThdSmoothingTest, RisesFastAndFallsSlowly)
{
    this->thd = 1.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.45f);
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.6975f);

    this->tick (60);
    ASSERT_FLOAT_EQ (this->smoothed(), 1.0f);

    this->thd = 0.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.9f);
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.81f);
}

TYPED_TEST (ThdSmoothingTest, FeedIsClampedBeforeSmoothing)
{
    this->thd = 5.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.45f);

    this->thd = -3.0f;
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.405f);

    this->thd = std::numeric_limits<float>::quiet_NaN();
    this->tick();
    EXPECT_FLOAT_EQ (this->smoothed(), 0.3645f);
}

TYPED_TEST (ThdSmoothingTest, RepaintsOnlyOnAVisibleChangeOrAPowerFlip)
{
    const auto whole = this->display.getWidth() * this->display.getHeight();

    // First step: nothing painted yet, so it always repaints, all of it.
    EXPECT_TRUE (this->tickRepaints());
    EXPECT_EQ (this->window.largestRequest(), whole);
    EXPECT_EQ (this->repaintingTicks (10), 0) << "a steady signal costs no painting";

    // A move too small to pass 0.0015 from the last painted value (0 here) paints nothing until
    // it comes within sight of its target: then it lands there and shows it exactly. Towards
    // 0.003, 0.00135 is still 0.00165 away; the next step, 0.0020925, is within sight and lands.
    this->thd = 0.003f;
    EXPECT_EQ (this->repaintingTicks (1), 0);
    EXPECT_FLOAT_EQ (this->smoothed(), 0.00135f);
    EXPECT_TRUE (this->tickRepaints());
    EXPECT_FLOAT_EQ (this->smoothed(), 0.003f);
    EXPECT_EQ (this->repaintingTicks (5), 0);

    // Converge on 0.5; once settled the steady value stops repainting.
    this->thd = 0.5f;
    EXPECT_GT (this->repaintingTicks (60), 3);
    EXPECT_EQ (this->repaintingTicks (10), 0);

    // A power flip with a steady feed repaints exactly once, the whole display.
    this->power = 0.0f;
    EXPECT_TRUE (this->tickRepaints());
    EXPECT_EQ (this->window.largestRequest(), whole);
    auto lastPainted = this->smoothed();
    EXPECT_EQ (this->repaintingTicks (20), 0);

    // With power off the processor zeroes the feed: repaints follow the decay, then stop.
    this->thd = 0.0f;
    int repaintsDuringDecay = 0;
    for (int t = 0; t < 200; ++t)
    {
        if (this->tickRepaints())
        {
            ++repaintsDuringDecay;
            if (this->smoothed() != 0.0f) // the last one lands on 0, however close it was
            {
                EXPECT_GT (std::abs (this->smoothed() - lastPainted), 0.0015f);
            }
            lastPainted = this->smoothed();
        }
    }
    EXPECT_GT (repaintsDuringDecay, 10);
    EXPECT_EQ (this->smoothed(), 0.0f);
    EXPECT_EQ (this->repaintingTicks (50), 0);
}

TYPED_TEST (ThdSmoothingTest, MissingSourcesReadAsSilentAndPowered)
{
    TypeParam orphan (nullptr, nullptr, this->clock);
    test::TestWindow orphanWindow (orphan, 662, 52);
    this->tick();
    EXPECT_EQ (test::readingOf (orphan), 0.0);

    // Painted as the display with its power on and a silent feed.
    EXPECT_TRUE (test::samePixels (test::paintedAlone (orphan), test::paintedAlone (this->display)));
    this->power = 0.0f;
    this->tick();
    EXPECT_FALSE (test::samePixels (test::paintedAlone (orphan), test::paintedAlone (this->display)));
}

juce::Image renderMeter (KorvexThdMeter& meter)
{
    return test::paintedAlone (meter);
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
    const auto l = KorvexThdMeter::layoutFor (662, 52);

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
    ClipFeed thd;
    thd = 0.5f;
    std::atomic<float> power { 1.0f };
    DisplayClock clock;
    KorvexThdMeter meter (&thd.feeds, &power, clock);
    test::TestWindow window (meter, 662, 52);
    stepDisplays (clock, 80);
    ASSERT_NEAR (test::readingOf (meter), 0.5, 1.0e-6);

    const auto l = KorvexThdMeter::layoutFor (662, 52);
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
    stepDisplays (clock);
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
    ClipFeed thd;
    std::atomic<float> power { 1.0f };
    DisplayClock clock;
    KorvexThdScope scope (&thd.feeds, &power, clock);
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

    stepDisplays (clock);
    EXPECT_GT (mostSaturated (render()), 150) << "cyan at rest";

    power = 0.0f;
    stepDisplays (clock);
    EXPECT_LT (mostSaturated (render()), 10) << "grey without power";
}
