// Short peaks reach every display of every open window, however seldom the displays look.

#include "EditorTestSupport.h"
#include "PixelsAndBlocks.h"

#include <array>

using namespace korvex;
using korvex::editortest::child;

namespace
{
juce::Image picture (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}

// A window with its needle in one of the three modes (picked with the mode buttons), its
// displays moving with `clock`. One frame steps the needle and the THD displays alike.
std::unique_ptr<KorvexAudioProcessorEditor> openWindow (KorvexAudioProcessor& processor, DisplayClock& clock, int mode)
{
    auto editor = std::make_unique<KorvexAudioProcessorEditor> (processor, clock);
    auto& modes = child (*editor, "meterMode");
    const auto x = ((float) mode + 0.5f) * (float) modes.getWidth() / 3.0f;
    editortest::click (modes, { x, 0.5f * (float) modes.getHeight() });
    return editor;
}

const std::array<const char*, 3> displays { "vuMeter", "thdMeter", "thdScope" };
} // namespace

// Three windows on one processor (needle on IN, GR and OUT), 64-sample blocks, one loud block
// among eleven quiet ones between two steps of the displays: each display must show what a
// display shows that took exactly the loud block's values.
TEST (MeterPeaks, OneLoudShortBlockReachesEveryDisplayOfEveryWindow)
{
    KorvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    auto* drive = processor.parameterState.getParameter ("clipDrive");
    drive->setValueNotifyingHost (drive->convertTo0to1 (12.0f));

    std::array<DisplayClock, 3> clocks;
    std::array<std::unique_ptr<KorvexAudioProcessorEditor>, 3> windows { openWindow (processor, clocks[0], 0),
                                                                       openWindow (processor, clocks[1], 1),
                                                                       openWindow (processor, clocks[2], 2) };

    juce::AudioBuffer<float> buffer (2, 64);
    const auto run = [&] (float amplitude) { test::playSineBlock (processor, buffer, amplitude); };

    run (1.0f);
    const auto loud = processor.meterFeeds.latest();
    for (int i = 0; i < 11; ++i)
        run (0.01f);
    const auto quiet = processor.meterFeeds.latest();
    ASSERT_GT (loud.inputDb, quiet.inputDb + 30.0f);
    ASSERT_GT (loud.outputDb, quiet.outputDb + 30.0f);
    ASSERT_GT (loud.gainReductionDb, quiet.gainReductionDb + 1.0f);
    ASSERT_GT (loud.clipActivity, quiet.clipActivity + 0.1f);

    // The same windows on a processor whose only block is the loud one.
    KorvexAudioProcessor reference;
    reference.parameterState.getParameter ("clipDrive")->setValueNotifyingHost (drive->getValue());
    std::array<DisplayClock, 3> referenceClocks;
    std::array<std::unique_ptr<KorvexAudioProcessorEditor>, 3> expected { openWindow (reference, referenceClocks[0], 0),
                                                                        openWindow (reference, referenceClocks[1], 1),
                                                                        openWindow (reference, referenceClocks[2], 2) };
    reference.meterFeeds.publish (loud);

    for (size_t w = 0; w < windows.size(); ++w)
    {
        clocks[w].tick();
        referenceClocks[w].tick();
        for (const auto* id : displays)
            EXPECT_TRUE (test::samePixels (picture (child (*windows[w], id)), picture (child (*expected[w], id))))
                << id << " of window " << w;
    }

    // And the quiet blocks alone would have looked different: the comparison above can fail.
    KorvexAudioProcessor quietOnly;
    DisplayClock quietClock;
    auto quietWindow = openWindow (quietOnly, quietClock, 1);
    quietOnly.meterFeeds.publish (quiet);
    auto& quietNeedle = child (*quietWindow, "vuMeter");
    quietClock.tick();
    EXPECT_FALSE (test::samePixels (picture (quietNeedle), picture (child (*windows[1], "vuMeter"))));
}
