// How the window's controls and displays follow the parameters, and what clicks do.

#include "EditorTestSupport.h"

#include <thread>

using namespace korvex;

using editortest::HostRecorder;
using editortest::OpenEditor;

using EditorCallbacks = OpenEditor;

//==============================================================================
// Ratio column

TEST_F (EditorCallbacks, RatioColumnStartsAtTheCurrentRatio)
{
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 1); // default "4:1"
    editor.reset();
    hostSets ("ratio", 5.0f);
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 5);
    EXPECT_TRUE (editor->getRatioSelector().isVertical());
    EXPECT_TRUE (editor->getRatioSelector().usesButtonSpans());
}

TEST_F (EditorCallbacks, RatioClickSetsTheParameterAndNotifiesTheHostWithoutAGesture)
{
    HostRecorder host;
    processor.addListener (&host);
    auto& column = editor->getRatioSelector();

    // Button 3 ("12:1") spans 0.5224 ... 0.6509 of the 275 px column.
    editortest::click (column, { 25.0f, 0.58f * 275.0f });
    processor.removeListener (&host);

    EXPECT_EQ (valueOf ("ratio"), 3.0f);
    EXPECT_EQ (column.getSelectedIndex(), 3);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, parameterIndex ("ratio"));
    EXPECT_FLOAT_EQ (host.changes[0].second, 3.0f / 5.0f);
    EXPECT_TRUE (host.gestureBegins.empty());
    EXPECT_TRUE (host.gestureEnds.empty());
}

TEST_F (EditorCallbacks, RatioClickInAGapChangesNothing)
{
    editortest::click (editor->getRatioSelector(), { 25.0f, 40.0f }); // between 35.3 and 48.0
    EXPECT_EQ (valueOf ("ratio"), 1.0f);
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 1);
}

TEST_F (EditorCallbacks, HostChangeOfRatioMovesTheLitButtonWithoutCallingBack)
{
    auto& column = editor->getRatioSelector();
    int callbacks = 0;
    auto original = column.onChange;
    column.onChange = [&] (int i) { ++callbacks; original (i); };

    HostRecorder host;
    processor.addListener (&host);
    for (int index : { 0, 4, 5, 2 })
    {
        hostSets ("ratio", (float) index);
        EXPECT_EQ (column.getSelectedIndex(), index);
    }
    processor.removeListener (&host);

    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (host.changes.size(), 4u); // only the host's own four changes, no echo
}

TEST_F (EditorCallbacks, RatioAutomationFromAnotherThreadArrivesOnTheMessageThread)
{
    std::thread audio ([this] { hostSets ("ratio", 3.0f); });
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 3);
}

TEST_F (EditorCallbacks, RestoredStateMovesTheRatioColumn)
{
    KorvexAudioProcessor other;
    other.parameterState.getParameter ("ratio")->setValueNotifyingHost (
        other.parameterState.getParameter ("ratio")->convertTo0to1 (4.0f));
    juce::MemoryBlock block;
    other.getStateInformation (block);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // any asynchronous delivery
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 4);
}

TEST_F (EditorCallbacks, RatioClickAfterAHostChangeStillSetsTheParameter)
{
    hostSets ("ratio", 4.0f);
    editortest::click (editor->getRatioSelector(), { 25.0f, 0.05f * 275.0f }); // "2:1"
    EXPECT_EQ (valueOf ("ratio"), 0.0f);
    EXPECT_EQ (editor->getRatioSelector().getSelectedIndex(), 0);
}

//==============================================================================
// Readouts

TEST_F (EditorCallbacks, ReadoutStartsWithTheInputLevel)
{
    EXPECT_EQ (editor->getReadoutDisplay().text, "IN 0.0dB");
    EXPECT_EQ (editor->getReadoutDisplay().numChars, 12);
    EXPECT_EQ (editor->getHzDisplay().numChars, 6);
    EXPECT_EQ (editor->getHzDisplay().text, "OFF"); // 20 Hz: filter bypassed
}

TEST_F (EditorCallbacks, HostAutomationRewritesTheReadout)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "attack", 0.25f, "ATK 0.25ms" }, { "output", -3.5f, "OUT -3.5dB" }, { "release", 300.0f, "REL 300ms" },
        { "input", 12.3f, "IN 12.3dB" },   { "attack", 0.8f, "ATK 0.80ms" },  { "release", 1100.0f, "REL 1100ms" },
        { "output", 0.0f, "OUT 0.0dB" },   { "input", -20.0f, "IN -20.0dB" },
    };
    for (const auto& c : cases)
    {
        hostSets (c.id, c.value);
        EXPECT_EQ (editor->getReadoutDisplay().text, c.text) << c.id << " = " << c.value;
    }
}

