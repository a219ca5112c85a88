#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace test_common
{
/** The editor window's size rules: 465 by 382 up to 1240 by 1020, width over height
    620 : 510 with the height off the exact ratio by at most `heightTolerance` units
    (the window rounds to whole units; a host's window may round once more). */
inline void expectWithinLimitsAndRatio (juce::Rectangle<int> bounds, double heightTolerance)
{
    EXPECT_GE (bounds.getWidth(), 465) << bounds.toString();
    EXPECT_LE (bounds.getWidth(), 1240) << bounds.toString();
    EXPECT_GE (bounds.getHeight(), 382) << bounds.toString();
    EXPECT_LE (bounds.getHeight(), 1020) << bounds.toString();
    EXPECT_LE (std::abs (bounds.getHeight() - bounds.getWidth() * 510.0 / 620.0), heightTolerance) << bounds.toString();
}
} // namespace test_common
