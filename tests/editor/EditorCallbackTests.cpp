// How the window's controls and displays follow the parameters, and what clicks do.

#include "EditorTestSupport.h"

#include "Editor/KorvexPanelLayout.h"

#include <thread>

using namespace korvex;

using editortest::HostRecorder;
using editortest::child;
using editortest::OpenEditor;

using EditorCallbacks = OpenEditor;

//==============================================================================
// Ratio column

TEST_F (EditorCallbacks, RatioColumnStartsAtTheCurrentRatio)
{
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 1); // default "4:1"
    // The editor is destroyed before the host change, so only the new editor's constructor can
    // pick up index 5; if it still showed 1, it would be reading a default instead of the
    // parameter.
    editor.reset();
    hostSets ("ratio", 5.0f);
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 5);
    EXPECT_TRUE (child<RatioSelector> (*editor, "ratio").isVertical());
    // The column follows the panel's printed spans, not an equal division.
    const auto& column = child<RatioSelector> (*editor, "ratio");
    // Entry 6 is read as button 3's top edge, which fits a start and an end fraction per button in
    // order, scaled by the column's height in pixels.
    EXPECT_FLOAT_EQ (column.getButtonBounds (3).getY(),
                     KorvexPanelLayout::ratioButtonSpans[6] * (float) column.getHeight());
}

TEST_F (EditorCallbacks, RatioClickIsOneCompleteGestureLikeAButtonClick)
{
    // The recorder listens to the processor as a host would, and it is removed at the end before
    // it goes out of scope.
    HostRecorder host;
    processor.addListener (&host);
    auto& column = child<RatioSelector> (*editor, "ratio");

    // Button 3 ("12:1") spans 0.5224 ... 0.6509 of the 275 px column.
    editortest::click (column, { 25.0f, 0.58f * 275.0f });

    // 0.58 × 275 = 159.5 px lies inside button 3's span (0.5224 × 275 ≈ 143.7 to 0.6509 × 275 ≈
    // 179.0 px), so the ratio becomes choice 3.
    EXPECT_EQ (valueOf ("ratio"), 3.0f);
    EXPECT_EQ (column.getSelectedIndex(), 3);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, parameterIndex ("ratio"));
    // The host receives normalised values: with choices 0 to 5, index 3 maps to 3 / 5 = 0.6.
    EXPECT_FLOAT_EQ (host.changes[0].second, 3.0f / 5.0f);
    const auto ratio = juce::String (parameterIndex ("ratio"));
    // One click must produce exactly begin, set and end for the ratio's index, in that order, with
    // no extra set or second gesture.
    EXPECT_EQ (host.eventList(), "begin " + ratio + ", set " + ratio + ", end " + ratio);

    // The Limit key goes through its attachment: the host sees the same shape.
    host.events.clear();
    auto& limitButton = child<KorvexRubberButton> (*editor, "limit");
    // A synchronous notification runs the button's listeners before this call returns, so the
    // event list is complete when it is checked.
    limitButton.setToggleState (! limitButton.getToggleState(), juce::sendNotificationSync); // what a click does
    const auto limit = juce::String (parameterIndex ("limit"));
    EXPECT_EQ (host.eventList(), "begin " + limit + ", set " + limit + ", end " + limit);

    // A click on the lit button changes nothing, so the host hears nothing.
    host.events.clear();
    // This is the same point as the first click, on button 3, which is already lit.
    editortest::click (column, { 25.0f, 0.58f * 275.0f });
    processor.removeListener (&host);
    // The listener is removed first so nothing later can add events; an empty list means no
    // gesture at all, not even an empty begin and end pair.
    EXPECT_TRUE (host.events.isEmpty()) << host.eventList();
    EXPECT_EQ (column.getSelectedIndex(), 3);
}

TEST_F (EditorCallbacks, RatioClickInAGapChangesNothing)
{
    // A point outside every button's span must neither set the parameter nor move the lit button,
    // so choice 1 stays.
    editortest::click (child<RatioSelector> (*editor, "ratio"), { 25.0f, 40.0f }); // between 35.3 and 48.0
    EXPECT_EQ (valueOf ("ratio"), 1.0f);
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 1);
}

TEST_F (EditorCallbacks, HostChangeOfRatioMovesTheLitButtonWithoutCallingBack)
{
    auto& column = child<RatioSelector> (*editor, "ratio");
    int callbacks = 0;
    auto original = column.onChange;
    // The wrapper counts calls but still forwards to the original handler, so the column behaves
    // as before while the test watches for call-backs.
    column.onChange = [&] (int i) { ++callbacks; original (i); };

    HostRecorder host;
    processor.addListener (&host);
    // Every step differs from the one before and both ends, 0 and 5, are covered, so each host
    // change is a real change the column must follow.
    for (int index : { 0, 4, 5, 2 })
    {
        hostSets ("ratio", (float) index);
        EXPECT_EQ (column.getSelectedIndex(), index);
    }
    processor.removeListener (&host);

    // A call-back here would mean the column writes back what the host just set, which the host
    // would record as an extra change.
    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (host.changes.size(), 4u); // only the host's own four changes, no echo
}

