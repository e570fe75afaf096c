// korvex-snapshot: paints one registered scene offscreen into a PNG, no window needed.
//   korvex-snapshot --list
//   korvex-snapshot --fonts
//   korvex-snapshot <scene> <out.png> [--size WxH] [--scale S] [--set key=value ...]
//                   [--settle-ms N] [--background 0xAARRGGBB]

#include "LookAndFeel/KorvexLookAndFeel.h"
#include "SnapshotRegistry.h"

#include <iostream>

using namespace korvex;

namespace
{
using korvex::snapshot::Scene;

// Printed on stderr, both for --help and for every usage error.
void printUsage()
{
    std::cerr << "usage: korvex-snapshot --list | --fonts\n"
                 "       korvex-snapshot <scene> <out.png> [--size WxH] [--scale S] [--set key=value ...]\n"
                 "                       [--settle-ms N] [--background 0xAARRGGBB]\n";
}

// Linear search of the registry by exact, case-sensitive name; gives the first match or nullptr,
// and the pointer refers into the registry's own vector.
const Scene* findScene (const juce::String& name)
{
    for (const auto& s : korvex::snapshot::registry())
        if (s.name == name)
            return &s;

    return nullptr;
}

void listScenes()
{
    // A copy, so sorting by name leaves the registry itself in registration order.
    auto scenes = korvex::snapshot::registry();
    std::sort (scenes.begin(), scenes.end(), [] (const Scene& a, const Scene& b) { return a.name < b.name; });

    // Each scene's name is padded to 28 columns, followed by its default size and description,
    // e.g. "knob" then "142x142" and its key list.
    for (const auto& s : scenes)
        std::cout << s.name.paddedRight (' ', 28) << " " << s.defaultWidth << "x" << s.defaultHeight << "  "
                  << s.description << "\n";
}

void listFonts()
{
    // The typeface JUCE resolves for the default sans-serif, as every label and button uses it.
    for (auto style : { juce::Font::plain, juce::Font::bold })
    {
        // Size 11 is arbitrary here; only the resolved typeface name and style are printed.
        const juce::Font font (11.0f, style);
        auto typeface = font.getTypefacePtr();
        std::cout << (style == juce::Font::bold ? "bold:  " : "plain: ") << font.getTypefaceName() << " -> "
                  << (typeface != nullptr ? typeface->getName() + " / " + typeface->getStyle() : juce::String ("none"))
                  << "\n";
    }
}

// Returns the process exit code: 0 on success and for --list, --fonts and --help, 1 for any error.
int run (const juce::StringArray& args)
{
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        printUsage();
        // No arguments at all counts as a usage error; asking for help does not.
        return args.isEmpty() ? 1 : 0;
    }

    if (args[0] == "--list")
    {
        listScenes();
        return 0;
    }

    if (args[0] == "--fonts")
    {
        listFonts();
        return 0;
    }

    // A scene needs both a name and an output path.
    if (args.size() < 2)
    {
        printUsage();
        return 1;
    }

    const auto* scene = findScene (args[0]);
    if (scene == nullptr)
    {
        std::cerr << "unknown scene '" << args[0] << "'; --list shows the scenes\n";
        return 1;
    }

    // A relative path resolves against the working directory.
    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
    int width = scene->defaultWidth;
    int height = scene->defaultHeight;
    float scale = 1.0f;
    int settleMs = 0;
    juce::Colour background = scene->background;
    juce::StringPairArray state;

    // Options start at the third argument and each takes the next argument as its value; an option
    // in last place has no value, so it falls through to the error branch.
    for (int i = 2; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto hasValue = i + 1 < args.size();

        if (a == "--size" && hasValue)
        {
            const auto v = args[++i];
            // "800x600" (or "800X600", since case is ignored) gives 800 and 600; a value with no x
            // leaves the height at 0, which the size check below rejects.
            width = v.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            height = v.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        }
        else if (a == "--scale" && hasValue)
            scale = args[++i].getFloatValue();
        else if (a == "--settle-ms" && hasValue)
            settleMs = args[++i].getIntValue();
        else if (a == "--background" && hasValue)
            background = juce::Colour ((juce::uint32) args[++i].getHexValue64());
        else if (a == "--set" && hasValue)
        {
            const auto kv = args[++i];
            // "ratio=3" stores key "ratio" with value "3"; an argument with no "=" stores the
            // whole text as a key with an empty value, and a repeated key keeps its last value.
            state.set (kv.upToFirstOccurrenceOf ("=", false, false), kv.fromFirstOccurrenceOf ("=", false, false));
        }
        else
        {
            std::cerr << "unknown or incomplete option '" << a << "'\n";
            printUsage();
            return 1;
        }
    }

    if (width <= 0 || height <= 0 || scale <= 0.0f)
    {
        std::cerr << "size and scale must be positive\n";
        return 1;
    }

    // The look-and-feel outlives the component that uses it.
    KorvexLookAndFeel lookAndFeel;
    // The whole --set state goes to make; a scene returns nullptr when it cannot build anything
    // for that state.
    auto component = scene->make (state);
    if (component == nullptr)
    {
        std::cerr << "scene '" << scene->name << "' made no component for this state\n";
        return 1;
    }

    // Look-and-feel, size and visibility are in place before settle runs, as the Scene contract
    // promises.
    component->setLookAndFeel (&lookAndFeel);
    component->setBounds (0, 0, width, height);
    component->setVisible (true);

    if (scene->settle)
        scene->settle (*component, state);

    // Runs the message loop for the given milliseconds so timers and posted callbacks get to fire
    // before painting.
    if (settleMs > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs);

    // Width and height are scaled and rounded, e.g. 142x142 at scale 2 gives a 284x284 PNG; the
    // image starts fully transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    {
        // The Graphics lives in its own scope so it is gone before the image is written out.
        juce::Graphics g (image);
        // The scale transform lets the component paint in its own unscaled coordinates while
        // filling the larger image.
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (background);
        component->paintEntireComponent (g, true);
    }

    // The look-and-feel is detached before the component is destroyed, and both happen before
    // lookAndFeel leaves scope at the end of run.
    component->setLookAndFeel (nullptr);
    component.reset();
    // Scenes may have installed a filmstrip; let it go while the framework is still up.
    KorvexLookAndFeel::knobFilmstrip = {};
    KorvexLookAndFeel::knobFilmstripFrames = 0;

    // JUCE's FileOutputStream appends to a file that already exists, so the old file is deleted
    // first and the new PNG replaces it.
    outFile.deleteFile();
    juce::FileOutputStream out (outFile);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "could not write " << outFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << outFile.getFullPathName() << " (" << image.getWidth() << "x" << image.getHeight() << ")\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The GUI initialiser sets up the message manager that painting and runDispatchLoopUntil rely
    // on; it is destroyed only after run has returned.
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
