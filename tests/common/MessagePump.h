#pragma once

#include <juce_events/juce_events.h>

#include <limits>

namespace juce
{
// JUCE's own message pump (Linux and Windows); the plug-in's build has no modal loops,
// so runDispatchLoopUntil is not available.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test_common
{
/** Delivers the messages already posted to the message thread, at most `limit` of them,
    then returns. */
inline void pumpMessages (int limit = std::numeric_limits<int>::max())
{
    for (int i = 0; i < limit && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace test_common
