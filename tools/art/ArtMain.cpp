// korvex-art: writes the nine panel images into the given folder (normally Assets/), and twice
// as dense versions ("<name>@2x.png") of those the window draws at fewer than two image pixels
// per window pixel, which HiDPI displays would otherwise show upscaled.
// Usage: korvex-art <output dir> [preview dir] [--only <file name>]
// "--only <name>@2x.png" draws the 2x version of any of the nine, listed by default or not.
// With a preview folder it also writes previews there: the panels assembled at the editor's
// size with every child's bounds outlined, and contact sheets of the filmstrips.
#include "ArtCommon.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>
#include <map>
#include <vector>

using namespace korvex;
using namespace korvex::KorvexArt;

namespace
{
Image contactSheet (const Image& strip, int frameSize, std::initializer_list<int> frames, int cell)
{
    Image sheet (Image::ARGB, cell * (int) frames.size(), cell, true);
    Graphics g (sheet);
    g.fillAll (Colour (0xFF3A3E45));
    int i = 0;
    for (int f : frames)
        g.drawImage (strip, i++ * cell, 0, cell, cell, 0, f * frameSize, frameSize, frameSize);
    return sheet;
}

Image assembled (const EditorGeometry& geo, const Image& top, const Image& front, const Image& bezel,
                 const Image& bottom, bool outlines, int density = 1)
{
    Image out (Image::ARGB, KorvexPanelLayout::editorWidth * density, KorvexPanelLayout::editorHeight * density, true);
    Graphics g (out);
    if (density != 1)
        g.addTransform (juce::AffineTransform::scale ((float) density));
    g.fillAll (outlines ? Colour (0xFFFF00FF) : Colour (0xFF1C1D21));
    auto draw = [&] (const Image& img, const PanelMapping& m)
    {
        g.drawImage (img, m.screenArea.getX(), m.screenArea.getY(), m.screenArea.getWidth(),
                     m.screenArea.getHeight(), 0, 0, img.getWidth(), img.getHeight());
    };
    draw (top, geo.top);
    draw (front, geo.front);
    draw (bezel, geo.bezel);
    draw (bottom, geo.bottom);
    if (outlines)
    {
        const auto& c = geo.children;
        g.setColour (juce::Colours::cyan);
        for (auto r : { c.readoutDisplay, c.inputKnob, c.outputKnob, c.attackKnob, c.releaseKnob, c.ratioSelector,
                        c.scCutoffKnob, c.scCutoffCaption, c.hzDisplay, c.vuMeter, c.meterModeSelector, c.thdScope,
                        c.thdMeter, c.clipDriveKnob, c.clipDriveCaption, c.clipButton, c.limitButton, c.inputCaption,
                        c.outputCaption, c.attackCaption, c.releaseCaption, c.powerButton, c.powerLed, c.monogram })
            g.drawRect (r, 1.0f);
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: korvex-art <output dir> [preview dir]\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceInit; // fonts need the GUI side of the framework

    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    outDir.createDirectory();
    const auto geo = editorGeometry();

    // "--only <file name>" regenerates one image (handy while tuning a single renderer).
    juce::String only;
    for (int i = 2; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--only")
            only = argv[i + 1];
    const bool previews = argc > 2 && only.isEmpty();

    // The panels are drawn at about 1.45 image pixels per window pixel, so a 2x display needs
    // their 2x versions. The others already have two or more where they are drawn: knob frames
    // of 300 pixels for at most 137 window pixels, the toggle 300 for 59, the monograms 1010 for
    // 50 and the photograph 260 for 76; their 2x versions would only cost memory (the knob
    // strip's alone decodes to 184 MB).
    struct Asset
    {
        const char* name;
        bool with2x;
        std::function<Image (int density)> render;
    };
    const Asset assets[] = {
        { "topStrip.png", true, [&] (int d) { return renderTopStrip (geo, d); } },
        { "frontPanel.png", true, [&] (int d) { return renderFrontPanel (geo, d); } },
        { "meterBezel.png", true, [&] (int d) { return renderMeterBezel (geo, d); } },
        { "bottomStrip.png", true, [&] (int d) { return renderBottomStrip (geo, d); } },
        { "knobStrip.png", false, [] (int d) { return renderKnobStrip (d); } },
        { "powerToggle.png", false, [] (int d) { return renderPowerToggle (d); } },
        { "monogramSilver.png", false, [] (int d) { return renderMonogram (878 * d, 750 * d, false); } },
        { "monogramGold.png", false, [] (int d) { return renderMonogram (1010 * d, 911 * d, true); } },
        { "aboutPhoto.png", false, [] (int d) { return renderAboutPhoto (d); } },
    };

    struct Job
    {
        juce::String name;
        int density;
        const Asset* asset;
    };
    std::vector<Job> jobs;
    for (const auto& a : assets)
    {
        const juce::String name (a.name);
        const auto name2x = name.replace (".png", "@2x.png");
        if (only.isEmpty() || only == name)
            jobs.push_back ({ name, 1, &a });
        if (only.isEmpty() ? a.with2x : only == name2x)
            jobs.push_back ({ name2x, 2, &a });
    }

    bool ok = true;
    std::map<juce::String, Image> made;
    for (const auto& [name, density, asset] : jobs)
    {
        const auto image = asset->render (density);
        made[name] = image;
        const auto file = outDir.getChildFile (name);
        const bool written = writePng (image, file);
        ok = ok && written;
        std::cout << name << "  " << image.getWidth() << " x " << image.getHeight()
                  << (image.hasAlphaChannel() ? "  RGBA  " : "  RGB  ") << file.getSize() << " bytes"
                  << (written ? "" : "  FAILED") << "\n";
    }
    if (only.isNotEmpty() && made.empty())
    {
        std::cerr << "no image named " << only << "\n";
        return 2;
    }

    if (previews)
    {
        const auto& topStrip = made["topStrip.png"];
        const auto& frontPanel = made["frontPanel.png"];
        const auto& meterBezel = made["meterBezel.png"];
        const auto& bottomStrip = made["bottomStrip.png"];
        const auto& knobStrip = made["knobStrip.png"];
        const auto& powerToggle = made["powerToggle.png"];
        const juce::File prev (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        prev.createDirectory();
        writePng (assembled (geo, topStrip, frontPanel, meterBezel, bottomStrip, true),
                  prev.getChildFile ("assembled-outlines.png"));
        writePng (assembled (geo, topStrip, frontPanel, meterBezel, bottomStrip, false),
                  prev.getChildFile ("assembled.png"));
        writePng (assembled (geo, made["topStrip@2x.png"], made["frontPanel@2x.png"], made["meterBezel@2x.png"],
                             made["bottomStrip@2x.png"], false, 2),
                  prev.getChildFile ("assembled@2x.png"));
        writePng (contactSheet (knobStrip, 300, { 0, 32, 64, 96, 127 }, 200), prev.getChildFile ("knob-frames.png"));
        writePng (contactSheet (powerToggle, 300, { 0, 1 }, 300), prev.getChildFile ("toggle-frames.png"));
        writePng (knobStrip.getClippedImage ({ 0, 64 * 300, 300, 300 }), prev.getChildFile ("knob-64-full.png"));
    }
    return ok ? 0 : 1;
}