TEST_F (EditorCallbacks, SideChainAndDriveLeaveTheReadoutAlone)
{
    hostSets ("attack", 0.25f);
    hostSets ("scCutoff", 120.0f);
    EXPECT_EQ (editor->getHzDisplay().text, "120HZ");
    hostSets ("clipDrive", 9.0f);
    EXPECT_EQ (editor->getReadoutDisplay().text, "ATK 0.25ms");
    hostSets ("scCutoff", 20.0f);
    EXPECT_EQ (editor->getHzDisplay().text, "OFF");
    EXPECT_EQ (editor->getReadoutDisplay().text, "ATK 0.25ms");
}

TEST_F (EditorCallbacks, HzDisplayStartsWithTheCurrentCutoff)
{
    editor.reset();
    hostSets ("scCutoff", 250.0f);
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (editor->getHzDisplay().text, "250HZ");
}

//==============================================================================
// Meter mode

TEST_F (EditorCallbacks, MeterModeStartsAtGainReductionOnEveryOpening)
{
    EXPECT_EQ (editor->getMeterModeSelector().selectedIndex, 1);
    EXPECT_FALSE (editor->getMeterModeSelector().vertical);
    EXPECT_EQ (editor->getVuMeter().getMode(), 1);

    // The user picks OUT, closes the window and opens it again.
    auto& selector = editor->getMeterModeSelector();
    const auto out = selector.getButtonBounds (2).getCentre();
    editortest::click (selector, out);
    EXPECT_EQ (editor->getVuMeter().getMode(), 2);

    editor.reset();
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (editor->getMeterModeSelector().selectedIndex, 1);
    EXPECT_EQ (editor->getVuMeter().getMode(), 1);
}

TEST_F (EditorCallbacks, MeterModeClicksSwitchTheNeedleMeter)
{
    auto& selector = editor->getMeterModeSelector();
    for (int mode : { 0, 2, 1 })
    {
        editortest::click (selector, selector.getButtonBounds (mode).getCentre());
        EXPECT_EQ (editor->getVuMeter().getMode(), mode);
    }
}

//==============================================================================
// Buttons

TEST_F (EditorCallbacks, PowerSwitchAndLedFollowThePowerParameter)
{
    auto& button = editor->getPowerButton();
    EXPECT_EQ (button.numFrames, 2);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (editor->getPowerLed().isLit());

    hostSets ("power", 0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (editor->getPowerLed().isLit());

    button.triggerClick(); // asynchronous in the framework: let it run
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (valueOf ("power"), 1.0f);
    EXPECT_TRUE (editor->getPowerLed().isLit());
}

TEST_F (EditorCallbacks, RubberButtonsDriveClipAndLimit)
{
    struct Case
    {
        const char* id;
        std::function<juce::Button& ()> button;
    };
    const Case cases[] = { { "clipOn", [this]() -> juce::Button& { return editor->getClipButton(); } },
                           { "limit", [this]() -> juce::Button& { return editor->getLimitButton(); } } };
    for (const auto& c : cases)
    {
        auto& b = c.button();
        EXPECT_TRUE (b.getToggleState()) << c.id;
        EXPECT_TRUE (b.getClickingTogglesState()) << c.id;
        b.setToggleState (false, juce::sendNotificationSync); // what a click does
        EXPECT_EQ (valueOf (c.id), 0.0f) << c.id;
        hostSets (c.id, 1.0f);
        EXPECT_TRUE (b.getToggleState()) << c.id;
    }
}

//==============================================================================
// About page

TEST_F (EditorCallbacks, MonogramOpensTheAboutPageOverEverything)
{
    auto& overlay = editor->getAboutOverlay();
    EXPECT_EQ (editor->getMonogram().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    editortest::click (editor->getMonogram(), { 25.0f, 25.0f });
    EXPECT_EQ (overlay.getParentComponent(), editor.get());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &overlay);

    // A click away from the link closes it; the panel is as before.
    editortest::click (overlay, { 5.0f, 5.0f });
    EXPECT_EQ (overlay.getParentComponent(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 24);

    // And it opens again.
    editortest::click (editor->getMonogram(), { 25.0f, 25.0f });
    EXPECT_EQ (overlay.getParentComponent(), editor.get());
}

TEST_F (EditorCallbacks, LayoutKeepsAnOpenAboutPageAtFullSize)
{
    editortest::click (editor->getMonogram(), { 25.0f, 25.0f });
    editor->getAboutOverlay().setBounds (0, 0, 10, 10);
    editor->resized();
    EXPECT_EQ (editor->getAboutOverlay().getBounds(), editor->getLocalBounds());
}
