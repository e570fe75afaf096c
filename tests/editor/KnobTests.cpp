// The six knobs: configuration, drag travel, double-click reset, host automation.

#include "EditorTestSupport.h"

#include "LookAndFeel/KorvexLookAndFeel.h"

using namespace korvex;

using editortest::child;
using editortest::OpenEditor;

namespace
{
// One row per knob: the id names both the slider and its parameter, the caption label is found as
// id + "Caption", and the range, default and interval are what the slider and the reset tests must
// match.
struct KnobCase
{
    const char* id;
    const char* caption;
    float minimum, maximum, defaultValue, interval;
};

// The defaults sit at different places in their ranges: attack's is its maximum, release's and
// scCutoff's their minimum, and input's, output's and clipDrive's zero. So the reset test checks a
// return from both sides of the range.
const KnobCase knobCases[] = {
    { "input", "INPUT", -20.0f, 50.0f, 0.0f, 0.1f },      { "output", "OUTPUT", -40.0f, 24.0f, 0.0f, 0.1f },
    { "attack", "ATTACK", 0.02f, 0.8f, 0.8f, 0.001f },    { "release", "RELEASE", 50.0f, 1100.0f, 50.0f, 1.0f },
    { "scCutoff", "SC HPF", 20.0f, 500.0f, 20.0f, 1.0f }, { "clipDrive", "DRIVE", 0.0f, 24.0f, 0.0f, 0.1f },
};
} // namespace

class Knobs : public OpenEditor
{
protected:
    // Presses at the knob's centre and drags by (dx, dy) in one or more steps.
    void drag (juce::Slider& s, float dx, float dy, int steps = 1)
    {
        // Each drag starts at the knob's centre, which also serves as the mouse-down position of
        // every later event in the gesture.
        const auto start = s.getLocalBounds().getCentre().toFloat();
        s.mouseDown (editortest::mouseEvent (s, start, start));
        for (int i = 1; i <= steps; ++i)
        {
            // Step i of n lands i/n of the way. For example, (100, -150) in 5 steps goes to (20,
            // -30), then (40, -60), and so on up to (100, -150). The last step therefore equals
            // the end point, and the mouse-up adds no movement.
            const auto p = start + juce::Point<float> (dx, dy) * ((float) i / (float) steps);
            s.mouseDrag (editortest::mouseEvent (s, p, start, 1, true));
        }
        const auto end = start + juce::Point<float> (dx, dy);
        s.mouseUp (editortest::mouseEvent (s, end, start, 1, true));
    }
};

TEST_F (Knobs, ConfiguredAlike)
{
    for (const auto& k : knobCases)
    {
        auto& s = child<juce::Slider> (*editor, k.id);
        auto& caption = child<juce::Label> (*editor, juce::String (k.id) + "Caption");
        EXPECT_EQ (s.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << k.id;
        EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox) << k.id;
        const auto rotary = s.getRotaryParameters();
        // A sweep from 1.25π to 2.75π covers 1.5π, with stopAtEnd keeping the knob from wrapping
        // past either end.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.25f * juce::MathConstants<float>::pi) << k.id;
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.75f * juce::MathConstants<float>::pi) << k.id;
        EXPECT_TRUE (rotary.stopAtEnd) << k.id;
        EXPECT_EQ (s.findColour (juce::Slider::rotarySliderFillColourId).getARGB(), 0xFFFFB020u) << k.id;
        EXPECT_FALSE (s.getVelocityBasedMode()) << k.id;
        EXPECT_EQ (s.getMouseDragSensitivity(), 250) << k.id;
        EXPECT_DOUBLE_EQ (s.getMinimum(), k.minimum) << k.id;
        EXPECT_DOUBLE_EQ (s.getMaximum(), k.maximum) << k.id;
        EXPECT_NEAR (s.getInterval(), k.interval, 1e-6) << k.id;
        EXPECT_EQ (caption.getText(), k.caption) << k.id;
        EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred)) << k.id;
        EXPECT_EQ (s.getParentComponent(), editor.get()) << k.id;
        EXPECT_EQ (caption.getParentComponent(), editor.get()) << k.id;

        // Attached to its parameter: the host's value moves the knob.
        hostSets (k.id, (float) k.maximum);
        // The slider snaps to its interval, so it may differ from the host's value by up to one
        // interval.
        EXPECT_NEAR (s.getValue(), k.maximum, s.getInterval()) << k.id;
    }
}

