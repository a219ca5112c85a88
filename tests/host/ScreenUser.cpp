/*
 * Fakes mouse input on the X server through XTest and reads screen pixels back, over one display
 * connection that the constructor opens and the destructor closes. The query methods return empty
 * values when no display opened. The input methods pass the display on unchecked, so isAvailable()
 * must be true first. Each input call ends with XSync so the server has handled the event before
 * it returns.
 */
#include "ScreenUser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

ScreenUser::ScreenUser()
    : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XTestQueryExtension is only called once the display has opened.
    hasXTest = display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

ScreenUser::~ScreenUser()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool ScreenUser::isAvailable() const
{
    return hasXTest;
}

ScreenUser::Point ScreenUser::screenSize() const
{
    if (display == nullptr)
        return {};

    return { DisplayWidth (display, 0), DisplayHeight (display, 0) };
}

std::optional<ScreenUser::Point> ScreenUser::screenOrigin (unsigned long window) const
{
    if (display == nullptr || window == 0)
        return std::nullopt;

    int x = 0, y = 0;
    Window child = 0;
    // Maps the window's (0, 0) into root coordinates. A false return means the window is not on
    // the root window's screen.
    if (! XTranslateCoordinates (display, (Window) window, RootWindow (display, 0), 0, 0, &x, &y, &child))
        return std::nullopt;

    return Point { x, y };
}

void ScreenUser::moveTo (Point screenPosition)
{
    XTestFakeMotionEvent (display, 0, screenPosition.x, screenPosition.y, CurrentTime);
    // Waits until the server has processed the fake event.
    XSync (display, False);
}

void ScreenUser::pressLeft()
{
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
}

void ScreenUser::releaseLeft()
{
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
}

std::uint32_t ScreenUser::colourAt (Point screenPosition) const
{
    if (display == nullptr)
        return 0;

    auto* image = XGetImage (display, RootWindow (display, 0), screenPosition.x, screenPosition.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;

    XColor colour {};
    colour.pixel = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    // Turns the raw pixel value into 16-bit channels through the default colormap.
    XQueryColor (display, DefaultColormap (display, 0), &colour);

    // Keeps the high byte of each 16-bit channel, so channels 0xa3a3, 0xb4b4 and 0xbebe give
    // 0xa3b4be.
    return ((std::uint32_t) (colour.red >> 8) << 16) | ((std::uint32_t) (colour.green >> 8) << 8) | (std::uint32_t) (colour.blue >> 8);
}
