// The window as a screen shows it: frames that paint only what the displays asked for add up to
// the same picture as painting the whole window, and a display painted alone shows the panel
// around it, at the display scales producers use, whether the scale is the desktop's (a
// standalone window) or the host's transform of the editor (a VST3 window).
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PixelsAndBlocks.h"
#include "ScreenWindow.h"

#include <cmath>

using namespace korvex;

namespace
{
// Pixels of `a` and `b` in `area` (physical pixels) that differ by more than `tolerance` in any
// channel.
int differing (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            count += d > tolerance ? 1 : 0;
        }
    return count;
}

// Where `a` and `b` differ and by how much at most, for a failure's message.
std::string whereTheyDiffer (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> box;
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            if (d > 0)
            {
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
                worst = juce::jmax (worst, d);
            }
        }
    return "differences within " + box.toString().toStdString() + " (physical pixels), at most "
           + std::to_string (worst);
}

using Scaling = test::ScreenWindow::Scaling;

class FramePaint : public ::testing::TestWithParam<std::tuple<float, Scaling>>
{
protected:
    float scale() const { return std::get<0> (GetParam()); }
    Scaling scaling() const { return std::get<1> (GetParam()); }

    // At a scale like 1.5 the displays sit on half physical pixels and their pictures are
    // resampled; a part painted alone may round a channel by a step or two against the whole
    // (a trail of an old needle or a stale figure differs by far more).
    int resamplingTolerance() const { return scale() == std::round (scale()) ? 0 : 2; }

    // Plays one block of a tone at `amplitude` and steps the window's displays one frame.
    void frame (float amplitude)
    {
        test::playSineBlock (processor, block, amplitude);
        clock.tick();
    }

    juce::Rectangle<int> physical (juce::Rectangle<int> area) const
    {
        return (area.toFloat() * scale()).getSmallestIntegerContainer();
    }

    KorvexAudioProcessor processor;
    juce::AudioBuffer<float> block { 2, 512 };
    DisplayClock clock;
    std::unique_ptr<KorvexAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        // Driven into the clipper, so the THD displays move as well as the needle.
        for (const auto& [id, value] : { std::pair { "input", 12.0f }, { "clipDrive", 6.0f } })
            if (auto* p = processor.parameterState.getParameter (id))
                p->setValueNotifyingHost (p->convertTo0to1 (value));
        editor = std::make_unique<KorvexAudioProcessorEditor> (processor, clock);
    }

    void TearDown() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
};
} // namespace

// A frame repaints only what its displays ask for. Painting just those areas, frame after frame,
// must leave the screen as a fresh picture of the window shows it: anything a frame changed but
// did not ask for, or painted differently in a part than in the whole, stays on the screen.
TEST_P (FramePaint, FramesPaintedThroughTheirRequestsAddUpToTheWholeWindow)
{
    test::ScreenWindow window (*editor, scale(), scaling());
    window.screen = window.wholeWindow();
    window.paintRequests(); // what opening the window asked for is on the screen already

    for (int i = 0; i < 150; ++i)
    {
        // A swell and a fall, then a hard hit and silence: every display rises and falls.
        const auto amplitude = i < 60 ? 0.02f + 0.015f * (float) i : i < 70 ? 1.0f : i < 110 ? 0.3f : 0.0f;
        frame (amplitude);
        window.paintRequests();

        if (i % 25 == 24 || i == 149)
        {
            const auto fresh = window.wholeWindow();
            ASSERT_EQ (differing (window.screen, fresh, fresh.getBounds(), resamplingTolerance()), 0)
                << "after frame " << i << ": " << whereTheyDiffer (window.screen, fresh);
        }
    }
}

// Each display paints the panel under itself: painted alone, over a screen of another colour,
// it covers its whole area, and its corners show the panel as the window shows it there.
TEST_P (FramePaint, DisplaysPaintedAloneShowThePanelAroundThem)
{
    for (int i = 0; i < 30; ++i)
        frame (0.8f);

    test::ScreenWindow window (*editor, scale(), scaling());
    const auto whole = window.wholeWindow();

    for (const auto* id : { "vuMeter", "thdMeter", "thdScope" })
    {
        auto& display = editortest::child (*editor, id);
        const auto area = physical (display.getBounds());
        const auto alone = window.only (display.getBounds(), juce::Colours::magenta);

        EXPECT_EQ (differing (alone, whole, area), 0) << id;

        // The corners, where the display's own drawing leaves the panel showing.
        display.setVisible (false);
        const auto panel = window.wholeWindow();
        display.setVisible (true);
        const auto corner = juce::Rectangle<int> (0, 0, juce::roundToInt (2.0f * scale()), juce::roundToInt (2.0f * scale()));
        for (const auto at : { area.getTopLeft(), area.getTopRight() - juce::Point<int> (corner.getWidth(), 0),
                               area.getBottomLeft() - juce::Point<int> (0, corner.getHeight()),
                               area.getBottomRight() - corner.getBottomRight() })
            EXPECT_EQ (differing (alone, panel, corner + at), 0) << id << " corner at " << at.toString();
    }
}

