// What the Linux window does to its pixels when it repaints an area. An opaque window paints every
// pixel it is asked to repaint, so nothing is cleared first; a window that is not opaque has its
// areas cleared before it paints, or it would draw over its last frame. Seen from the X server,
// by reading back what reached the window.

#include <gtest/gtest.h>

#include "XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xutil.h>

namespace
{
// Fills itself red, or (once told to) paints nothing at all, so what a repaint leaves behind
// shows what the window did before painting.
struct Probe : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        if (fillRed)
            g.fillAll (juce::Colours::red);
    }

    bool fillRed = true;
    int paints = 0;
};

bool paintOnce (Probe& probe)
{
    const auto before = probe.paints;
    probe.repaint();
    for (int i = 0; i < 400 && probe.paints == before; ++i)
        korvex::test::pumpMessages (5);
    korvex::test::pumpMessages (100); // the image reaches the server
    return probe.paints > before;
}

// The window's pixel at (x, y) as the X server holds it, 0xRRGGBB.
unsigned long pixelOnScreen (juce::Component& window, int x, int y)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return ~0ul;
    XSync (display, False);
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    unsigned long pixel = ~0ul;
    if (auto* image = XGetImage (display, handle, x, y, 1, 1, AllPlanes, ZPixmap))
    {
        pixel = XGetPixel (image, 0, 0) & 0xffffff;
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return pixel;
}
} // namespace

TEST (LinuxWindowPaint, OnlyWindowsThatAreNotOpaqueAreClearedBeforeTheyPaint)
{
    if (! korvex::test::haveXDisplay())
        GTEST_SKIP() << "no X display: run under xvfb-run -a";

    for (const bool opaque : { true, false })
    {
        SCOPED_TRACE (opaque ? "opaque window" : "window that is not opaque");
        Probe probe;
        probe.setOpaque (opaque);
        // In the display's bottom right-hand corner, clear of the windows other tests open at
        // the top left at the same time, and raised: the server keeps no pixels of a window
        // where another covers it.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        probe.setBounds (screen.getRight() - 140, screen.getBottom() - 100, 120, 80);
        probe.addToDesktop (0);
        probe.setVisible (true);
        probe.toFront (false);

        ASSERT_TRUE (paintOnce (probe));
        ASSERT_EQ (pixelOnScreen (probe, 60, 40), 0xff0000ul);

        probe.fillRed = false;
        ASSERT_TRUE (paintOnce (probe));
        EXPECT_EQ (pixelOnScreen (probe, 60, 40), opaque ? 0xff0000ul : 0x000000ul);

        probe.removeFromDesktop();
    }
}