TEST_F (EditorCallbacks, RatioAutomationFromAnotherThreadArrivesOnTheMessageThread)
{
    // The parameter is set on a separate thread; joining first makes sure the value is stored
    // before the message loop runs.
    std::thread audio ([this] { hostSets ("ratio", 3.0f); });
    audio.join();
    // The column's update has to reach the message thread, so the dispatch loop runs for up to 50
    // ms; without it the column could still show 1.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 3);
}

TEST_F (EditorCallbacks, RestoredStateMovesTheRatioColumn)
{
    // A second processor with ratio 4 produces the saved state, so loading it into the tested
    // processor plays the part of a host restoring a session.
    KorvexAudioProcessor other;
    other.parameterState.getParameter ("ratio")->setValueNotifyingHost (
        other.parameterState.getParameter ("ratio")->convertTo0to1 (4.0f));
    juce::MemoryBlock block;
    other.getStateInformation (block);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // any asynchronous delivery
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 4);
}

TEST_F (EditorCallbacks, RatioClickAfterAHostChangeStillSetsTheParameter)
{
    hostSets ("ratio", 4.0f);
    // 0.05 × 275 = 13.75 px lies in button 0; after the host moved the column to 4, a click must
    // still reach the parameter and move the lit button.
    editortest::click (child<RatioSelector> (*editor, "ratio"), { 25.0f, 0.05f * 275.0f }); // "2:1"
    EXPECT_EQ (valueOf ("ratio"), 0.0f);
    EXPECT_EQ (child<RatioSelector> (*editor, "ratio").getSelectedIndex(), 0);
}

//==============================================================================
// Readouts

TEST_F (EditorCallbacks, ReadoutStartsWithTheInputLevel)
{
    // The readout is 12 characters wide and the cutoff display 6; "IN 0.0dB" is the input level at
    // its default of 0 dB.
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, "IN 0.0dB");
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").numChars, 12);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").numChars, 6);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").text, "OFF"); // 20 Hz: filter bypassed
}

TEST_F (EditorCallbacks, HostAutomationRewritesTheReadout)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Each row sets one parameter in its own units and names the exact readout text; together the
    // rows pin the formats: attack with two decimals (0.8 gives "0.80"), release in whole ms, and
    // levels in dB with one decimal and a sign when negative.
    const Case cases[] = {
        { "attack", 0.25f, "ATK 0.25ms" }, { "output", -3.5f, "OUT -3.5dB" }, { "release", 300.0f, "REL 300ms" },
        { "input", 12.3f, "IN 12.3dB" },   { "attack", 0.8f, "ATK 0.80ms" },  { "release", 1100.0f, "REL 1100ms" },
        { "output", 0.0f, "OUT 0.0dB" },   { "input", -20.0f, "IN -20.0dB" },
    };
    for (const auto& c : cases)
    {
        // The readout shows whichever of these parameters changed last, so each row's text
        // replaces the one before.
        hostSets (c.id, c.value);
        EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, c.text) << c.id << " = " << c.value;
    }
}

TEST_F (EditorCallbacks, SideChainAndDriveLeaveTheReadoutAlone)
{
    // Attack is set first so the readout holds known text; the cutoff goes to its own display and
    // the drive to neither display.
    hostSets ("attack", 0.25f);
    hostSets ("scCutoff", 120.0f);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").text, "120HZ");
    hostSets ("clipDrive", 9.0f);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, "ATK 0.25ms");
    // Returning the cutoff to 20 Hz shows OFF again, and the readout still keeps the attack text.
    hostSets ("scCutoff", 20.0f);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").text, "OFF");
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, "ATK 0.25ms");
}

TEST_F (EditorCallbacks, HzDisplayStartsWithTheCurrentCutoff)
{
    editor.reset();
    hostSets ("scCutoff", 250.0f);
    // The editor is built after the host change, so the display's first text has to come from the
    // current cutoff rather than from a change notification.
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").text, "250HZ");
}

//==============================================================================
// Meter mode

