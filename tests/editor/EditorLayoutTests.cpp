// Window size, panel areas, every child's bounds and the stacking order of the children.

#include "EditorTestSupport.h"

#include "Editor/KorvexPanelLayout.h"

using namespace korvex;

using editortest::child;
using editortest::OpenEditor;

namespace
{
// It gives one function per type for the table's kind column; a subclass of the type also passes
// the dynamic_cast.
template <typename Type>
bool is (const juce::Component* c)
{
    return dynamic_cast<const Type*> (c) != nullptr;
}

// Every child by its component id, the kind of control it is and its bounds, in stacking order
// (bottom first).
struct ExpectedChild
{
    const char* id;
    bool (*isRightKind) (const juce::Component*);
    juce::Rectangle<int> bounds;
};

// The rows are exact pixel bounds at 1100 × 630, listed in stacking order, so adding, moving or
// reordering a child means changing this table to match.
const ExpectedChild childTable[] {
    { "input", is<juce::Slider>, { 35, 217, 142, 142 } },
    { "inputCaption", is<juce::Label>, { 25, 359, 162, 14 } },
    { "output", is<juce::Slider>, { 310, 217, 142, 142 } },
    { "outputCaption", is<juce::Label>, { 300, 359, 162, 14 } },
    { "attack", is<juce::Slider>, { 223, 145, 78, 78 } },
    { "attackCaption", is<juce::Label>, { 213, 230, 98, 14 } },
    { "release", is<juce::Slider>, { 222, 331, 79, 78 } },
    { "releaseCaption", is<juce::Label>, { 212, 415, 99, 14 } },
    { "scCutoff", is<juce::Slider>, { 556, 318, 40, 41 } },
    { "scCutoffCaption", is<juce::Label>, { 549, 360, 53, 14 } },
    { "clipDrive", is<juce::Slider>, { 834, 486, 140, 86 } },
    { "clipDriveCaption", is<juce::Label>, { 855, 564, 98, 13 } },
    { "ratio", is<RatioSelector>, { 470, 153, 51, 275 } },
    { "meterMode", is<MeterModeSelector>, { 674, 398, 393, 45 } },
    { "power", is<KorvexImageButton>, { 50, 23, 58, 58 } },
    { "powerLed", is<KorvexPowerLed>, { 75, 79, 9, 9 } },
    { "vuMeter", is<KorvexNeedleVU>, { 675, 137, 390, 246 } },
    { "thdScope", is<KorvexThdScope>, { 43, 490, 92, 93 } },
    { "thdMeter", is<KorvexThdMeter>, { 166, 524, 662, 52 } },
    { "clipOn", is<KorvexRubberButton>, { 971, 487, 66, 42 } },
    { "limit", is<KorvexRubberButton>, { 971, 543, 66, 42 } },
    { "hzDisplay", is<KorvexLcdDisplay>, { 543, 408, 67, 27 } },
    { "readout", is<KorvexLcdDisplay>, { 38, 126, 140, 51 } },
    { "monogram", is<OmbrelMonogram>, { 1028, 29, 50, 50 } },
};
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
    // The areas come from proportional float arithmetic, so they are compared within 0.002 px
    // rather than exactly.
    auto near = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 0.002f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 0.002f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 0.002f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 0.002f);
    };
    const auto areas = KorvexPanelLayout::computeAreas ((float) editor->getWidth(), (float) editor->getHeight());
    // These follow the rules checked below: the width inside the margins is 1100 − 12 = 1088, the
    // top height is 1088 × 135 / 1521 ≈ 96.568, the left panel starts 6 px lower at 108.568, the
    // right panel at 6 + 635.493 + 6 = 647.493, and the bottom area ends at 460.508 + 157.492 =
    // 618 = 630 − 12.
    near (areas.topArea, { 6.0f, 6.0f, 1088.0f, 96.568f });
    near (areas.leftPanelArea, { 6.0f, 108.568f, 635.493f, 342.668f });
    near (areas.rightPanelArea, { 647.493f, 108.568f, 446.507f, 342.668f });
    near (areas.bottomArea, { 6.0f, 460.508f, 1088.0f, 157.492f });
}

