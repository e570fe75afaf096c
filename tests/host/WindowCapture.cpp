#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace korvex::host
{
namespace
{
struct Connection
{
    Connection() : display (XOpenDisplay (nullptr)) {}
    explicit Connection (Display* d) : display (d) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    Display* display;
};

void collect (Display* display, Window window, std::vector<juce::Rectangle<int>>& out)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (display, children[i], &a) != 0)
            out.emplace_back (a.x, a.y, a.width, a.height);
        collect (display, children[i], out);
    }
    if (children != nullptr)
        XFree (children);
}
// JUCE looks its window-manager atoms up once, when its display connection opens, without
// creating them; on a bare X server (Xvfb with no window manager) they do not exist yet, JUCE
// gets atom 0 and its first window dies with BadAtom. They are interned here before main()
// starts JUCE, on a connection that stays open: Xvfb resets, forgetting its atoms, when its
// last client disconnects. The connection is held here and closed after main() returns.
Connection atomKeeper { nullptr };

const bool windowManagerAtomsInterned = [] {
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    atomKeeper.display = XOpenDisplay (nullptr);
    auto* display = atomKeeper.display;
    if (display == nullptr)
        return false;
    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS", "_XEMBED",
                            "_XEMBED_INFO", "UTF8_STRING", "CLIPBOARD", "TARGETS" };
    for (const auto* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}();
} // namespace

bool haveDisplay()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    Connection c;
    return c.display != nullptr;
}

juce::Image captureWindow (unsigned long window)
{
    Connection c;
    if (c.display == nullptr || window == 0)
        return {};
    XSync (c.display, False);

    XWindowAttributes a {};
    if (XGetWindowAttributes (c.display, (Window) window, &a) == 0 || a.map_state != IsViewable)
        return {};

    // Read from the root window at the window's place on the screen: that is what the user
    // sees, including child windows of another depth that a read of the window itself leaves out.
    int x = 0, y = 0;
    Window unused = 0;
    const auto root = DefaultRootWindow (c.display);
    XTranslateCoordinates (c.display, (Window) window, root, 0, 0, &x, &y, &unused);
    XImage* ximage = XGetImage (c.display, root, x, y, (unsigned int) a.width, (unsigned int) a.height, AllPlanes, ZPixmap);
    if (ximage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, a.width, a.height, false);
    {
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        const auto red = ximage->red_mask, green = ximage->green_mask, blue = ximage->blue_mask;
        const auto shiftOf = [] (unsigned long mask) { int s = 0; while (mask != 0 && (mask & 1) == 0) { mask >>= 1; ++s; } return s; };
        const auto scaleOf = [] (unsigned long mask, int shift) { return (double) (mask >> shift); };
        const int rs = shiftOf (red), gs = shiftOf (green), bs = shiftOf (blue);
        const double rm = scaleOf (red, rs), gm = scaleOf (green, gs), bm = scaleOf (blue, bs);
        for (int py = 0; py < a.height; ++py)
            for (int px = 0; px < a.width; ++px)
            {
                const auto p = XGetPixel (ximage, px, py);
                const auto channel = [p] (unsigned long mask, int shift, double max) {
                    return (juce::uint8) juce::roundToInt (255.0 * (double) ((p & mask) >> shift) / juce::jmax (1.0, max));
                };
                out.setPixelColour (px, py, juce::Colour (channel (red, rs, rm), channel (green, gs, gm), channel (blue, bs, bm)));
            }
    }
    XDestroyImage (ximage);
    return image;
}

std::vector<juce::Rectangle<int>> descendantBounds (unsigned long window)
{
    std::vector<juce::Rectangle<int>> out;
    Connection c;
    if (c.display != nullptr && window != 0)
        collect (c.display, (Window) window, out);
    return out;
}
} // namespace korvex::host
