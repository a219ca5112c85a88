#pragma once

/** Putting a window on the desktop from a test program that is not a JUCE application. */
namespace HostDisplay
{
/** Makes Xlib thread-safe and keeps a stray X error from ending the process; call first
    thing in main. */
void prepare();

/** True when a display can be opened, so that windows can be shown. */
bool available();
} // namespace HostDisplay
