#pragma once

#include <cstdint>
#include <optional>

/** A user at the X display: moves and clicks the server's own pointer through the XTest
    extension, so windows get the events exactly as from a mouse, whichever process or
    library owns the window under the pointer, and reads back what the screen shows. */
class ScreenUser final
{
public:
    /** Opens a connection of its own to the display named by DISPLAY. */
    ScreenUser();
    ~ScreenUser();

    /** False when no display could be opened or it has no XTest extension. */
    bool isAvailable() const;

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    /** The display's first screen, in pixels. */
    Point screenSize() const;

    /** Where a window's top-left corner is on the screen, asked of the server (not of the
        toolkit that made the window); nothing if the window is unknown. */
    std::optional<Point> screenOrigin (unsigned long window) const;

    /** Moves the pointer, then presses or releases the left button. Each returns once the
        server has handled the event. */
    void moveTo (Point screenPosition);
    void pressLeft();
    void releaseLeft();

    /** The colour the screen shows at a point, as 0xRRGGBB. */
    std::uint32_t colourAt (Point screenPosition) const;

    ScreenUser (const ScreenUser&) = delete;
    ScreenUser& operator= (const ScreenUser&) = delete;

private:
    struct _XDisplay* display = nullptr;
    bool hasXTest = false;
};