TEST_F (Knobs, KnobsShowTheSharedFilmstrip)
{
#if KORVEX_HAS_BINARY_ASSETS
    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    const auto strip = art->image ("knobStrip");
    ASSERT_TRUE (strip.isValid());
    EXPECT_EQ (strip.getWidth(), 300);
    EXPECT_EQ (strip.getHeight(), 38400);

    // The window's knob is the photograph, not the drawn stand-in.
    auto* slider = editor->findChildWithID ("input");
    ASSERT_NE (slider, nullptr);
    // The first snapshot is taken with the look-and-feel the window gives the knob. The second
    // uses a bare KorvexLookAndFeel, and setting nullptr afterwards returns the knob to its
    // inherited look.
    const auto photographed = slider->createComponentSnapshot (slider->getLocalBounds());
    KorvexLookAndFeel drawnOnly;
    slider->setLookAndFeel (&drawnOnly);
    const auto drawn = slider->createComponentSnapshot (slider->getLocalBounds());
    slider->setLookAndFeel (nullptr);

    int differing = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            differing += photographed.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
    // More than a quarter of the pixels must differ, so a snapshot that differs only at a few
    // edges does not pass.
    EXPECT_GT (differing, drawn.getWidth() * drawn.getHeight() / 4);
#endif
}

TEST_F (Knobs, TwoHundredFiftyPixelsCoverTheRange)
{
    for (const auto& k : knobCases)
    {
        auto& s = child<juce::Slider> (*editor, k.id);
        hostSets (k.id, k.minimum);
        // Right and up both count; any mix of 250 px takes the knob from end to end.
        drag (s, 100.0f, -150.0f, 5);
        EXPECT_NEAR (valueOf (k.id), k.maximum, 1e-4f) << k.id;
        drag (s, 80.0f, -40.0f); // further: stays at the end
        EXPECT_NEAR (valueOf (k.id), k.maximum, 1e-4f) << k.id;
        // 250 px left in three steps must return the knob from maximum to minimum.
        drag (s, -250.0f, 0.0f, 3);
        EXPECT_NEAR (valueOf (k.id), k.minimum, 1e-4f) << k.id;
    }
}

TEST_F (Knobs, HalfTheTravelIsHalfTheNormalisedRange)
{
    struct Case
    {
        const char* id;
        float expected; // value at normalised 0.5 (skewed ranges sit low)
    };
    for (auto c : { Case { "input", 15.0f }, Case { "attack", 0.158f }, Case { "release", 236.0f } })
    {
        auto& s = child<juce::Slider> (*editor, c.id);
        hostSets (c.id, (float) s.getMinimum());
        // 125 px up is half of the 250 px sensitivity, which gives normalised 0.5. The tolerance
        // is one interval of the knob.
        drag (s, 0.0f, -125.0f, 4);
        EXPECT_NEAR (valueOf (c.id), c.expected, 1.0f * (float) s.getInterval()) << c.id;
    }
}

TEST_F (Knobs, DragIsOneChangeGestureForTheHost)
{
    // The recorder is attached only around the drag, so it sees that drag's gestures alone. The
    // drag's four steps must then make exactly one begin and one end.
    editortest::HostRecorder host;
    processor.addListener (&host);
    drag (child<juce::Slider> (*editor, "output"), 40.0f, 0.0f, 4);
    processor.removeListener (&host);
    EXPECT_EQ (host.gestureBegins, std::vector<int> { parameterIndex ("output") });
    EXPECT_EQ (host.gestureEnds, std::vector<int> { parameterIndex ("output") });
    EXPECT_FALSE (host.changes.empty());
    // The readout shows the parameter's value to one decimal place, so the expected text is built
    // from valueOf rather than from the distance dragged.
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, "OUT " + juce::String (valueOf ("output"), 1) + "dB");
}

TEST_F (Knobs, DoubleClickReturnsToTheDefault)
{
    for (const auto& k : knobCases)
    {
        auto& s = child<juce::Slider> (*editor, k.id);
        // 0.37 of the range is never a knob's default, so each reset has to move the value. For
        // release, for example, that is 50 + 0.37 × 1050 = 438.5.
        hostSets (k.id, k.minimum + 0.37f * (k.maximum - k.minimum));
        const auto centre = s.getLocalBounds().getCentre().toFloat();
        s.mouseDoubleClick (editortest::mouseEvent (s, centre, centre, 2));
        EXPECT_NEAR (valueOf (k.id), k.defaultValue, 1e-5f) << k.id;
    }
    // The displays follow the reset.
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "readout").text, "REL 50ms");
    EXPECT_EQ (child<KorvexLcdDisplay> (*editor, "hzDisplay").text, "OFF");
}

TEST_F (Knobs, HostAutomationMovesTheKnob)
{
    for (const auto& k : knobCases)
    {
        // 0.6 of the range; for release that is 50 + 0.6 × 1050 = 680.
        const float v = k.minimum + 0.6f * (k.maximum - k.minimum);
        hostSets (k.id, v);
        // The knob is compared with the parameter's value rather than v, since the parameter may
        // round the value it is given.
        EXPECT_NEAR (child<juce::Slider> (*editor, k.id).getValue(), valueOf (k.id), 1e-5) << k.id;
    }
}
