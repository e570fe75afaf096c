// The cached background (repeatability, substitutes for missing panel images) and the window's
// life: opened by the processor, closed, opened again many times.

#include "EditorTestSupport.h"

#include "Editor/KorvexBackground.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

#include <fstream>

using namespace korvex;

using editortest::OpenEditor;

namespace
{
// Number of differing pixels between two images of the same size.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                ++count;
    return count;
}

juce::Image copyOf (const juce::Image& image)
{
    return image.createCopy();
}

juce::Image transparent (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

long residentKilobytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}
} // namespace

using Background = OpenEditor;

TEST_F (Background, CacheMatchesTheWindow)
{
    const auto& cache = editor->getBackgroundCache();
    ASSERT_TRUE (cache.isValid());
    EXPECT_EQ (cache.getWidth(), 1100);
    EXPECT_EQ (cache.getHeight(), 630);
    EXPECT_EQ (cache.getFormat(), juce::Image::ARGB);
}

TEST_F (Background, TwoRebuildsGiveIdenticalImages)
{
    const auto first = copyOf (editor->getBackgroundCache());
    editor->rebuildBackgroundCache();
    const auto& second = editor->getBackgroundCache();
    EXPECT_EQ (differingPixels (first, second, { 0, 0, 1100, 630 }), 0);

    // A second window paints exactly the same picture.
    KorvexAudioProcessorEditor another (processor);
    EXPECT_EQ (differingPixels (first, another.getBackgroundCache(), { 0, 0, 1100, 630 }), 0);
}

TEST_F (Background, PaintDrawsTheCacheOnly)
{
    juce::Image painted (juce::Image::ARGB, 1100, 630, true);
    {
        juce::Graphics g (painted);
        editor->paint (g);
    }
    EXPECT_EQ (differingPixels (painted, editor->getBackgroundCache(), { 0, 0, 1100, 630 }), 0);
}

TEST (BackgroundRender, NothingForAnEmptyWindow)
{
    const KorvexBackground::Panels none {};
    EXPECT_TRUE (KorvexBackground::render (0, 630, none).isNull());
    EXPECT_TRUE (KorvexBackground::render (1100, 0, none).isNull());
    EXPECT_TRUE (KorvexBackground::render (-5, -5, none).isNull());
}

// With every panel image missing, the window shows four steel plates held by four screws each,
// the top one inset 6 px inside its area. The reference is drawn here with the look-and-feel's
// own primitives over a background whose panels are fully transparent.
TEST_F (Background, MissingImagesGiveSteelPlatesWithScrews)
{
    editor->setPanelImages ({}, {}, {}, {});
    const auto& withPlates = editor->getBackgroundCache();

    const auto top = editor->getTopArea(), left = editor->getLeftPanelArea(), right = editor->getRightPanelArea(),
               bottom = editor->getBottomArea();
    const auto t1 = transparent (1521, 135), t2 = transparent (918, 495), t3 = transparent (645, 494),
               t4 = transparent (1582, 229);
    auto reference = KorvexBackground::render (1100, 630, { { top, &t1 }, { left, &t2 }, { right, &t3 }, { bottom, &t4 } });
    {
        juce::Graphics g (reference);
        for (auto plate : { top.reduced (6.0f), left, right, bottom })
        {
            KorvexLookAndFeel::renderBrushedSteelPlate (g, plate, 6.0f);
            for (auto c : { juce::Point<float> (plate.getX() + 9.0f, plate.getY() + 9.0f),
                            juce::Point<float> (plate.getRight() - 9.0f, plate.getY() + 9.0f),
                            juce::Point<float> (plate.getX() + 9.0f, plate.getBottom() - 9.0f),
                            juce::Point<float> (plate.getRight() - 9.0f, plate.getBottom() - 9.0f) })
                KorvexLookAndFeel::drawTorxScrew (g, c, 3.4f);
        }
    }
    // Neighbouring panels' shadows fall a few pixels onto a plate's edge, drawn in panel order
    // in the window; compare everything inside that margin, screws included.
    for (auto plate : { top.reduced (6.0f), left, right, bottom })
        EXPECT_EQ (differingPixels (withPlates, reference, plate.reduced (4.0f).toNearestInt()), 0)
            << plate.toString();

#if KORVEX_HAS_BINARY_ASSETS
    // And the plates really replace the art.
    KorvexAudioProcessorEditor withArt (processor);
    EXPECT_GT (differingPixels (withPlates, withArt.getBackgroundCache(), left.toNearestInt()), 10000);
#endif
}