TEST_F (EditorCallbacks, MeterModeStartsAtGainReductionOnEveryOpening)
{
    // Meter mode starts at index 1 and its selector is horizontal, unlike the ratio column.
    EXPECT_EQ (child<MeterModeSelector> (*editor, "meterMode").getSelectedIndex(), 1);
    EXPECT_FALSE (child<MeterModeSelector> (*editor, "meterMode").isVertical());
    EXPECT_EQ (child<KorvexNeedleVU> (*editor, "vuMeter").getMode(), 1);

    // The user picks OUT, closes the window and opens it again.
    auto& selector = child<MeterModeSelector> (*editor, "meterMode");
    // The button's bounds are in the selector's own coordinates, which is what click expects, so
    // its centre can be passed straight in.
    const auto out = selector.getButtonBounds (2).getCentre();
    editortest::click (selector, out);
    EXPECT_EQ (child<KorvexNeedleVU> (*editor, "vuMeter").getMode(), 2);

    editor.reset();
    // The chosen mode does not survive the editor being rebuilt: a new editor starts at 1 again
    // although OUT was chosen.
    editor = std::make_unique<KorvexAudioProcessorEditor> (processor);
    EXPECT_EQ (child<MeterModeSelector> (*editor, "meterMode").getSelectedIndex(), 1);
    EXPECT_EQ (child<KorvexNeedleVU> (*editor, "vuMeter").getMode(), 1);
}

TEST_F (EditorCallbacks, MeterModeClicksSwitchTheNeedleMeter)
{
    auto& selector = child<MeterModeSelector> (*editor, "meterMode");
    // With the order 0, 2, 1, each click changes the mode from the one before and the loop ends at
    // the starting mode.
    for (int mode : { 0, 2, 1 })
    {
        editortest::click (selector, selector.getButtonBounds (mode).getCentre());
        EXPECT_EQ (child<KorvexNeedleVU> (*editor, "vuMeter").getMode(), mode);
    }
}

//==============================================================================
// Buttons

TEST_F (EditorCallbacks, PowerSwitchAndLedFollowThePowerParameter)
{
    auto& button = child<KorvexImageButton> (*editor, "power");
    EXPECT_EQ (button.numFrames, 2);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (child<KorvexPowerLed> (*editor, "powerLed").isLit());

    // Turning power off from the host must update both the switch and the LED.
    hostSets ("power", 0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (child<KorvexPowerLed> (*editor, "powerLed").isLit());

    button.triggerClick(); // asynchronous in the framework: let it run
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The click toggles power from 0 back to 1, and the LED follows it.
    EXPECT_EQ (valueOf ("power"), 1.0f);
    EXPECT_TRUE (child<KorvexPowerLed> (*editor, "powerLed").isLit());
}

TEST_F (EditorCallbacks, RubberButtonsDriveClipAndLimit)
{
    // Both keys start on and toggle when clicked; switching one off must store 0 in its parameter,
    // and the host setting 1 must turn it back on.
    for (const juce::String id : { "clipOn", "limit" })
    {
        auto& b = child<KorvexRubberButton> (*editor, id);
        EXPECT_TRUE (b.getToggleState()) << id;
        EXPECT_TRUE (b.getClickingTogglesState()) << id;
        b.setToggleState (false, juce::sendNotificationSync); // what a click does
        EXPECT_EQ (valueOf (id), 0.0f) << id;
        hostSets (id, 1.0f);
        EXPECT_TRUE (b.getToggleState()) << id;
    }
}

//==============================================================================
// About page

TEST_F (EditorCallbacks, MonogramOpensTheAboutPageOverEverything)
{
    auto& monogram = child<OmbrelMonogram> (*editor, "monogram");
    // Before any click the monogram shows a pointing-hand cursor, and the editor has no child with
    // the id "about".
    EXPECT_EQ (monogram.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (editor->findChildWithID ("about"), nullptr);

    editortest::click (monogram, { 25.0f, 25.0f });
    auto& overlay = child<KorvexAboutOverlay> (*editor, "about");
    // The overlay is added to the editor itself, fills its local bounds and is the last child, so
    // it is drawn above every other control.
    EXPECT_EQ (overlay.getParentComponent(), editor.get());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &overlay);

    // A click away from the link closes it; the panel is as before.
    editortest::click (overlay, { 5.0f, 5.0f });
    // Closing removes the overlay from the editor rather than just hiding it, leaving the 24
    // children the layout table lists.
    EXPECT_EQ (overlay.getParentComponent(), nullptr);
    EXPECT_EQ (editor->findChildWithID ("about"), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 24);

    // And it opens again.
    editortest::click (monogram, { 25.0f, 25.0f });
    // The same overlay object is added again, so the reference taken earlier still points at the
    // live page.
    EXPECT_EQ (overlay.getParentComponent(), editor.get());
}

TEST_F (EditorCallbacks, LayoutKeepsAnOpenAboutPageAtFullSize)
{
    editortest::click (child<OmbrelMonogram> (*editor, "monogram"), { 25.0f, 25.0f });
    auto& overlay = child<KorvexAboutOverlay> (*editor, "about");
    // The overlay is shrunk by hand and the layout run again; resized must set it back to the
    // editor's full bounds.
    overlay.setBounds (0, 0, 10, 10);
    editor->resized();
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
}
