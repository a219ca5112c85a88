#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstring>

namespace test_common
{
/** Sets a parameter to a plain value as a host does. */
inline void setPlain (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
}

/** A quiet NaN with the given bit pattern, such as 0x7fc00001. */
inline float nanWithBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

/** The plain value a host reads back from a parameter: its normalised value, which JUCE
    always snaps into the range, converted back. */
inline int hostValue (const juce::RangedAudioParameter& parameter)
{
    return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue()));
}
} // namespace test_common
