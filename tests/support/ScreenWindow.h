#pragma once

#include "RecordingPeer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

namespace korvex::test
{
// A window as a Linux host shows it, on a desktop of the caller's own: the plug-in wrapper's
// opaque, black content holder with `content` at its top left corner. Its peer records what the
// window asks to have painted again, and `paintRequests` paints that onto `screen` the way the
// Linux window does: the whole tree painted through one clip made of them all, at the given
// display scale, over what the screen showed (an opaque window's areas are not cleared first).
// The content must outlive the window.
//
// The scale reaches the content one of two ways:
//   - `Scaling::display`: the desktop's scale, as a standalone window has it; the window and its
//     content keep their logical size and the whole tree is drawn through a scaled context.
//   - `Scaling::hostTransform`: the host's content scale, as a VST3 editor gets it (the wrapper
//     calls setScaleFactor): the content carries a scaling transform inside a holder of the
//     physical size, drawn through an unscaled context.
class ScreenWindow : public juce::Component
{
public:
    enum class Scaling
    {
        display,
        hostTransform
    };

    ScreenWindow (juce::Component& windowContent, float scaleToUse, Scaling scalingToUse = Scaling::display)
        : content (windowContent), scale (scaleToUse), scaling (scalingToUse)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        if (scaling == Scaling::hostTransform)
        {
            content.setTransform (juce::AffineTransform::scale (scale));
            setSize (juce::roundToInt ((float) content.getWidth() * scale),
                     juce::roundToInt ((float) content.getHeight() * scale));
        }
        else
        {
            setSize (content.getWidth(), content.getHeight());
        }
        setVisible (true);
        addToDesktop (0);
        screen = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) content.getWidth() * scale),
                              juce::roundToInt ((float) content.getHeight() * scale), true);
    }

    ~ScreenWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
        content.setTransform ({});
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // Paints the areas asked for since the last call onto the screen; returns the physical
    // pixels painted.
    int paintRequests()
    {
        auto& requests = static_cast<RecordingPeer*> (getPeer())->requests;
        juce::RectangleList<int> region;
        for (const auto& r : requests)
            region.add (toScreen (r).getIntersection (screen.getBounds()));
        requests.clear();
        paintRegion (screen, region);

        int pixels = 0;
        for (const auto& r : region)
            pixels += r.getWidth() * r.getHeight();
        return pixels;
    }

    // The whole window painted afresh.
    juce::Image wholeWindow()
    {
        juce::Image image (juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
        paintRegion (image, juce::RectangleList<int> (image.getBounds()));
        return image;
    }

    // Only `area` (window coordinates) painted, over a screen of `fill`.
    juce::Image only (juce::Rectangle<int> area, juce::Colour fill)
    {
        juce::Image image (juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
        image.clear (image.getBounds(), fill);
        paintRegion (image, juce::RectangleList<int> ((area.toFloat() * scale).getSmallestIntegerContainer()));
        return image;
    }

    juce::Image screen;

private:
    void paintRegion (juce::Image& target, const juce::RectangleList<int>& region)
    {
        if (region.isEmpty())
            return;
        if (! isOpaque())
            for (const auto& r : region)
                target.clear (r);
        juce::LowLevelGraphicsSoftwareRenderer context (target, {}, region);
        if (scaling == Scaling::display)
            context.addTransform (juce::AffineTransform::scale (scale));
        juce::Graphics g (context);
        paintEntireComponent (g, true);
    }

    juce::ComponentPeer* createNewPeer (int style, void*) override { return new RecordingPeer (*this, style); }

    // A request of the peer's in physical pixels: under the host's transform the peer's
    // coordinates are physical already.
    juce::Rectangle<int> toScreen (juce::Rectangle<int> request) const
    {
        return scaling == Scaling::hostTransform ? request
                                                 : (request.toFloat() * scale).getSmallestIntegerContainer();
    }

    juce::Component& content;
    const float scale;
    const Scaling scaling;
};

// For test names and failure messages.
inline void PrintTo (ScreenWindow::Scaling scaling, std::ostream* os)
{
    *os << (scaling == ScreenWindow::Scaling::display ? "display scale" : "host transform");
}
} // namespace korvex::test