TEST_F (Background, EachPanelFallsBackOnItsOwn)
{
#if KORVEX_HAS_BINARY_ASSETS
    const auto full = copyOf (editor->getBackgroundCache());
    const auto top = KorvexAudioProcessorEditor::loadAsset ("topStrip_png");
    const auto bezel = KorvexAudioProcessorEditor::loadAsset ("meterBezel_png");
    const auto bottom = KorvexAudioProcessorEditor::loadAsset ("bottomStrip_png");
    editor->setPanelImages (top, {}, bezel, bottom); // only the front panel is missing

    const auto& partial = editor->getBackgroundCache();
    auto inner = [] (juce::Rectangle<float> r) { return r.reduced (12.0f).toNearestInt(); };
    EXPECT_EQ (differingPixels (full, partial, inner (editor->getTopArea())), 0);
    EXPECT_EQ (differingPixels (full, partial, inner (editor->getRightPanelArea())), 0);
    EXPECT_EQ (differingPixels (full, partial, inner (editor->getBottomArea())), 0);
    EXPECT_GT (differingPixels (full, partial, inner (editor->getLeftPanelArea())), 10000);
#else
    GTEST_SKIP() << "built without the panel art";
#endif
}

TEST (Assets, BuiltInImagesHaveTheirSizesAndLayouts)
{
#if KORVEX_HAS_BINARY_ASSETS
    struct Case
    {
        const char* name;
        int w, h;
        bool alpha;
    };
    const Case cases[] = {
        { "topStrip_png", 1521, 135, false },     { "frontPanel_png", 918, 495, true },
        { "meterBezel_png", 645, 494, true },     { "bottomStrip_png", 1582, 229, true },
        { "knobStrip_png", 300, 38400, true },    { "powerToggle_png", 300, 600, true },
        { "monogramSilver_png", 878, 750, true }, { "monogramGold_png", 1010, 911, true },
        { "aboutPhoto_png", 213, 260, false },
    };
    for (const auto& c : cases)
    {
        const auto image = KorvexAudioProcessorEditor::loadAsset (c.name);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha) << c.name;
    }
    EXPECT_TRUE (KorvexAudioProcessorEditor::loadAsset ("noSuchImage_png").isNull());
#else
    GTEST_SKIP() << "built without the panel art";
#endif
}

// The panel art has fully transparent openings exactly where the controls sit, and solid
// metal under the readout and the drive caption.
TEST_F (Background, PanelOpeningsSitUnderTheControls)
{
#if KORVEX_HAS_BINARY_ASSETS
    struct Probe
    {
        const char* image;
        juce::Rectangle<float> area;
        juce::Point<float> screen;
        bool open;
    };
    const auto L = editor->getLeftPanelArea().toNearestInt().toFloat();
    const auto R = editor->getRightPanelArea().toNearestInt().toFloat();
    const auto B = editor->getBottomArea().toNearestInt().toFloat();
    auto centre = [] (juce::Component& c) { return c.getBounds().toFloat().getCentre(); };
    auto& e = *editor;
    const auto& ratio = e.getRatioSelector();
    const Probe probes[] = {
        { "frontPanel_png", L, centre (e.getKnob ("input").slider), true },
        { "frontPanel_png", L, centre (e.getKnob ("output").slider), true },
        { "frontPanel_png", L, centre (e.getKnob ("attack").slider), true },
        { "frontPanel_png", L, centre (e.getKnob ("release").slider), true },
        { "frontPanel_png", L, centre (e.getKnob ("scCutoff").slider), true },
        { "frontPanel_png", L, centre (e.getHzDisplay()), true },
        { "frontPanel_png", L, ratio.getPosition().toFloat() + ratio.getButtonBounds (0).getCentre(), true },
        { "frontPanel_png", L, ratio.getPosition().toFloat() + ratio.getButtonBounds (5).getCentre(), true },
        { "frontPanel_png", L, centre (e.getReadoutDisplay()), false },
        { "meterBezel_png", R, centre (e.getVuMeter()), true },
        { "meterBezel_png", R, e.getVuMeter().getBounds().toFloat().getTopLeft() + juce::Point<float> (3, 3), true },
        { "bottomStrip_png", B, centre (e.getThdScope()), true },
        { "bottomStrip_png", B, centre (e.getThdMeter()), true },
        { "bottomStrip_png", B, centre (e.getKnob ("clipDrive").slider), true },
        { "bottomStrip_png", B, centre (e.getClipButton()), true },
        { "bottomStrip_png", B, centre (e.getLimitButton()), true },
        { "bottomStrip_png", B, centre (e.getKnob ("clipDrive").label), false },
    };
    for (const auto& p : probes)
    {
        const auto image = KorvexAudioProcessorEditor::loadAsset (p.image);
        const int x = (int) ((p.screen.x - p.area.getX()) * (float) image.getWidth() / p.area.getWidth());
        const int y = (int) ((p.screen.y - p.area.getY()) * (float) image.getHeight() / p.area.getHeight());
        const auto alpha = image.getPixelAt (x, y).getAlpha();
        if (p.open)
            EXPECT_EQ (alpha, 0) << p.image << " at " << x << ", " << y;
        else
            EXPECT_EQ (alpha, 255) << p.image << " at " << x << ", " << y;
    }
#else
    GTEST_SKIP() << "built without the panel art";
#endif
}

