/*
 * Tests the filmstrip power button, its LED, and their link to the processor's power parameter.
 * Synthetic filmstrips let a rendered pixel tell which frame was drawn and how it was scaled. The
 * LED tests check its lamp geometry and that watching a button takes over that button's state
 * callback. A fixture then wires parameter, attachment, button and LED as one chain and drives it
 * from both the host side and a click.
 */
#include "ComponentRendering.h"

#include "Editor/KorvexImageButton.h"
#include "Editor/KorvexPowerLed.h"
#include "LookAndFeel/KorvexLookAndFeel.h"
#include "Processor/KorvexAudioProcessor.h"

#include <gtest/gtest.h>

using namespace korvex;

namespace
{
using componenttest::render;

const juce::Colour frameColours[] { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
const juce::Colour cornerMarker = juce::Colours::yellow;

// A filmstrip of numFrames square frames, each a solid colour with a marker in its top-left
// quarter, so a test can tell which frame was drawn and whether all of it was.
juce::Image makeFilmstrip (int numFrames, int side = 300)
{
    // Frames are stacked vertically, so frame i occupies rows i * side to (i + 1) * side.
    juce::Image strip (juce::Image::ARGB, side, side * numFrames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    for (int i = 0; i < numFrames; ++i)
    {
        // Colours cycle every three frames, so with up to three frames each frame has its own
        // colour.
        g.setColour (frameColours[i % 3]);
        g.fillRect (0, i * side, side, side);
        g.setColour (cornerMarker);
        g.fillRect (0, i * side, side / 2, side / 2);
    }
    return strip;
}

bool isRoughly (juce::Colour actual, juce::Colour expected)
{
    // Allows 8 levels per channel for the resampling blur when a 300-pixel frame is shrunk to 58.
    return componenttest::maxChannelDifference (actual, expected) <= 8;
}

struct FrameCase
{
    int numFrames;
    bool on;
    int expectedFrame;
};

class ImageButtonFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P (ImageButtonFrames, OffShowsTheTopFrameOnShowsTheLast)
{
    const auto c = GetParam();
    KorvexImageButton button ("Power");
    button.image = makeFilmstrip (c.numFrames);
    button.numFrames = c.numFrames;
    button.setSize (58, 58);
    button.setToggleState (c.on, juce::dontSendNotification);

    const auto image = render (button);
    const auto expected = frameColours[c.expectedFrame];
    // Point 45,45 lies outside the marker, which covers only the first 29 pixels, so it shows the
    // frame's own colour.
    EXPECT_TRUE (isRoughly (image.getPixelAt (45, 45), expected));
    // The frame's own bottom row: the next frame of the strip does not bleed in.
    EXPECT_TRUE (isRoughly (image.getPixelAt (45, 57), expected));
    EXPECT_TRUE (isRoughly (image.getPixelAt (45, 0), expected));
}

// With one frame the on state still shows frame 0, since the last frame is the first.
INSTANTIATE_TEST_SUITE_P (Strips, ImageButtonFrames,
                          ::testing::Values (FrameCase { 2, false, 0 }, FrameCase { 2, true, 1 }, FrameCase { 1, true, 0 },
                                             FrameCase { 3, false, 0 }, FrameCase { 3, true, 2 }));

TEST (ImageButton, WholeFrameIsScaledIntoTheButton)
{
    KorvexImageButton button ("Power");
    button.image = makeFilmstrip (2);
    button.numFrames = 2;
    button.setSize (58, 58);
    const auto image = render (button, "power_button_off");

    // The marker fills the top-left quarter of the 300 x 300 frame: 29 x 29 here.
    EXPECT_TRUE (isRoughly (image.getPixelAt (1, 1), cornerMarker));
    // 150 source pixels * 58 / 300 = 29, so 27 is inside the marker and 31 is outside. The blurred
    // edge at 29 is left untested.
    EXPECT_TRUE (isRoughly (image.getPixelAt (27, 27), cornerMarker));
    EXPECT_TRUE (isRoughly (image.getPixelAt (31, 31), frameColours[0]));
    EXPECT_TRUE (isRoughly (image.getPixelAt (56, 56), frameColours[0]));
}

TEST (ImageButton, NonSquareButtonDrawsACentredSquareOfTheSmallerSide)
{
    // The square takes the smaller side and is centred: (100 - 58) / 2 = 21 and (90 - 40) / 2 =
    // 25.
    EXPECT_EQ (KorvexImageButton::frameDestination (58, 58), juce::Rectangle<int> (0, 0, 58, 58));
    EXPECT_EQ (KorvexImageButton::frameDestination (100, 58), juce::Rectangle<int> (21, 0, 58, 58));
    EXPECT_EQ (KorvexImageButton::frameDestination (40, 90), juce::Rectangle<int> (0, 25, 40, 40));

    KorvexImageButton button ("Power");
    button.image = makeFilmstrip (2);
    button.numFrames = 2;
    button.setSize (100, 58);
    const auto image = render (button);

    // Columns 20 and 79 lie just outside the drawn square, which covers columns 21 to 78.
    EXPECT_EQ (image.getPixelAt (20, 40).getAlpha(), 0);
    EXPECT_TRUE (isRoughly (image.getPixelAt (21, 40), frameColours[0]));
    EXPECT_TRUE (isRoughly (image.getPixelAt (78, 40), frameColours[0]));
    EXPECT_EQ (image.getPixelAt (79, 40).getAlpha(), 0);
}

TEST (ImageButton, HoverAndPressChangeNothingUntilTheStateToggles)
{
    KorvexImageButton button ("Power");
    button.image = makeFilmstrip (2);
    button.numFrames = 2;
    button.setSize (58, 58);

    const auto normal = render (button);
    // Hover and press must render the same pixels and leave the toggle state as it was.
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (componenttest::samePixels (render (button), normal));
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (componenttest::samePixels (render (button), normal));
    EXPECT_FALSE (button.getToggleState());
}

TEST (ImageButton, EmptyImageIsInvisibleButStillToggles)
{
    KorvexImageButton button ("Power");
    button.setSize (58, 58);

    const auto image = render (button);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // An empty image only hides the button: it still toggles on click and accepts hits.
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_TRUE (button.hitTest (29, 29));

    // triggerClick delivers the click through the message loop, so the loop runs for 50 ms before
    // the state is read.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (button.getToggleState());
}

TEST (PowerLed, LampIsTheLargestCentredSquare)
{
    // lampBounds centres the largest square: (20 - 10) / 2 = 5 and (14 - 9) / 2 = 2.5.
    EXPECT_EQ (KorvexPowerLed::lampBounds (9.0f, 9.0f), juce::Rectangle<float> (0.0f, 0.0f, 9.0f, 9.0f));
    EXPECT_EQ (KorvexPowerLed::lampBounds (20.0f, 10.0f), juce::Rectangle<float> (5.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ (KorvexPowerLed::lampBounds (9.0f, 14.0f), juce::Rectangle<float> (0.0f, 2.5f, 9.0f, 9.0f));
}

TEST (PowerLed, PaintsExactlyTheGreenIndicatorLamp)
{
    // Whatever the lamp primitive draws, the LED draws the same: green, in its square.
    for (const bool lit : { false, true })
    {
        KorvexImageButton button ("Power");
        button.setToggleState (lit, juce::dontSendNotification);
        KorvexPowerLed led;
        led.setSize (20, 9);
        led.setWatchedButton (&button);

        juce::Image expected (juce::Image::ARGB, 20, 9, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            // For a 20 x 9 LED the lamp square is 9 wide at x = (20 - 9) / 2 = 5.5.
            KorvexLookAndFeel::drawIndicatorLamp (g, { 5.5f, 0.0f, 9.0f, 9.0f }, juce::Colour (KorvexColours::ledGreen), lit);
        }
        EXPECT_TRUE (componenttest::samePixels (render (led), expected)) << "lit " << lit;
    }
}

TEST (PowerLed, WithoutAButtonTheLampIsDark)
{
    KorvexPowerLed led;
    EXPECT_FALSE (led.isLit());
}

TEST (PowerLed, WatchingReplacesTheButtonsStateCallback)
{
    KorvexImageButton button ("Power");
    bool oldCallbackRan = false;
    button.onStateChange = [&] { oldCallbackRan = true; };

    KorvexPowerLed led;
    led.setWatchedButton (&button);
    ASSERT_TRUE (button.onStateChange != nullptr);

    button.setToggleState (true, juce::sendNotificationSync);
    // The LED's own callback replaces the earlier one, so the earlier one never runs.
    EXPECT_FALSE (oldCallbackRan);
    EXPECT_TRUE (led.isLit());
}

// The editor's wiring: power parameter -> attachment -> toggle -> LED, with no user input.
class PowerWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.image = makeFilmstrip (2);
        button.numFrames = 2;
        button.setSize (58, 58);
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameterState, "power", button);
        led.setSize (9, 9);
        led.setWatchedButton (&button);
        power = processor.parameterState.getParameter ("power");
        ASSERT_NE (power, nullptr);
    }

    // Members are destroyed in reverse order, so the attachment goes before the button and the
    // processor it refers to.
    KorvexAudioProcessor processor;
    KorvexImageButton button { "Power" };
    KorvexPowerLed led;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    juce::RangedAudioParameter* power = nullptr;
};

TEST_F (PowerWiring, HostAutomationFlipsTheSwitchAndTheLedTogether)
{
    for (const bool on : { false, true, false })
    {
        // No message loop runs here, so the test expects the button and LED to follow each
        // parameter change at once.
        power->setValueNotifyingHost (on ? 1.0f : 0.0f);
        EXPECT_EQ (button.getToggleState(), on);
        EXPECT_EQ (led.isLit(), on);
        EXPECT_TRUE (isRoughly (render (button).getPixelAt (45, 45), frameColours[on ? 1 : 0]));
    }
}

TEST_F (PowerWiring, ClickSetsThePowerParameter)
{
    // Start switched on, so the click must turn both the toggle and the parameter off.
    power->setValueNotifyingHost (1.0f);
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_LT (power->getValue(), 0.5f);
    EXPECT_FALSE (led.isLit());
}

TEST (PowerLed, LitLampIsGreenUnlitIsDark)
{
    KorvexImageButton button ("Power");
    KorvexPowerLed led;
    led.setSize (9, 9);
    led.setWatchedButton (&button);

    const auto dark = render (led, "led_unlit_9").getPixelAt (4, 4);
    // The 8x renders are only written out as PNGs for viewing when the directory variable is set;
    // nothing checks them.
    render (led, "led_unlit_x8", 8.0f);
    button.setToggleState (true, juce::sendNotificationSync);
    const auto lit = render (led, "led_lit_9").getPixelAt (4, 4);
    render (led, "led_lit_x8", 8.0f);

    EXPECT_GT (lit.getGreen(), lit.getRed());
    EXPECT_GT (lit.getGreen(), lit.getBlue());
    EXPECT_GT (lit.getGreen(), 120);
    // Unlit, every channel at the lamp's centre stays below 80.
    EXPECT_LT (juce::jmax (dark.getRed(), dark.getGreen(), dark.getBlue()), 80);
}
} // namespace
