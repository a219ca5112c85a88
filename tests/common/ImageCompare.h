#pragma once

#include <juce_graphics/juce_graphics.h>

namespace test_common
{
/** How many pixels inside the area differ between two images. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

/** True when two images have identical pixels inside the area. */
inline bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return differingPixels (a, b, area) == 0;
}

/** True when two images have the same size and identical pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && samePixels (a, b, a.getBounds());
}
} // namespace test_common