//==============================================================================
TEST (EditorLifecycle, ProcessorCreatesThisEditor)
{
    KorvexAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<KorvexAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    processor.editorBeingDeleted (editor.get()); // as a host's wrapper does before deleting it
    editor.reset();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (EditorLifecycle, OpeningAndClosingAHundredTimesLeaksNothing)
{
    KorvexAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto* mm = juce::MessageManager::getInstance();

    auto cycle = [&] (int i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* korvex = dynamic_cast<KorvexAudioProcessorEditor*> (editor.get());
        ASSERT_NE (korvex, nullptr);
        processor.meterGainReductionDb = (float) (i % 12);
        processor.meterThd = (float) (i % 10) / 10.0f;
        if (i % 10 == 0)
            korvex->getMonogram().onClick(); // leave the about page open on some closes
        if (i % 7 == 0)
            korvex->getRatioSelector().onChange (i % 6);
        mm->runDispatchLoopUntil (2); // let the meters' timers and async updates run
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        ASSERT_EQ (processor.getActiveEditor(), nullptr);
    };

    for (int i = 0; i < 10; ++i) // warm the image cache and the allocator
        cycle (i);
    const long before = residentKilobytes();
    for (int i = 10; i < 110; ++i)
        cycle (i);
    const long grown = residentKilobytes() - before;
    RecordProperty ("residentGrowthKb", (int) grown);

    // Each window holds a 2.7 MB background and its children; a leaked window per open would
    // add hundreds of megabytes.
    EXPECT_LT (grown, 40 * 1024) << "resident memory grew by " << grown << " kB";
    EXPECT_EQ (KorvexLookAndFeel::knobFilmstripFrames, 128);
}

//==============================================================================
// The artwork's moving parts.

#if KORVEX_HAS_BINARY_ASSETS
namespace
{
// Brightness 0 ... 1 of a pixel, ignoring alpha.
float brightness (juce::Colour c) { return c.getPerceivedBrightness(); }
} // namespace

TEST (Assets, KnobPointerSweeps270DegreesWithTheFrames)
{
    const auto strip = KorvexAudioProcessorEditor::loadAsset ("knobStrip_png");
    ASSERT_TRUE (strip.isValid());
    const float pi = juce::MathConstants<float>::pi;

    for (int frame : { 0, 16, 32, 64, 96, 127 })
    {
        const float position = (float) frame / 127.0f;
        const float angle = pi * (1.25f + 1.5f * position); // clockwise from straight up
        auto pixelAt = [&] (float a, float radius)
        {
            const int x = juce::roundToInt (150.0f + radius * std::sin (a));
            const int y = juce::roundToInt (150.0f - radius * std::cos (a)) + frame * 300;
            return strip.getPixelAt (x, y);
        };
        // The ivory pointer line lies along the frame's angle, not a quarter turn away.
        const auto onPointer = pixelAt (angle, 45.0f);
        EXPECT_GT (brightness (onPointer), 0.75f) << "frame " << frame;
        EXPECT_EQ (onPointer.getAlpha(), 255) << "frame " << frame;
        EXPECT_LT (brightness (pixelAt (angle + pi * 0.5f, 45.0f)), 0.6f) << "frame " << frame;
        EXPECT_LT (brightness (pixelAt (angle + pi, 45.0f)), 0.6f) << "frame " << frame;
    }
    // Frame 0 points to the lower left, the last frame to the lower right.
    auto isBright = [&] (int frame, float dx, float dy)
    { return brightness (strip.getPixelAt (150 + (int) dx, frame * 300 + 150 + (int) dy)) > 0.75f; };
    EXPECT_TRUE (isBright (0, -32.0f, 32.0f));
    EXPECT_TRUE (isBright (127, 32.0f, 32.0f));
    // The surround is transparent.
    for (int frame : { 0, 127 })
        EXPECT_EQ (strip.getPixelAt (2, frame * 300 + 2).getAlpha(), 0);
}

TEST (Assets, PowerToggleLeverIsDownWhenOffAndUpWhenOn)
{
    const auto toggle = KorvexAudioProcessorEditor::loadAsset ("powerToggle_png");
    ASSERT_TRUE (toggle.isValid());
    // The lever's ball end, 106 px from the pivot: below it in frame 0, above it in frame 1.
    auto opaque = [&] (int x, int y) { return toggle.getPixelAt (x, y).getAlpha() == 255; };
    EXPECT_TRUE (opaque (150, 150 + 106));
    EXPECT_FALSE (opaque (150, 150 - 112));
    EXPECT_TRUE (opaque (150, 300 + 150 - 106));
    EXPECT_FALSE (opaque (150, 300 + 150 + 120));
    for (auto corner : { juce::Point<int> (1, 1), juce::Point<int> (298, 1), juce::Point<int> (1, 598),
                         juce::Point<int> (298, 598) })
        EXPECT_EQ (toggle.getPixelAt (corner.x, corner.y).getAlpha(), 0);
}

TEST (Assets, MonogramsAreCutOut)
{
    for (const char* name : { "monogramSilver_png", "monogramGold_png" })
    {
        const auto image = KorvexAudioProcessorEditor::loadAsset (name);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255) << name;
    }
}
#endif
