// korvex-art: writes the nine panel images into the given folder (normally Assets/).
// With a second folder it also writes previews there: the panels assembled at the editor's
// size with every child's bounds outlined, and contact sheets of the filmstrips.
#include "ArtCommon.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace KorvexArt;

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
                 const Image& bottom, bool outlines)
{
    Image out (Image::ARGB, KorvexPanelLayout::editorWidth, KorvexPanelLayout::editorHeight, true);
    Graphics g (out);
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

    const auto topStrip = renderTopStrip (geo);
    const auto frontPanel = renderFrontPanel (geo);
    const auto meterBezel = renderMeterBezel (geo);
    const auto bottomStrip = renderBottomStrip (geo);
    const auto knobStrip = renderKnobStrip();
    const auto powerToggle = renderPowerToggle();
    const auto monogramSilver = renderMonogram (878, 750, false);
    const auto monogramGold = renderMonogram (1010, 911, true);
    const auto aboutPhoto = renderAboutPhoto();

    const std::pair<const char*, const Image*> assets[] = {
        { "topStrip.png", &topStrip },         { "frontPanel.png", &frontPanel },
        { "meterBezel.png", &meterBezel },     { "bottomStrip.png", &bottomStrip },
        { "knobStrip.png", &knobStrip },       { "powerToggle.png", &powerToggle },
        { "monogramSilver.png", &monogramSilver }, { "monogramGold.png", &monogramGold },
        { "aboutPhoto.png", &aboutPhoto },
    };

    bool ok = true;
    for (const auto& [name, image] : assets)
    {
        const auto file = outDir.getChildFile (name);
        const bool written = writePng (*image, file);
        ok = ok && written;
        std::cout << name << "  " << image->getWidth() << " x " << image->getHeight()
                  << (image->hasAlphaChannel() ? "  RGBA  " : "  RGB  ") << file.getSize() << " bytes"
                  << (written ? "" : "  FAILED") << "\n";
    }

    if (argc > 2)
    {
        const juce::File prev (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        prev.createDirectory();
        writePng (assembled (geo, topStrip, frontPanel, meterBezel, bottomStrip, true),
                  prev.getChildFile ("assembled-outlines.png"));
        writePng (assembled (geo, topStrip, frontPanel, meterBezel, bottomStrip, false),
                  prev.getChildFile ("assembled.png"));
        writePng (contactSheet (knobStrip, 300, { 0, 32, 64, 96, 127 }, 200), prev.getChildFile ("knob-frames.png"));
        writePng (contactSheet (powerToggle, 300, { 0, 1 }, 300), prev.getChildFile ("toggle-frames.png"));
        writePng (knobStrip.getClippedImage ({ 0, 64 * 300, 300, 300 }), prev.getChildFile ("knob-64-full.png"));
    }
    return ok ? 0 : 1;
}
