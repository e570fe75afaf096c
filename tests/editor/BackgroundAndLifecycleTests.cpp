// The cached background (repeatability, substitutes for missing panel images) and the window's
// life: opened by the processor, closed, opened again many times.

#include "EditorTestSupport.h"

#include "Editor/KorvexBackground.h"
#include "Editor/KorvexPanelLayout.h"
#include "LookAndFeel/KorvexLookAndFeel.h"

#include <fstream>

using namespace korvex;

using editortest::child;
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

// The window's own picture, its children left out, as it paints into a context of `scale`
// physical pixels per logical pixel.
juce::Image background (KorvexAudioProcessorEditor& window, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) window.getWidth() * scale),
                       juce::roundToInt ((float) window.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    window.paint (g);
    return image;
}

KorvexPanelLayout::Areas areasOf (const juce::Component& window)
{
    return KorvexPanelLayout::computeAreas ((float) window.getWidth(), (float) window.getHeight());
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

// The four built-in panel pictures, decoded as the window's art library decodes them.
struct PanelArt
{
    juce::Image top, front, bezel, bottom;

    static PanelArt builtIn()
    {
        return { korvex::ArtLibrary::decode ("topStrip.png"), korvex::ArtLibrary::decode ("frontPanel.png"),
                 korvex::ArtLibrary::decode ("meterBezel.png"), korvex::ArtLibrary::decode ("bottomStrip.png") };
    }
};

TEST_F (Background, CoversTheWindowAndNothingBeyond)
{
    juce::Image larger (juce::Image::ARGB, 1200, 700, true);
    {
        juce::Graphics g (larger);
        editor->paint (g);
    }
    const auto painted = [&larger] (int x, int y) { return larger.getPixelAt (x, y).getAlpha() != 0; };

    // The panels' edges sit 6 px in from the window's; their shadows reach the corners' neighbourhood.
    for (auto p : { juce::Point<int> (8, 8), juce::Point<int> (1091, 8), juce::Point<int> (8, 621),
                    juce::Point<int> (1091, 621), juce::Point<int> (550, 315) })
        EXPECT_TRUE (painted (p.x, p.y)) << p.toString();
    for (int y = 0; y < 700; ++y)
        for (int x = 1100; x < 1200; ++x)
            ASSERT_FALSE (painted (x, y)) << x << ", " << y;
    for (int y = 630; y < 700; ++y)
        for (int x = 0; x < 1100; ++x)
            ASSERT_FALSE (painted (x, y)) << x << ", " << y;
}

TEST_F (Background, RepaintsAndOtherWindowsShowTheSamePicture)
{
    const auto first = background (*editor);
    EXPECT_EQ (differingPixels (first, background (*editor), { 0, 0, 1100, 630 }), 0);

    // Made again after a change of size and back, and after a paint at another scale.
    editor->setSize (800, 500);
    background (*editor);
    editor->setSize (1100, 630);
    EXPECT_EQ (differingPixels (first, background (*editor), { 0, 0, 1100, 630 }), 0);
    background (*editor, 2.0f);
    EXPECT_EQ (differingPixels (first, background (*editor), { 0, 0, 1100, 630 }), 0);

    // A second window paints exactly the same picture.
    KorvexAudioProcessorEditor another (processor);
    EXPECT_EQ (differingPixels (first, background (another), { 0, 0, 1100, 630 }), 0);
}

// The window paints the four panel images at the layout's areas, and nothing else.
TEST_F (Background, PaintDrawsThePanelsAtTheLayoutAreas)
{
#if KORVEX_HAS_BINARY_ASSETS
    const auto a = areasOf (*editor);
    const auto art = PanelArt::builtIn();
    const auto reference = KorvexBackground::render (1100, 630,
                                                     { { a.topArea, &art.top },
                                                       { a.leftPanelArea, &art.front },
                                                       { a.rightPanelArea, &art.bezel },
                                                       { a.bottomArea, &art.bottom } });
    EXPECT_EQ (differingPixels (background (*editor), reference, { 0, 0, 1100, 630 }), 0);
#else
    GTEST_SKIP() << "built without the panel art";
#endif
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
    const auto withPlates = background (*editor);

    const auto areas = areasOf (*editor);
    const auto top = areas.topArea, left = areas.leftPanelArea, right = areas.rightPanelArea, bottom = areas.bottomArea;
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
    EXPECT_GT (differingPixels (withPlates, background (withArt), left.toNearestInt()), 10000);
#endif
}

TEST_F (Background, EachPanelFallsBackOnItsOwn)
{
#if KORVEX_HAS_BINARY_ASSETS
    const auto full = background (*editor);
    const auto art = PanelArt::builtIn();
    editor->setPanelImages (art.top, {}, art.bezel, art.bottom); // only the front panel is missing

    const auto partial = background (*editor);
    const auto areas = areasOf (*editor);
    auto inner = [] (juce::Rectangle<float> r) { return r.reduced (12.0f).toNearestInt(); };
    EXPECT_EQ (differingPixels (full, partial, inner (areas.topArea)), 0);
    EXPECT_EQ (differingPixels (full, partial, inner (areas.rightPanelArea)), 0);
    EXPECT_EQ (differingPixels (full, partial, inner (areas.bottomArea)), 0);
    EXPECT_GT (differingPixels (full, partial, inner (areas.leftPanelArea)), 10000);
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
        { "topStrip.png", 1521, 135, false },     { "frontPanel.png", 918, 495, true },
        { "meterBezel.png", 645, 494, true },     { "bottomStrip.png", 1582, 229, true },
        { "knobStrip.png", 300, 38400, true },    { "powerToggle.png", 300, 600, true },
        { "monogramSilver.png", 878, 750, true }, { "monogramGold.png", 1010, 911, true },
        { "aboutPhoto.png", 213, 260, false },
    };
    for (const auto& c : cases)
    {
        const auto image = korvex::ArtLibrary::decode (c.name);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha) << c.name;
    }
    EXPECT_TRUE (korvex::ArtLibrary::decode ("noSuchImage.png").isNull());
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
    const auto areas = areasOf (*editor);
    const auto L = areas.leftPanelArea.toNearestInt().toFloat();
    const auto R = areas.rightPanelArea.toNearestInt().toFloat();
    const auto B = areas.bottomArea.toNearestInt().toFloat();
    auto centre = [] (juce::Component& c) { return c.getBounds().toFloat().getCentre(); };
    auto& e = *editor;
    const auto& ratio = child<RatioSelector> (e, "ratio");
    const Probe probes[] = {
        { "frontPanel.png", L, centre (child<juce::Slider> (e, "input")), true },
        { "frontPanel.png", L, centre (child<juce::Slider> (e, "output")), true },
        { "frontPanel.png", L, centre (child<juce::Slider> (e, "attack")), true },
        { "frontPanel.png", L, centre (child<juce::Slider> (e, "release")), true },
        { "frontPanel.png", L, centre (child<juce::Slider> (e, "scCutoff")), true },
        { "frontPanel.png", L, centre (child<KorvexLcdDisplay> (e, "hzDisplay")), true },
        { "frontPanel.png", L, ratio.getPosition().toFloat() + ratio.getButtonBounds (0).getCentre(), true },
        { "frontPanel.png", L, ratio.getPosition().toFloat() + ratio.getButtonBounds (5).getCentre(), true },
        { "frontPanel.png", L, centre (child<KorvexLcdDisplay> (e, "readout")), false },
        { "meterBezel.png", R, centre (child<KorvexNeedleVU> (e, "vuMeter")), true },
        { "meterBezel.png", R, child (e, "vuMeter").getPosition().toFloat() + juce::Point<float> (3, 3), true },
        { "bottomStrip.png", B, centre (child<KorvexThdScope> (e, "thdScope")), true },
        { "bottomStrip.png", B, centre (child<KorvexThdMeter> (e, "thdMeter")), true },
        { "bottomStrip.png", B, centre (child<juce::Slider> (e, "clipDrive")), true },
        { "bottomStrip.png", B, centre (child<KorvexRubberButton> (e, "clipOn")), true },
        { "bottomStrip.png", B, centre (child<KorvexRubberButton> (e, "limit")), true },
        { "bottomStrip.png", B, centre (child<juce::Label> (e, juce::String ("clipDrive") + "Caption")), false },
    };
    for (const auto& p : probes)
    {
        const auto image = korvex::ArtLibrary::decode (p.image);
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
        processor.meterFeeds.publish ({ -100.0f, -100.0f, (float) (i % 12), (float) (i % 10) / 10.0f });
        if (i % 10 == 0)
            child<OmbrelMonogram> (*korvex, "monogram").onClick(); // leave the about page open on some closes
        if (i % 7 == 0)
            child<RatioSelector> (*korvex, "ratio").onChange (i % 6);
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
    const auto strip = korvex::ArtLibrary::decode ("knobStrip.png");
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
    const auto toggle = korvex::ArtLibrary::decode ("powerToggle.png");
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
    for (const char* name : { "monogramSilver.png", "monogramGold.png" })
    {
        const auto image = korvex::ArtLibrary::decode (name);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getAlpha(), 0) << name;
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255) << name;
    }
}
#endif

