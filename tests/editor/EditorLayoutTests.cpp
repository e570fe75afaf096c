// Window size, panel areas, every child's bounds and the stacking order of the children.

#include "EditorTestSupport.h"

#include "Editor/KorvexPanelLayout.h"

using namespace korvex;

using editortest::OpenEditor;

namespace
{
struct ExpectedBounds
{
    const char* name;
    std::function<juce::Component& (KorvexAudioProcessorEditor&)> child;
    juce::Rectangle<int> bounds;
};

std::vector<ExpectedBounds> boundsTable()
{
    using E = KorvexAudioProcessorEditor;
    auto slider = [] (const char* id) { return [id] (E& e) -> juce::Component& { return e.getKnob (id).slider; }; };
    auto caption = [] (const char* id) { return [id] (E& e) -> juce::Component& { return e.getKnob (id).label; }; };
    return {
        { "readoutDisplay", [] (E& e) -> juce::Component& { return e.getReadoutDisplay(); }, { 38, 126, 140, 51 } },
        { "inputKnob", slider ("input"), { 35, 217, 142, 142 } },
        { "outputKnob", slider ("output"), { 310, 217, 142, 142 } },
        { "attackKnob", slider ("attack"), { 223, 145, 78, 78 } },
        { "releaseKnob", slider ("release"), { 222, 331, 79, 78 } },
        { "ratioSelector", [] (E& e) -> juce::Component& { return e.getRatioSelector(); }, { 470, 153, 51, 275 } },
        { "scCutoffKnob", slider ("scCutoff"), { 556, 318, 40, 41 } },
        { "scCutoffCaption", caption ("scCutoff"), { 549, 360, 53, 14 } },
        { "hzDisplay", [] (E& e) -> juce::Component& { return e.getHzDisplay(); }, { 543, 408, 67, 27 } },
        { "vuMeter", [] (E& e) -> juce::Component& { return e.getVuMeter(); }, { 675, 137, 390, 246 } },
        { "meterModeSelector", [] (E& e) -> juce::Component& { return e.getMeterModeSelector(); }, { 674, 398, 393, 45 } },
        { "thdScope", [] (E& e) -> juce::Component& { return e.getThdScope(); }, { 43, 490, 92, 93 } },
        { "thdMeter", [] (E& e) -> juce::Component& { return e.getThdMeter(); }, { 166, 524, 662, 52 } },
        { "clipDriveKnob", slider ("clipDrive"), { 834, 486, 140, 86 } },
        { "clipDriveCaption", caption ("clipDrive"), { 855, 564, 98, 13 } },
        { "clipButton", [] (E& e) -> juce::Component& { return e.getClipButton(); }, { 971, 487, 66, 42 } },
        { "limitButton", [] (E& e) -> juce::Component& { return e.getLimitButton(); }, { 971, 543, 66, 42 } },
        { "inputCaption", caption ("input"), { 25, 359, 162, 14 } },
        { "outputCaption", caption ("output"), { 300, 359, 162, 14 } },
        { "attackCaption", caption ("attack"), { 213, 230, 98, 14 } },
        { "releaseCaption", caption ("release"), { 212, 415, 99, 14 } },
        { "powerButton", [] (E& e) -> juce::Component& { return e.getPowerButton(); }, { 50, 23, 58, 58 } },
        { "powerLed", [] (E& e) -> juce::Component& { return e.getPowerLed(); }, { 75, 79, 9, 9 } },
        { "monogram", [] (E& e) -> juce::Component& { return e.getMonogram(); }, { 1028, 29, 50, 50 } },
    };
}
} // namespace

using EditorLayout = OpenEditor;

TEST_F (EditorLayout, WindowIsFixedAt1100By630)
{
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 630);
    EXPECT_FALSE (editor->isResizable()); // and no corner resizer among the children (see stacking test)
}

TEST_F (EditorLayout, PanelAreasAtTheFixedSize)
{
    auto near = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 0.002f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 0.002f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.002f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.002f);
    };
    near (editor->getTopArea(), { 6.0f, 6.0f, 1088.0f, 96.568f });
    near (editor->getLeftPanelArea(), { 6.0f, 108.568f, 635.493f, 342.668f });
    near (editor->getRightPanelArea(), { 647.493f, 108.568f, 446.507f, 342.668f });
    near (editor->getBottomArea(), { 6.0f, 460.508f, 1088.0f, 157.492f });
}

