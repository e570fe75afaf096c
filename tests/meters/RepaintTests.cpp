// What the displays ask to have painted again: nothing at rest, and only what moved.

#include <gtest/gtest.h>

#include "Meters/KorvexNeedleVU.h"
#include "Meters/KorvexThdMeter.h"
#include "Processor/KorvexAudioProcessor.h"

#include <vector>

using namespace korvex;

namespace
{
// Stands where a component's cached image would be, so it hears every repaint request.
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        requests.push_back (component.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        requests.push_back (area);
        return false;
    }
    void releaseResources() override {}

    int largestArea() const
    {
        int largest = 0;
        for (const auto& a : requests)
            largest = juce::jmax (largest, a.getIntersection (component.getLocalBounds()).getWidth()
                                               * a.getIntersection (component.getLocalBounds()).getHeight());
        return largest;
    }

    juce::Component& component;
    std::vector<juce::Rectangle<int>> requests;
};

RepaintRecorder& watch (juce::Component& display, int width, int height)
{
    display.setSize (width, height);
    display.setVisible (true);
    auto* recorder = new RepaintRecorder (display);
    display.setCachedComponentImage (recorder); // the display owns it from here
    return *recorder;
}

// Steps of a display's timer, as the message thread would run them.
void step (juce::Component& display, int times)
{
    auto& timer = dynamic_cast<juce::Timer&> (display);
    timer.stopTimer();
    for (int i = 0; i < times; ++i)
        timer.timerCallback();
}
} // namespace

TEST (Repaints, NeedleAtRestAsksForNothingAndAMovingNeedleForItsStrip)
{
    KorvexAudioProcessor processor;
    KorvexNeedleVU needle (processor);
    needle.setMode (KorvexNeedleVU::gainReductionMode);
    auto& recorder = watch (needle, 390, 246);
    const auto whole = 390 * 246;

    // Silence: the needle rests on its stop and the legend reads "--".
    step (needle, 5);
    recorder.requests.clear();
    step (needle, 60);
    EXPECT_TRUE (recorder.requests.empty()) << recorder.requests.size() << " requests at rest";

    // Reduction: the needle swings; each request covers the needle's sweep or a legend figure.
    processor.meterFeeds.publish ({ -10.0f, -12.0f, 9.0f, 0.0f });
    step (needle, 10);
    ASSERT_FALSE (recorder.requests.empty());
    EXPECT_LT (recorder.largestArea(), whole / 2);

    // Settled again: quiet.
    step (needle, 120);
    recorder.requests.clear();
    step (needle, 60);
    EXPECT_TRUE (recorder.requests.empty()) << recorder.requests.size() << " requests once settled";

    // The power switch relights the whole dial.
    processor.parameterState.getParameter ("power")->setValueNotifyingHost (0.0f);
    step (needle, 1);
    EXPECT_EQ (recorder.largestArea(), whole);
}

TEST (Repaints, ThdMeterAsksForNothingAtRestAndOnlyForTheLitPartWhileActivityIsLow)
{
    korvex::MeterFeeds feeds;
    std::atomic<float> power { 1.0f };
    KorvexThdMeter meter (&feeds, &power);
    auto& recorder = watch (meter, 662, 52);

    step (meter, 2);
    recorder.requests.clear();
    step (meter, 30);
    EXPECT_TRUE (recorder.requests.empty()) << recorder.requests.size() << " requests at rest";

    // A little clipping: the dots, bar and figures change near the left end and at the right.
    feeds.publish ({ -10.0f, -10.0f, 0.0f, 0.1f });
    step (meter, 5);
    ASSERT_FALSE (recorder.requests.empty());
    EXPECT_LT (recorder.largestArea(), 662 * 52 / 3);
}
