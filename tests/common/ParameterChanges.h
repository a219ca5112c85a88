#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace test_common
{
/** Sets a parameter to a plain value as a host does. */
inline void setPlain (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}
} // namespace test_common
