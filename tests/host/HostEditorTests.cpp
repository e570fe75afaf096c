// The plug-in window as a DAW opens it: the built VST3 creates its view through JUCE's hosting,
// the view is put on the (virtual) desktop, and what the X server shows is read back to a PNG.
// Needs an X display; the suite runs under xvfb-run.

#include "PluginHost.h"
#include "WindowCapture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

using namespace korvex;
using namespace korvex::host;

namespace
{
constexpr int editorWidth = 1100;
constexpr int editorHeight = 630;

// Runs the message loop (the plug-in's timers and repaints come through the host's run loop).
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Shows a hosted editor as a borderless top-level window at the screen's top-left corner.
void show (juce::AudioProcessorEditor& editor)
{
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0);
    editor.setVisible (true);
}

unsigned long nativeWindowOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0ul;
}

// Spread of the grey levels: a blank or single-colour capture has none.
double luminanceDeviation (const juce::Image& image)
{
    double sum = 0.0, squares = 0.0;
    const auto n = (double) image.getWidth() * image.getHeight();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double v = image.getPixelAt (x, y).getBrightness() * 255.0;
            sum += v;
            squares += v * v;
        }
    const double mean = sum / n;
    return std::sqrt (juce::jmax (0.0, squares / n - mean * mean));
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

class HostEditor : public PluginTest
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no X display (DISPLAY unset or unreachable): run the host tests under xvfb-run -a";
    }

    void setText (juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& text)
    {
        auto* p = findParameter (plugin, Format::vst3, id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->getValueForText (text));
    }

    // Feeds blocks of a loud sine at about the real-time rate while the message loop runs, so
    // the meters have something to show.
    void playWhilePumping (juce::AudioPluginInstance& plugin, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        auto block = sine (2, 512, 220.0, 0.9f);
        while (juce::Time::getMillisecondCounter() < end)
        {
            auto copy = block;
            process (plugin, copy);
            pump (10);
        }
    }
};
} // namespace

TEST_F (HostEditor, Vst3WindowIsFixedSizeDrawnAndSaved)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    setText (*plugin, "input", "20.0");

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (plugin->getActiveEditor(), editor.get());
    EXPECT_EQ (editor->getWidth(), editorWidth);
    EXPECT_EQ (editor->getHeight(), editorHeight);
    EXPECT_FALSE (editor->isResizable());

    show (*editor);
    playWhilePumping (*plugin, 300);
    ASSERT_NE (nativeWindowOf (*editor), 0ul);

    // The plug-in paints through the host's run loop; on a busy machine the first paint can come
    // late, so a capture with an unpainted quarter is retried for up to three seconds.
    const juce::Rectangle<int> quarters[] = { { 0, 0, 550, 315 }, { 550, 0, 550, 315 }, { 0, 315, 550, 315 }, { 550, 315, 550, 315 } };
    const auto painted = [&] (const juce::Image& im) {
        for (const auto& q : quarters)
            if (luminanceDeviation (im.getClippedImage (q)) <= 5.0)
                return false;
        return true;
    };
    auto image = captureWindow (nativeWindowOf (*editor));
    for (int retry = 0; retry < 10 && image.isValid() && image.getWidth() == editorWidth && ! painted (image); ++retry)
    {
        playWhilePumping (*plugin, 300);
        image = captureWindow (nativeWindowOf (*editor));
    }
    ASSERT_TRUE (image.isValid()) << "the window could not be read back from the X server";
    EXPECT_EQ (image.getWidth(), editorWidth);
    EXPECT_EQ (image.getHeight(), editorHeight);

    const auto file = juce::File (KORVEX_SCREENSHOT_DIR).getChildFile ("korvex-vst3-window.png");
    ASSERT_TRUE (savePng (image, file)) << file.getFullPathName();

    // Read the file back: the saved picture is what is judged.
    const auto saved = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ (saved.getWidth(), editorWidth);
    EXPECT_EQ (saved.getHeight(), editorHeight);
    // The panel art has strong contrast everywhere; an unpainted window is one flat colour.
    EXPECT_GT (luminanceDeviation (saved), 20.0) << "the captured window looks blank: " << file.getFullPathName();

    // A drawn panel differs from a black or grey fill in its four quarters, not just somewhere.
    for (const auto& quarter : quarters)
        EXPECT_GT (luminanceDeviation (saved.getClippedImage (quarter)), 5.0) << quarter.toString();
}