TEST_F (Background, AtScaleTwoThePicturesAreMadeAtThePhysicalPixelSize)
{
    // What a HiDPI screen or a host's content scale of 2 gives the window to paint into.
    juce::Image screen (juce::Image::ARGB, 2200, 1260, true);
    {
        juce::Graphics g (screen);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        editor->paintEntireComponent (g, true);
    }
    // The picture the window makes at that scale: the art for the scale, laid out at 2200 x 1260.
    juce::SharedResourcePointer<korvex::ArtLibrary> art;
    const auto a = areasOf (*editor);
    const auto top = art->image ("topStrip", 2.0f), front = art->image ("frontPanel", 2.0f),
               bezel = art->image ("meterBezel", 2.0f), bottom = art->image ("bottomStrip", 2.0f);
    const auto picture = KorvexBackground::render (1100, 630,
                                                   { { a.topArea, &top },
                                                     { a.leftPanelArea, &front },
                                                     { a.rightPanelArea, &bezel },
                                                     { a.bottomArea, &bottom } },
                                                   2.0f);
    ASSERT_EQ (picture.getWidth(), 2200);
    ASSERT_EQ (picture.getHeight(), 1260);

    // Drawn 1:1: the window's pixels away from the children are the picture's own pixels.
    for (const auto p : { juce::Point<int> (3, 3), juce::Point<int> (1100, 9), juce::Point<int> (2190, 1250) })
        EXPECT_EQ (screen.getPixelAt (p.x, p.y), picture.getPixelAt (p.x, p.y)) << p.toString();
    EXPECT_EQ (differingPixels (screen, picture, { 240, 20, 1760, 180 }), 0) << "the top strip between its controls";
}