TEST_F (EditorLayout, EveryChildAtItsTableBounds)
{
    for (const auto& row : boundsTable())
    {
        auto& c = row.child (*editor);
        EXPECT_EQ (c.getBounds(), row.bounds) << row.name;
        EXPECT_TRUE (c.isVisible()) << row.name;
        EXPECT_EQ (c.getParentComponent(), editor.get()) << row.name;
    }
}

TEST_F (EditorLayout, ChildrenStackInTheOrderTheyWereShown)
{
    auto& e = *editor;
    const std::vector<juce::Component*> expected {
        &e.getKnob ("input").slider,     &e.getKnob ("input").label,     &e.getKnob ("output").slider,
        &e.getKnob ("output").label,     &e.getKnob ("attack").slider,   &e.getKnob ("attack").label,
        &e.getKnob ("release").slider,   &e.getKnob ("release").label,   &e.getKnob ("scCutoff").slider,
        &e.getKnob ("scCutoff").label,   &e.getKnob ("clipDrive").slider, &e.getKnob ("clipDrive").label,
        &e.getRatioSelector(),           &e.getMeterModeSelector(),      &e.getPowerButton(),
        &e.getPowerLed(),                &e.getVuMeter(),                &e.getThdScope(),
        &e.getThdMeter(),                &e.getClipButton(),             &e.getLimitButton(),
        &e.getHzDisplay(),               &e.getReadoutDisplay(),         &e.getMonogram(),
    };
    ASSERT_EQ (e.getNumChildComponents(), (int) expected.size());
    for (int i = 0; i < (int) expected.size(); ++i)
        EXPECT_EQ (e.getChildComponent (i), expected[(size_t) i]) << "child " << i;

    // The overlapping pairs: the later child is on top.
    EXPECT_TRUE (e.getPowerLed().getBounds().intersects (e.getPowerButton().getBounds()));
    EXPECT_GT (e.getIndexOfChildComponent (&e.getPowerLed()), e.getIndexOfChildComponent (&e.getPowerButton()));
    EXPECT_TRUE (e.getKnob ("clipDrive").label.getBounds().intersects (e.getKnob ("clipDrive").slider.getBounds()));
}

TEST_F (EditorLayout, AboutOverlayIsNoChildUntilShown)
{
    EXPECT_EQ (editor->getAboutOverlay().getParentComponent(), nullptr);
}

// The layout is proportional: other sizes give areas that follow the same rules.
TEST (PanelLayout, AreasFollowTheImageAspectRatios)
{
    struct Case
    {
        float w, h;
    };
    for (auto c : { Case { 1100, 630 }, Case { 1600, 900 }, Case { 800, 500 } })
    {
        const auto a = KorvexPanelLayout::computeAreas (c.w, c.h);
        const float w = c.w - 12.0f;
        EXPECT_NEAR (a.topArea.getHeight(), w * 135.0f / 1521.0f, 1e-3f);
        EXPECT_NEAR (a.bottomArea.getBottom(), c.h - 12.0f, 1e-3f);
        EXPECT_NEAR (a.leftPanelArea.getY(), a.topArea.getBottom() + 6.0f, 1e-3f);
        EXPECT_NEAR (a.rightPanelArea.getX(), a.leftPanelArea.getRight() + 6.0f, 1e-3f);
        EXPECT_FLOAT_EQ (a.rightPanelArea.getHeight(), a.leftPanelArea.getHeight());
        EXPECT_LE (a.leftPanelArea.getBottom(), a.bottomArea.getY() - 6.0f + 1e-3f);
    }
}

TEST (PanelLayout, DegenerateSizesGiveNoNegativeExtents)
{
    for (auto size : { juce::Point<float> (0, 0), juce::Point<float> (10, 10), juce::Point<float> (1100, 40) })
    {
        const auto a = KorvexPanelLayout::computeAreas (size.x, size.y);
        for (auto r : { a.leftPanelArea, a.rightPanelArea })
        {
            EXPECT_GE (r.getHeight(), 0.0f);
            EXPECT_GE (r.getWidth(), 0.0f);
        }
        EXPECT_GE (a.bottomArea.getHeight(), 0.0f);
    }
}