// The view refuses other sizes: the host may make its own frame bigger, but the plug-in's
// window inside it stays 1100 x 630.
TEST_F (HostEditor, Vst3ViewKeepsItsSizeWhenTheHostResizes)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    show (*editor);
    pump (100);

    const auto hasPluginSizedWindow = [&] {
        for (const auto& r : descendantBounds (nativeWindowOf (*editor)))
            if (r.getWidth() == editorWidth && r.getHeight() == editorHeight)
                return true;
        return false;
    };
    ASSERT_TRUE (hasPluginSizedWindow()) << "no 1100 x 630 window below the host's editor window";

    editor->setSize (1300, 800);
    pump (100);
    for (const auto& r : descendantBounds (nativeWindowOf (*editor)))
    {
        EXPECT_LE (r.getWidth(), editorWidth) << r.toString();
        EXPECT_LE (r.getHeight(), editorHeight) << r.toString();
    }
    EXPECT_TRUE (hasPluginSizedWindow());
}

TEST_F (HostEditor, Vst3OpenAndCloseTwentyTimes)
{
    auto* plugin = load (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE ("opening " + juce::String (i + 1));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), editorWidth);
        EXPECT_EQ (editor->getHeight(), editorHeight);
        show (*editor);
        playWhilePumping (*plugin, 20);
        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        pump (5);
    }

    // The processor lives on and still compresses after the last window closed.
    auto buffer = sine (2, 24000, 1000.0, 0.5f);
    process (*plugin, buffer);
    EXPECT_GT (buffer.getRMSLevel (0, 12000, 12000), 0.01f);
    EXPECT_LT (buffer.getRMSLevel (0, 12000, 12000), 0.5f * 0.7071f * 0.9f);
}

// Regenerates the README's picture of the window (scripts/screenshot.sh). Skipped unless
// KORVEX_README_SCREENSHOT names the PNG to write. Plays the demo clip through the plug-in in
// real time while the window is open, so the needle and the THD displays show it working.
TEST_F (HostEditor, Vst3ReadmeScreenshot)
{
    const auto* target = std::getenv ("KORVEX_README_SCREENSHOT");
    if (target == nullptr || *target == 0)
        GTEST_SKIP() << "set KORVEX_README_SCREENSHOT to the PNG to write (scripts/screenshot.sh does)";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto* clipPath = std::getenv ("KORVEX_SCREENSHOT_CLIP");
    const juce::File clip (clipPath != nullptr && *clipPath != 0 ? juce::String (clipPath) : juce::String (KORVEX_DEMO_CLIP));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (clip));
    ASSERT_NE (reader, nullptr) << "cannot read " << clip.getFullPathName();

    auto* plugin = load (Format::vst3, reader->sampleRate, 512);
    ASSERT_NE (plugin, nullptr);
    // A working setting: driven into 8:1 with a fast attack, the side chain high-passed and the
    // clipper on, so the gain-reduction needle and the THD displays move.
    setText (*plugin, "input", "12.0");
    setText (*plugin, "output", "3.0");
    setText (*plugin, "attack", "0.120");
    setText (*plugin, "release", "240");
    setText (*plugin, "ratio", "8:1");
    setText (*plugin, "scCutoff", "86");
    setText (*plugin, "clipDrive", "5.0");

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The host's content scale, as on a HiDPI screen: the plug-in draws at that many physical
    // pixels per logical one.
    const auto scaleSetting = juce::String (std::getenv ("KORVEX_SCREENSHOT_SCALE")).getFloatValue();
    const auto scale = scaleSetting > 0.0f ? scaleSetting : 1.0f;
    if (scale != 1.0f)
        editor->setScaleFactor (scale);
    show (*editor);

    const auto seconds = juce::String (std::getenv ("KORVEX_SCREENSHOT_SECONDS")).getDoubleValue();
    const auto length = (juce::int64) (reader->sampleRate * (seconds > 0.0 ? seconds : 4.0));
    const auto startAt = juce::jmin ((juce::int64) (reader->sampleRate * 6.0), juce::jmax ((juce::int64) 0, reader->lengthInSamples - length));
    const double blockMs = 512.0 * 1000.0 / reader->sampleRate;
    juce::AudioBuffer<float> block (2, 512);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (juce::int64 pos = 0; pos < length; pos += 512)
    {
        block.clear();
        reader->read (&block, 0, 512, startAt + pos, true, true);
        process (*plugin, block);
        // Keep to the clip's own pace, so the meters' ballistics look as they do in a DAW.
        const auto due = started + (double) (pos / 512 + 1) * blockMs;
        pump (juce::jmax (1, (int) (due - juce::Time::getMillisecondCounterHiRes())));
    }

    const auto image = captureWindow (nativeWindowOf (*editor));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), juce::roundToInt ((float) editorWidth * scale));
    EXPECT_EQ (image.getHeight(), juce::roundToInt ((float) editorHeight * scale));
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (target)));
    ASSERT_TRUE (savePng (image, out)) << out.getFullPathName();
    EXPECT_GT (luminanceDeviation (image), 20.0);
    std::cout << "wrote " << out.getFullPathName() << " (" << out.getSize() << " bytes)" << std::endl;
}
