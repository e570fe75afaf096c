#pragma once

// For tests that put real windows on an X display (run them under xvfb-run -a).

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace korvex::test
{
// Inside a plug-in the framework keeps Xlib's default error handler, which ends the process on
// any error; without a window manager (a virtual display) asking a window for WM_STATE is one.
// Errors are ignored here, as the framework does in an application.
inline int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// True when the framework has a display to put windows on.
inline bool haveXDisplay()
{
    XSetErrorHandler (ignoreXError);
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace korvex::test
