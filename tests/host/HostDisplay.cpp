#include "HostDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// JUCE's own application start-up installs such a handler; a bare test binary has none,
// and Xlib's default one exits on the first error (a window already gone, say).
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void HostDisplay::prepare()
{
    XInitThreads();
    XSetErrorHandler (ignoreError);
}

bool HostDisplay::available()
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
        return false;

    if (auto* display = XOpenDisplay (name))
    {
        XCloseDisplay (display);
        return true;
    }

    return false;
}