TEST_F (EditorLayout, EveryChildAtItsTableBounds)
{
    for (const auto& row : childTable)
    {
        // child throws if the id is missing or of another type, so a missing child fails the test
        // through that exception.
        auto& c = child (*editor, row.id);
        EXPECT_TRUE (row.isRightKind (&c)) << row.id;
        EXPECT_EQ (c.getBounds(), row.bounds) << row.id;
        EXPECT_TRUE (c.isVisible()) << row.id;
        EXPECT_EQ (c.getParentComponent(), editor.get()) << row.id;
    }
}

TEST_F (EditorLayout, ChildrenStackInTheOrderTheyWereShown)
{
    auto& e = *editor;
    // The editor must have exactly the table's children, so an extra one such as a resizer or the
    // about page fails before the per-index check.
    ASSERT_EQ (e.getNumChildComponents(), (int) std::size (childTable));
    for (int i = 0; i < (int) std::size (childTable); ++i)
        EXPECT_EQ (e.getChildComponent (i), &child (e, childTable[i].id)) << "child " << i;

    // The overlapping pairs: the later child is on top.
    auto& led = child (e, "powerLed");
    auto& power = child (e, "power");
    // The LED overlaps the power switch and comes later, so it is drawn on top of it.
    EXPECT_TRUE (led.getBounds().intersects (power.getBounds()));
    EXPECT_GT (e.getIndexOfChildComponent (&led), e.getIndexOfChildComponent (&power));
    // The drive caption overlaps its knob as well; its place above the knob is covered by the
    // index loop.
    EXPECT_TRUE (child (e, "clipDriveCaption").getBounds().intersects (child (e, "clipDrive").getBounds()));
}

TEST_F (EditorLayout, AboutOverlayIsNoChildUntilShown)
{
    // The about page becomes a child only when the monogram is clicked.
    EXPECT_EQ (editor->findChildWithID ("about"), nullptr);
}

// The layout is proportional: other sizes give areas that follow the same rules.
TEST (PanelLayout, AreasFollowTheImageAspectRatios)
{
    struct Case
    {
        float w, h;
    };
    // Besides the fixed size, one larger and one smaller size with other aspect ratios check that
    // the rules are not tuned to 1100 × 630.
    for (auto c : { Case { 1100, 630 }, Case { 1600, 900 }, Case { 800, 500 } })
    {
        const auto a = KorvexPanelLayout::computeAreas (c.w, c.h);
        const float w = c.w - 12.0f;
        // The top area's height keeps the ratio 135 : 1521 to the width inside the 6 px margins,
        // for example 1588 × 135 / 1521 ≈ 140.9 at 1600 wide.
        EXPECT_NEAR (a.topArea.getHeight(), w * 135.0f / 1521.0f, 1e-3f);
        EXPECT_NEAR (a.bottomArea.getBottom(), c.h - 12.0f, 1e-3f);
        EXPECT_NEAR (a.leftPanelArea.getY(), a.topArea.getBottom() + 6.0f, 1e-3f);
        EXPECT_NEAR (a.rightPanelArea.getX(), a.leftPanelArea.getRight() + 6.0f, 1e-3f);
        EXPECT_FLOAT_EQ (a.rightPanelArea.getHeight(), a.leftPanelArea.getHeight());
        // The panels may end above the 6 px gap over the bottom area but never reach into it; the
        // 1e-3 allows float rounding.
        EXPECT_LE (a.leftPanelArea.getBottom(), a.bottomArea.getY() - 6.0f + 1e-3f);
    }
}

TEST (PanelLayout, DegenerateSizesGiveNoNegativeExtents)
{
    // These sizes are too small for the margins and proportions, including a strip only 40 px
    // high; panel and bottom extents must clamp at zero rather than go negative.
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