// The window is opaque, so neither the Linux window nor the host's wrapper paints under it: every
// physical pixel must come out the same whatever the screen held there before, at the edges of
// the window and of each display as much as inside them.
TEST_P (FramePaint, EveryPixelIsPaintedWhateverTheScreenHeld)
{
    for (int i = 0; i < 30; ++i)
        frame (0.8f);

    test::ScreenWindow window (*editor, scale(), scaling());
    const auto overMagenta = window.only (editor->getLocalBounds(), juce::Colours::magenta);
    const auto overGreen = window.only (editor->getLocalBounds(), juce::Colours::green);
    EXPECT_EQ (differing (overMagenta, overGreen, overMagenta.getBounds()), 0)
        << whereTheyDiffer (overMagenta, overGreen);
}

INSTANTIATE_TEST_SUITE_P (Scales, FramePaint,
                          ::testing::Combine (::testing::Values (1.0f, 1.25f, 1.5f, 2.0f),
                                              ::testing::Values (Scaling::display, Scaling::hostTransform)),
                          [] (const auto& scaleInfo)
                          {
                              return "scale" + std::to_string (juce::roundToInt (std::get<0> (scaleInfo.param) * 100.0f))
                                     + (std::get<1> (scaleInfo.param) == Scaling::display ? "_display" : "_hostTransform");
                          });

namespace
{
// A component that fills itself with one colour, counts its paints and tells whether any of them
// could reach into `watched`.
struct Filler : juce::Component
{
    explicit Filler (juce::Colour c) : colour (c) {}

    void paint (juce::Graphics& g) override
    {
        ++paints;
        reachedWatched = reachedWatched || g.clipRegionIntersects (watched);
        g.fillAll (colour);
    }

    juce::Colour colour;
    juce::Rectangle<int> watched;
    int paints = 0;
    bool reachedWatched = false;
};
} // namespace

// A VST3 host's wrapper fills itself black under an editor it scales with a transform. Where the
// opaque editor covers whole pixels, the wrapper must not paint: before, a transformed child was
// never taken out of its parent's clip, and the wrapper filled every repaint under the editor
// first. Where the editor only partly covers a pixel (its edges at 1.25), the wrapper still paints,
// so the picture is exactly what it was when the wrapper painted everywhere.
TEST (HostWrapper, PaintsOnlyThePixelsItsScaledOpaqueEditorDoesNotCover)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> editor;
        juce::Point<int> wrapperSize;
    };
    const Case cases[] = {
        { 1.0f, { 0, 0, 1100, 630 }, { 1100, 630 } },     { 1.25f, { 0, 0, 1100, 630 }, { 1375, 788 } },
        { 1.5f, { 0, 0, 1100, 630 }, { 1650, 945 } },     { 2.0f, { 0, 0, 1100, 630 }, { 2200, 1260 } },
        { 1.25f, { 3, 5, 101, 37 }, { 140, 60 } },        { 2.0f, { 3, 5, 101, 37 }, { 220, 100 } },
        { 1.5f, { 3, 5, 101, 37 }, { 170, 70 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale) + ", editor " + c.editor.toString().toStdString());
        // The physical pixels wholly inside the scaled editor.
        const auto area = c.editor.toFloat().transformedBy (juce::AffineTransform::scale (c.scale));
        const auto inside = juce::Rectangle<int>::leftTopRightBottom (
            (int) std::ceil (area.getX()), (int) std::ceil (area.getY()), (int) std::floor (area.getRight()),
            (int) std::floor (area.getBottom()));

        struct Painted
        {
            juce::Image image;
            int wrapperPaints;
            bool wrapperReachedInside;
        };
        const auto paint = [&] (bool editorOpaque)
        {
            Filler wrapper (juce::Colours::black), editor (juce::Colours::orange);
            wrapper.setOpaque (true);
            wrapper.watched = inside;
            editor.setOpaque (editorOpaque);
            wrapper.setSize (c.wrapperSize.x, c.wrapperSize.y);
            editor.setBounds (c.editor);
            editor.setTransform (juce::AffineTransform::scale (c.scale));
            wrapper.addAndMakeVisible (editor);

            juce::Image image (juce::Image::ARGB, c.wrapperSize.x, c.wrapperSize.y, true);
            image.clear (image.getBounds(), juce::Colours::magenta);
            {
                juce::Graphics g (image);
                wrapper.paintEntireComponent (g, true);
            }
            wrapper.removeAllChildren();
            return Painted { image, wrapper.paints, wrapper.reachedWatched };
        };

        const auto opaque = paint (true);
        const auto everywhere = paint (false);

        // The same pixels as with the wrapper painting everywhere under a see-through editor.
        EXPECT_EQ (differing (opaque.image, everywhere.image, opaque.image.getBounds()), 0)
            << whereTheyDiffer (opaque.image, everywhere.image);
        EXPECT_TRUE (everywhere.wrapperReachedInside);
        EXPECT_FALSE (opaque.wrapperReachedInside);

        // An editor covering the whole wrapper leaves it nothing to paint.
        if (inside == juce::Rectangle<int> (c.wrapperSize.x, c.wrapperSize.y))
        {
            EXPECT_EQ (opaque.wrapperPaints, 0);
        }
    }
}
